/*
 * Turns an exception that escapes any event handler into a sentence for the error report, shows it
 * on a later turn of the event loop, and lets notify return false.
 */
#include "tarsel_application.h"

#include "error_report.h"
#include "store.h"

#include <QTimer>

QString ErrorSentence(const std::exception *e)
{
    // A store error shows its own message; another standard exception shows its what() text read
    // in the local 8-bit encoding; null stands for a non-standard throw.
    if (const auto *store = dynamic_cast<const StoreError *>(e))
        return QStringLiteral("数据库操作失败：%1").arg(store->message());
    if (e)
        return QStringLiteral("操作失败：%1").arg(QString::fromLocal8Bit(e->what()));
    return QStringLiteral("操作失败：发生了未知错误。");
}

bool TarselApplication::notify(QObject *receiver, QEvent *e)
{
    QString sentence;
    try {
        return QApplication::notify(receiver, e);
    } catch (const std::exception &ex) {
        sentence = ErrorSentence(&ex);
    } catch (...) {
        sentence = ErrorSentence(nullptr);
    }
    // Shown after the handler has unwound, never from inside it.
    QTimer::singleShot(0, [sentence] { ShowErrorReport(sentence, QApplication::activeWindow()); });
    // Reached only after one of the catches has stored a sentence; false reports the event as
    // unhandled.
    return false;
}
