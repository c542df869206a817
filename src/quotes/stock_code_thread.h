#pragma once

#include "thread_base.h"

class StockDirectory;

// Loads the stock-code directory once from the DDX data site's code script, appending each line
// as it is read. A failed fetch leaves the directory empty. Deletes itself when done.
class TStockCodeThread : public TOneShotThread
{
    Q_OBJECT
public:
    // directory defaults to the shared StockNames.
    explicit TStockCodeThread(StockDirectory *directory = nullptr);

protected:
    void Execute() override;

private:
    StockDirectory &m_directory;
};

// The DDX data site's code script and the Referer line it wants.
QString StockDirectoryAddress();
QString StockDirectoryReferer();
