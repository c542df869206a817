#include "stock_code_thread.h"

#include "config.h"
#include "http_fetch.h"
#include "stock_directory.h"

QString StockDirectoryAddress()
{
    return ServiceUrl(Service::DdxData, QStringLiteral("/js/stockCode.js"));
}

QString StockDirectoryReferer()
{
    return QStringLiteral("Referer:") + ServiceUrl(Service::DdxData, QStringLiteral("/pool.asp"));
}

TStockCodeThread::TStockCodeThread(StockDirectory *directory)
    : m_directory(directory ? *directory : StockNames())
{
    m_directory.Clear();
}

void TStockCodeThread::Execute()
{
    const QString body = HttpGetText(StockDirectoryAddress(), StockDirectoryReferer());
    if (body.isEmpty())
        return;
    const QStringList lines = ParseStockDirectory(body);
    // Published in slices, so that readers see names early and never wait long for the lock.
    constexpr qsizetype kSlice = 2000;
    for (qsizetype i = 0; i < lines.size() && !Terminated(); i += kSlice)
        m_directory.Append(lines.mid(i, kSlice));
}
