/*
 * Runs one HTTP GET on a worker thread and hands the result to one of the two sinks given at
 * construction, always on the user-interface thread through RunOnUiThread. An empty body counts as
 * a failure even when the fetch reports no error. SnapshotAddress builds the kind of address the
 * thread fetches.
 */
#include "image_thread.h"

#include "config.h"
#include "ddx_post.h"
#include "http_fetch.h"

#include <QUrl>

TImageThread::TImageThread(const QString &address, BytesSink onBytes, FailureSink onFailure)
    : TThreadBase2(address), m_onBytes(std::move(onBytes)), m_onFailure(std::move(onFailure))
{
}

void TImageThread::Execute()
{
    const QByteArray bytes = HttpGetBytes(FText);
    QString failure = LastFetchFailure();
    if (failure.isEmpty() && bytes.isEmpty())
        failure = QStringLiteral("空回复");
    if (!failure.isEmpty()) {
        if (m_onFailure)
            RunOnUiThread([sink = m_onFailure, failure] { sink(failure); });
        return;
    }
    if (m_onBytes)
        RunOnUiThread([sink = m_onBytes, bytes] { sink(bytes); });
}

QString SnapshotAddress(const QString &code, int type)
{
    return SiteUrl(QStringLiteral("stockimg.aspx?type=%1&s=%2")
                       .arg(type)
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding(code))));
}
