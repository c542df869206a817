/*
 * Hooks the watch list into the shell: its factory places a started TFrameStock in the sheet, and
 * the shown hook runs or stops the registered quote worker.
 */
#include "quotes_panels.h"

#include "frame_stock.h"
#include "shell.h"
#include "stock_code_thread.h"
#include "stock_thread.h"
#include "worker_registry.h"

#include <QLayout>
#include <QVBoxLayout>

namespace
{

QWidget *createWatchList(QWidget *sheet)
{
    auto *frame = new TFrameStock(sheet);
    if (!sheet->layout()) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    sheet->layout()->addWidget(frame);
    FrameStock = frame;
    frame->Init();
    frame->StartQuotes();
    return frame;
}

void watchListShown(bool shown)
{
    auto *worker = dynamic_cast<TStockThread *>(RegisteredWorker(WorkerSlot::Quotes));
    // Nothing happens when no quote worker is registered or it is not a TStockThread.
    if (!worker)
        return;
    if (shown)
        worker->Run();
    else
        worker->Stop();
}

} // namespace

void RegisterQuotesPanels()
{
    RegisterLeftPanel(LeftTab::Watch, createWatchList);
    Shell().watchListShown = watchListShown;
}

void StartStockCodeDirectory()
{
    RegisterWorker(WorkerSlot::StockCodes, StartWorker<TStockCodeThread>());
}
