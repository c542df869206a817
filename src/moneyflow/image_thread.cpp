#include "image_thread.h"

#include "config.h"
#include "ddx_post.h"
#include "http_fetch.h"

#include <QUrl>

TImageThread::TImageThread(const QString &address, BytesSink onBytes)
    : TThreadBase2(address), m_onBytes(std::move(onBytes))
{
}

void TImageThread::Execute()
{
    const QByteArray bytes = HttpGetBytes(FText);
    if (bytes.isEmpty() || !m_onBytes)
        return;
    RunOnUiThread([sink = m_onBytes, bytes] { sink(bytes); });
}

QString SnapshotAddress(const QString &code, int type)
{
    return SiteUrl(QStringLiteral("stockimg.aspx?type=%1&s=%2")
                       .arg(type)
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding(code))));
}
