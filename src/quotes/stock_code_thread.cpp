#include "stock_code_thread.h"

#include "config.h"
#include "http_fetch.h"
#include "stock_directory.h"
#include "text_codec.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace
{

// Long enough to be idle: once loaded there is nothing left to do until shutdown.
constexpr int kIdleMs = 24 * 60 * 60 * 1000;
// A code script is a few hundred kilobytes; anything far beyond is not one.
constexpr qint64 kMaxSavedBytes = 32 * 1024 * 1024;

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
      m_pauseMs(std::max(firstRetryMs, 1)), m_nextRetryMs(m_pauseMs)
{
}

void TStockCodeThread::LoadSavedCopy()
{
    m_triedSavedCopy = true;
    const QStringList lines = ParseStockDirectory(readSavedCopy(m_savedCopy));
    if (!lines.isEmpty())
        m_directory.Replace(lines);
}

void TStockCodeThread::Cycle()
{
    if (Loaded())
        return;
    if (!m_triedSavedCopy)
        LoadSavedCopy();
    const QString body = HttpGetText(StockDirectoryAddress(), StockDirectoryReferer());
    const QStringList lines = ParseStockDirectory(body);
    if (lines.isEmpty()) {
        // Nothing usable (no network, an error page): keep what is there and ask again later.
        m_pauseMs = m_nextRetryMs;
        m_nextRetryMs = std::min(m_nextRetryMs * 2, kMaxRetryMs);
        return;
    }
    m_directory.Replace(lines);
    saveCopy(m_savedCopy, body);
    m_loaded.store(true, std::memory_order_release);
}

int TStockCodeThread::PeriodMs() const
{
    return Loaded() ? kIdleMs : m_pauseMs;
}
