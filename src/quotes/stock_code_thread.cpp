#include "stock_code_thread.h"

#include "config.h"
#include "directory_store.h"
#include "http_fetch.h"
#include "living_fetch.h"
#include "living_reader.h"
#include "living_sources.h"
#include "source_chooser.h"
#include "startup_trace.h"
#include "stock_directory.h"
#include "text_codec.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace
{

// A code script is a few hundred kilobytes; anything far beyond is not one.
constexpr qint64 kMaxSavedBytes = 32 * 1024 * 1024;
// The quote list gives at most 100 rows a page; some 5 500 A shares make 56 pages.
constexpr int kQuoteListPageRows = 100;
constexpr int kMaxQuoteListPages = 200;

QString readSavedCopy(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSavedBytes)
        return QString();
    return DecodeReplyBody(file.readAll());
}

// Written beside and renamed over the old copy, so a failed write keeps the old one.
void saveCopy(const QString &path, const QString &script)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(script.toUtf8());
    file.commit();
}

} // namespace

QString StockDirectoryAddress()
{
    return ServiceUrl(Service::DdxData, QStringLiteral("/js/stockCode.js"));
}

QString StockDirectoryReferer()
{
    return QStringLiteral("Referer:") + ServiceUrl(Service::DdxData, QStringLiteral("/pool.asp"));
}

QString StockDirectorySavedCopy()
{
    return TarselConfig::dataDir() + QStringLiteral("/stockCode.js");
}

TStockCodeThread::TStockCodeThread(StockDirectory *directory, const QString &savedCopy, int firstRetryMs)
    : m_directory(directory ? *directory : StockNames()),
      m_savedCopy(savedCopy.isEmpty() ? StockDirectorySavedCopy() : savedCopy),
      m_firstRetryMs(std::max(firstRetryMs, 1)), m_pauseMs(m_firstRetryMs), m_nextRetryMs(m_firstRetryMs)
{
}

void TStockCodeThread::LoadSavedCopy()
{
    m_triedSavedCopy = true;
    const StoredDirectory stored = LoadStoredDirectory();
    if (!stored.lines.isEmpty()) {
        m_directory.Replace(stored.lines);
        StartupStep("stock-code directory loaded from the store");
        m_storedAgeMs = std::max<qint64>(0, stored.fetched.msecsTo(QDateTime::currentDateTimeUtc()));
        return;
    }
    const QStringList lines = ParseStockDirectory(readSavedCopy(m_savedCopy));
    if (!lines.isEmpty()) {
        m_directory.Replace(lines);
        StartupStep("stock-code directory loaded from the saved script");
    }
}

void TStockCodeThread::Keep(const QStringList &lines)
{
    m_directory.Replace(lines);
    StartupStep("stock-code directory fetched");
    SaveStoredDirectory(lines, QDateTime::currentDateTimeUtc());
}

bool TStockCodeThread::FetchQuoteList(QString *why)
{
    // Taken whole or not at all: a directory missing pages would lose names the old one has.
    QStringList lines;
    for (int page = 1; page <= kMaxQuoteListPages; ++page) {
        if (Terminated()) {
            *why = QStringLiteral("已取消");
            return false;
        }
        const QString request = QStringLiteral("eastmoney.directory");
        const LivingText text = FetchLivingText(request, {{QStringLiteral("page"), QString::number(page)}});
        if (!text.answered) {
            *why = text.why; // booked to the service's health line by the fetch
            return false;
        }
        const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
        const LivingRequest *record = sources->Request(request);
        const LivingReply reply = record ? ReadLivingReply(*record, text.body) : LivingReply{};
        if (!record || reply.status == LivingStatus::Failed) {
            // An answer that is no list (an error page, a changed layout) is a failure too.
            RecordLivingReplyFault(request, "应答无法读取");
            *why = record ? reply.why : QStringLiteral("数据源文件中没有 %1").arg(request);
            return false;
        }
        if (reply.status == LivingStatus::NoRows)
            break; // past the last page
        lines += DirectoryLinesOfQuoteList(reply.rows);
        if (reply.rows.size() < kQuoteListPageRows)
            break;
    }
    if (lines.isEmpty()) {
        *why = QStringLiteral("空回复");
        return false;
    }
    Keep(lines);
    return true;
}

bool TStockCodeThread::FetchScript(QString *why)
{
    const QString body = HttpGetText(StockDirectoryAddress(), StockDirectoryReferer());
    const QStringList lines = ParseStockDirectory(body);
    if (lines.isEmpty()) {
        // Nothing usable (no network, an error page): keep what is there.
        const QString failure = LastFetchFailure();
        *why = failure.isEmpty() ? QStringLiteral("回复无法识别") : failure;
        return false;
    }
    Keep(lines);
    saveCopy(m_savedCopy, body);
    return true;
}

void TStockCodeThread::Cycle()
{
    if (!m_triedSavedCopy) {
        LoadSavedCopy();
        if (m_storedAgeMs >= 0 && m_storedAgeMs < kRefreshMs) {
            // Fetched less than a day ago: the next fetch is due when the day is over.
            m_pauseMs = int(std::min<qint64>(kRefreshMs - m_storedAgeMs, kRefreshMs));
            m_loaded.store(true, std::memory_order_release);
            return;
        }
    }
    SourceChooser chooser = SourceChooser::ForKind(QStringLiteral("Directory"));
    const bool answered = AskSources(
        chooser,
        [this](const QString &source) {
            SourceAnswer answer;
            answer.answered =
                source == QLatin1String("eastmoney") ? FetchQuoteList(&answer.why) : FetchScript(&answer.why);
            return answer;
        },
        nullptr);
    if (!answered) {
        m_pauseMs = m_nextRetryMs;
        m_nextRetryMs = std::min(m_nextRetryMs * 2, kMaxRetryMs);
        return;
    }
    m_pauseMs = int(kRefreshMs);
    m_nextRetryMs = m_firstRetryMs;
    m_loaded.store(true, std::memory_order_release);
}

int TStockCodeThread::PeriodMs() const
{
    return m_pauseMs;
}
