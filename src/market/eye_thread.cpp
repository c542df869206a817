/*
 * Runs one screen on a worker thread and posts its result to the panel as TEyeAnswer and
 * TEyeRecord payloads tagged with the screen and run number. Living screens try the configured
 * sources in order: eastmoney through the living fetchers, any other name through the original
 * service. The other screens ask the original service only. On success the panel gets an opening
 * answer, one record per row, then a done answer; on failure it gets only a done answer carrying
 * the failure text.
 */
#include "eye_thread.h"

#include "config.h"
#include "eye_living.h"
#include "eye_reader.h"
#include "fetch_target.h"
#include "http_fetch.h"
#include "messages.h"
#include "records.h"
#include "source_chooser.h"
#include "stock_directory.h"
#include "ui_thread_call.h"

#include <QCoreApplication>

namespace
{

// Hands the record over on the user-interface thread, where the guarded pointer cannot go stale.
void postToPanel(const QPointer<QObject> &panel, int wParam, std::unique_ptr<TPayload> payload)
{
    // A move-only unique_ptr cannot be captured by copy; the shared holder lets the lambda carry
    // it until the event takes it out on the UI thread.
    auto holder = std::make_shared<std::unique_ptr<TPayload>>(std::move(payload));
    RunOnUiThread([panel, wParam, holder] {
        // A panel gone by then gets nothing, and the payload is freed with the holder.
        if (!panel)
            return;
        TMessageEvent event(WM_EYE_RESULT, wParam, std::move(*holder));
        QCoreApplication::sendEvent(panel, &event);
    });
}

} // namespace

TEyeThread::TEyeThread(QObject *panel, const QString &address, int screen, qint32 run,
                       const EyeChoices &choices)
    : TThreadBase3(address, screen), m_panel(panel), m_run(run), m_choices(choices)
{
}

void TEyeThread::Execute()
{
    QList<EyeRow> rows;
    // The screen's original service (smartstock or 591hx), whichever source name the list gives it.
    const auto askOriginal = [this, &rows](const QString &) {
        const QString body = HttpGetText(FCode);
        const QString why = LastFetchFailure();
        bool answered = false;
        if (!body.isEmpty())
            rows = ReadEyeAnswer(FIndex, body, StockNames(), &answered);
        // The reason is the fetch's own failure text first, then an empty reply, then a reply that
        // did not parse; a parsed answer with no rows still counts as answered.
        return SourceAnswer{answered, answered         ? QString()
                                      : !why.isEmpty() ? why
                                      : body.isEmpty() ? QStringLiteral("空回复")
                                                       : QStringLiteral("回复无法识别")};
    };
    QList<SourceFailure> failures;
    bool answered = false;
    if (EyeScreenIsLiving(FIndex)) {
        // Always in the configured order: one screen's fall-back must not send the others, whose
        // living data may be whole, to the original service first.
        SourceChooser chooser(TarselConfig::current().sourceOrder(QStringLiteral("Screens")));
        answered = AskSources(
            chooser,
            [&](const QString &source) {
                // Only "eastmoney" goes to the living fetchers; every other source name asks the
                // original service.
                return source == QLatin1String("eastmoney") ? FetchLivingEyeRows(FIndex, m_choices, &rows)
                                                            : askOriginal(source);
            },
            &failures);
    } else {
        const SourceAnswer got = askOriginal(QString());
        answered = got.answered;
        // The failure is named 591hx when FCode's fetch slot is that service, and tencent
        // otherwise.
        if (!answered)
            failures.append({FetchSlotOf(FCode) == int(Service::Hx591) ? QStringLiteral("591hx")
                                                                       : QStringLiteral("tencent"),
                             got.why});
    }
    // A terminated thread posts nothing, not even a done answer.
    if (Terminated())
        return;
    if (!answered) {
        // A failed fetch leaves the rows the screen has; the panel says why.
        auto done = std::make_unique<TEyeAnswer>();
        done->Screen = FIndex;
        done->Run = m_run;
        done->Done = true;
        done->Failure = SourceFailuresText(failures);
        postToPanel(m_panel, 0, std::move(done));
        return;
    }
    auto answer = std::make_unique<TEyeAnswer>();
    answer->Screen = FIndex;
    answer->Run = m_run;
    // The opening answer (wParam 0, Done unset) comes before the rows (wParam 1), and a done
    // answer follows them; each carries the screen and m_run.
    postToPanel(m_panel, 0, std::move(answer));
    for (const EyeRow &row : rows) {
        auto record = std::make_unique<TEyeRecord>();
        record->StockName = row.name;
        record->StockCode = row.code;
        record->Condition = row.condition;
        record->ScreenName = row.screenName;
        record->Screen = FIndex;
        record->Run = m_run;
        postToPanel(m_panel, 1, std::move(record));
    }
    auto done = std::make_unique<TEyeAnswer>();
    done->Screen = FIndex;
    done->Run = m_run;
    done->Done = true;
    postToPanel(m_panel, 0, std::move(done));
}
