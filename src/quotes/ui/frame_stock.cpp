/*
 * The watch-list panel fills a three-column list from the Stock table and then updates each row as
 * the quote worker posts WM_STOCK_QUOTES events to it. If the table gives no rows and no store is
 * connected, it shows a fixed set of futures instead. Each quote sets the row's name, price and
 * change, recolours the row and checks the price alerts. A fired alert notifies, may pop up a
 * message, and starts a shared timer that blinks every flagged row. Per-row state lives in data
 * roles on the name column: the code, page address, quoted flag, flash steps left and last price.
 */
#include "frame_stock.h"

#include "alert_book.h"
#include "alert_dialogs.h"
#include "alert_notifier.h"
#include "app_flags.h"
#include "check_stock_code.h"
#include "code_edit.h"
#include "config.h"
#include "edit_ex.h"
#include "form_income.h"
#include "image_list.h"
#include "kline_source.h"
#include "list_builders.h"
#include "messages.h"
#include "quote_code.h"
#include "records.h"
#include "shell.h"
#include "startup_trace.h"
#include "stock_code.h"
#include "stock_thread.h"
#include "store.h"
#include "watch_codes.h"
#include "worker_registry.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

// The destructor resets this to null only when it points at the panel being destroyed.
TFrameStock *FrameStock = nullptr;

namespace
{

// Holds the row's page address; it is empty for rows the user added, and that emptiness is what
// marks a row as the user's own.
constexpr int kUrlRole = Qt::UserRole + 2;
constexpr int kQuotedRole = Qt::UserRole + 3; // true once the row's first quote has arrived
constexpr int kFlashRole = Qt::UserRole + 4;  // flash steps left after an alert
constexpr int kPriceRole = Qt::UserRole + 5;  // the last price, for the alert dialog

// The alert sets a row to 10 steps. FlashTick runs once at once and then every 300 ms. The
// background is lit while the count left after a step is odd (9, 7, 5, 3, 1), so the row blinks
// five times over about 2.7 s.
constexpr int kFlashSteps = 10;
constexpr int kFlashStepMs = 300;

// Pictures of the shared image list.
constexpr int kIconSearch = 18;
constexpr int kIconAdd = 1;
constexpr int kIconProfit = 16;
constexpr int kIconDelete = 7;

// Pixel sizes used by the constructor and PlaceControls.
constexpr int kButtonWidth = 52;
constexpr int kNumberColumnWidth = 60;

// ChangeTone::Up falls through to the red after the switch, and so does any value the switch does
// not list.
QColor colourOf(ChangeTone tone)
{
    switch (tone) {
    case ChangeTone::Flat:
        return QColor(0x80, 0x80, 0x80);
    case ChangeTone::Down:
        return QColor(0x00, 0x80, 0x00);
    case ChangeTone::Up:
        break;
    }
    return QColor(0xFF, 0x00, 0x00);
}

// Every cell of a row takes the colour of its change: gray flat, green down, red up (or unknown).
// A row still waiting for its first quote shows its code in a lighter gray, so that a list whose
// sources all fail is not blank.
void paintRow(QTreeWidgetItem *row)
{
    // The tone is parsed back from the change text already shown, so the text must be set before
    // this is called.
    const QColor colour = row->data(TFrameStock::NameColumn, kQuotedRole).toBool()
                              ? colourOf(ChangeToneOf(row->text(TFrameStock::ChangeColumn)))
                              : TFrameStock::kWaitingColour;
    // The loop relies on the columns being numbered 0 to 2 with no gaps.
    for (int c = TFrameStock::NameColumn; c <= TFrameStock::ChangeColumn; ++c)
        row->setForeground(c, colour);
}

} // namespace

TFrameStock::TFrameStock(QWidget *parent) : QWidget(parent)
{
    const ImageList &images = ImageList::shared();

    sBitBtn1 = new QPushButton(images.icon(kIconSearch), QStringLiteral("搜索"), this);
    sBitBtn6 = new QPushButton(images.icon(kIconAdd), QStringLiteral("添加"), this);
    connect(sBitBtn1, &QPushButton::clicked, this, &TFrameStock::sBitBtn1Click);
    connect(sBitBtn6, &QPushButton::clicked, this, &TFrameStock::sBitBtn6Click);

    sListView2 = new QTreeWidget(this);
    sListView2->setRootIsDecorated(false);
    sListView2->setUniformRowHeights(true);
    sListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    sListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    sListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sListView2->setContextMenuPolicy(Qt::NoContextMenu);
    sListView2->setColumnCount(3);
    sListView2->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("价格"), QStringLiteral("百分比")});
    QHeaderView *header = sListView2->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(PriceColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(ChangeColumn, QHeaderView::Fixed);
    header->resizeSection(PriceColumn, kNumberColumnWidth);
    header->resizeSection(ChangeColumn, kNumberColumnWidth);
    sListView2->headerItem()->setTextAlignment(PriceColumn, Qt::AlignRight | Qt::AlignVCenter);
    sListView2->headerItem()->setTextAlignment(ChangeColumn, Qt::AlignRight | Qt::AlignVCenter);
    // Mouse presses reach the viewport, not the tree widget itself, so the filter goes on the
    // viewport.
    sListView2->viewport()->installEventFilter(this);

    pmStock = new QMenu(this);
    N9 = pmStock->addAction(images.icon(kIconSearch), QStringLiteral("搜索"), this, &TFrameStock::N9Click);
    NKline = pmStock->addAction(QStringLiteral("K线"), this, &TFrameStock::KlineClick);
    N8 =
        pmStock->addAction(images.icon(kIconProfit), QStringLiteral("计算赢亏"), this, &TFrameStock::N8Click);
    pmStock->addSeparator();
    N10 = pmStock->addAction(QStringLiteral("提醒…"), this, &TFrameStock::N10Click);
    N11 = pmStock->addAction(QStringLiteral("提醒列表…"), this, &TFrameStock::N11Click);
    pmStock->addSeparator();
    N7 = pmStock->addAction(images.icon(kIconDelete), QStringLiteral("删除"), this, &TFrameStock::N7Click);

    // The alert book keeps a reference to this storage. m_alertStorage is declared before
    // m_alerts, so the storage is destroyed after the book.
    m_alertStorage = std::make_unique<StoreAlertStorage>();
    m_alerts = std::make_unique<AlertBook>(*m_alertStorage);
    m_alerts->Load();
    // The notifier is parented to this panel. The lambda checks whether the shell's tray callback
    // is set on every call, not once here.
    m_notifier = new DesktopNotifier(
        [](const QString &title, const QString &body) {
            if (Shell().showTrayMessage)
                Shell().showTrayMessage(title, body);
        },
        this);
    // The flash timer is only started by FireAlerts and stops itself in FlashTick once no row has
    // steps left.
    m_flashTimer = new QTimer(this);
    m_flashTimer->setInterval(kFlashStepMs);
    connect(m_flashTimer, &QTimer::timeout, this, &TFrameStock::FlashTick);
}

TFrameStock::~TFrameStock()
{
    if (FrameStock == this)
        FrameStock = nullptr;
    // Shutdown normally stops the worker first; if not, it must stop before it posts to a dead panel.
    if (m_thread && RegisteredWorker(WorkerSlot::Quotes) == m_thread) {
        // The worker is unregistered before it is stopped, so the registry never hands out a
        // worker that is stopping.
        RegisterWorker(WorkerSlot::Quotes, nullptr);
        StopWorker(m_thread);
    }
}

// The rows are loaded before the code box exists, so PlaceControls runs last to size the box.
void TFrameStock::Init()
{
    LoadStocks();
    edtEx = CreateCodeEdit(this, 1, 1, 105);
    setTabOrder(edtEx, sBitBtn1);
    setTabOrder(sBitBtn1, sBitBtn6);
    PlaceControls();
}

// Ordering by rowid keeps the rows in the order they were inserted.
void TFrameStock::LoadStocks()
{
    sListView2->clear();
    QStringList codes;
    if (MyDm) {
        TDataSet &ds = MyDm->GetDs(QStringLiteral("SELECT Code, Url FROM Stock ORDER BY rowid"));
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const QString code = ds.FieldByName(QStringLiteral("Code")).toString();
            AddRow(code, ds.FieldByName(QStringLiteral("Url")).toString());
            codes.append(code);
        }
        ds.Close();
    }
    // The fallback needs both conditions. With a connected store and an empty table, the list
    // stays empty.
    if (codes.isEmpty() && !StoreConnected()) {
        // Without a store the futures still show: they need nothing the user stored.
        static const struct {
            const char *code;
            const char *url;
        } kFutures[] = {
            {"美原油", "http://finance.sina.com.cn/futures/quotes/CL.shtml"},
            {"美黄金", "http://finance.sina.com.cn/futures/quotes/GC.shtml"},
            {"伦铜", "http://finance.sina.com.cn/futures/quotes/CAD.shtml"},
        };
        for (const auto &f : kFutures) {
            AddRow(QString::fromUtf8(f.code), QString::fromLatin1(f.url));
            codes.append(QString::fromUtf8(f.code));
        }
    }
    // The shared code list is replaced with exactly the codes shown, in row order.
    WatchCodes().Reset(codes);
}

// Repeat calls return the same worker; only the first call starts and registers one.
TStockThread *TFrameStock::StartQuotes()
{
    if (!m_thread) {
        m_thread = StartWorker<TStockThread>(this);
        RegisterWorker(WorkerSlot::Quotes, m_thread);
    }
    return m_thread;
}

// The code goes into a data role as well as the text, because ShowQuote later replaces the text
// with the quoted name. CodeOf therefore reads the role.
QTreeWidgetItem *TFrameStock::AddRow(const QString &code, const QString &url)
{
    auto *row = new QTreeWidgetItem(sListView2);
    row->setData(NameColumn, kItemDataRole, code);
    row->setData(NameColumn, kUrlRole, url);
    row->setText(NameColumn, code);
    row->setTextAlignment(PriceColumn, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(ChangeColumn, Qt::AlignRight | Qt::AlignVCenter);
    paintRow(row);
    return row;
}

QString TFrameStock::CodeOf(const QTreeWidgetItem *row)
{
    return row ? row->data(NameColumn, kItemDataRole).toString() : QString();
}

QString TFrameStock::UrlOf(const QTreeWidgetItem *row)
{
    return row ? row->data(NameColumn, kUrlRole).toString() : QString();
}

// A linear scan over the top-level rows; with duplicate codes, only the first is ever updated.
QTreeWidgetItem *TFrameStock::GetItem(const QString &code) const
{
    for (int i = 0; i < sListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = sListView2->topLevelItem(i);
        if (CodeOf(row) == code)
            return row;
    }
    return nullptr;
}

bool TFrameStock::HasQuote(const QTreeWidgetItem *row)
{
    return row && row->data(NameColumn, kQuotedRole).toBool();
}

QString TFrameStock::QuotedName(const QTreeWidgetItem *row)
{
    return HasQuote(row) ? row->text(NameColumn) : QString();
}

// A quote event is always reported as handled, even when it carries no record.
bool TFrameStock::event(QEvent *e)
{
    if (int(e->type()) != WM_STOCK_QUOTES)
        return QWidget::event(e);
    if (const auto *quote = static_cast<TMessageEvent *>(e)->Record<TStockQuote>()) {
        ShowQuote(*quote);
        StartupStep("first quote shown");
    }
    return true;
}

void TFrameStock::ShowQuote(const TStockQuote &quote)
{
    QTreeWidgetItem *row = GetItem(quote.Code);
    if (!row)
        return; // deleted since the request went out
    // The flag must be set before paintRow, so that the row leaves the waiting gray for its change
    // colour.
    row->setData(NameColumn, kQuotedRole, true);
    row->setText(NameColumn, quote.Name);
    row->setText(PriceColumn, FormatFixed2(quote.Price));
    row->setText(ChangeColumn, FormatPercent2(quote.Percent));
    row->setData(NameColumn, kPriceRole, quote.Price);
    paintRow(row);
    FireAlerts(row, quote);
}

// OnQuote returns only the alerts this sample fired. Each one is sent to the notifier and, if
// pop-ups are on, shown HTML-escaped.
void TFrameStock::FireAlerts(QTreeWidgetItem *row, const TStockQuote &quote)
{
    const QuoteSample sample{quote.Price, quote.Percent};
    const QList<PriceAlert> fired = m_alerts->OnQuote(quote.Code, sample);
    if (fired.isEmpty())
        return;
    for (const PriceAlert &alert : fired) {
        const QString text = AlertMessage(alert, quote.Name, sample);
        if (m_notifier)
            m_notifier->Notify(QStringLiteral("价格提醒"), text);
        // The pop-up window shows HTML; the name comes from a quote server.
        if (PopupEnabled && Shell().showPopupMessage)
            Shell().showPopupMessage(text.toHtmlEscaped());
    }
    // A new alert resets the count to the full 10 steps, even while the row is still flashing.
    row->setData(NameColumn, kFlashRole, kFlashSteps);
    if (!m_flashTimer->isActive())
        m_flashTimer->start();
    // This immediate tick lights the row without waiting 300 ms, but it also advances every other
    // flashing row by one step.
    FlashTick();
}

// Example: a row at 2 goes to 1 and is lit, and any becomes true. On the next tick it goes to 0
// and is cleared; with no other row flashing, the timer stops.
void TFrameStock::FlashTick()
{
    bool any = false;
    for (int i = 0; i < sListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = sListView2->topLevelItem(i);
        const int left = row->data(NameColumn, kFlashRole).toInt();
        if (left <= 0)
            continue;
        row->setData(NameColumn, kFlashRole, left - 1);
        const QBrush brush = (left - 1) % 2 == 1 ? QBrush(kFlashColour) : QBrush();
        for (int c = NameColumn; c <= ChangeColumn; ++c)
            row->setBackground(c, brush);
        any = any || left > 1;
    }
    if (!any)
        m_flashTimer->stop();
}

bool TFrameStock::IsFlashing(const QTreeWidgetItem *row)
{
    return row && row->data(NameColumn, kFlashRole).toInt() > 0;
}

// The last price comes from kPriceRole. Before the first quote that role is unset, so the dialog
// receives 0.
void TFrameStock::N10Click()
{
    const QTreeWidgetItem *row = sListView2->currentItem();
    if (!row)
        return;
    TFormAlert form(*m_alerts, CodeOf(row), row->text(NameColumn),
                    row->data(NameColumn, kPriceRole).toDouble(), this);
    form.exec();
}

// The lambda gives an empty name for codes that are not in the list or have no quote yet.
void TFrameStock::N11Click()
{
    TFormAlertList form(
        *m_alerts, [this](const QString &code) { return QuotedName(GetItem(code)); }, this);
    form.exec();
}

// The text is validated and converted to a quote code, and duplicates are checked by that quote
// code, not by the typed text. The NOT EXISTS guard stops a second table row from forming even if
// the list and the table disagree.
void TFrameStock::sBitBtn6Click()
{
    const QString text = edtEx->text().trimmed();
    const QString problem = StockCodeProblem(text);
    if (!problem.isEmpty()) {
        ShowHint(this, problem, QMessageBox::NoIcon);
        edtEx->setFocus();
        return;
    }
    const QString code = QuoteCodeFor(text);
    if (GetItem(code)) {
        ShowHint(this, QStringLiteral("%1已添加为自选股!").arg(code), QMessageBox::NoIcon);
        return;
    }
    WatchCodes().Append(code);
    AddRow(code, QString());
    // Name, price and change arrive with the next quote cycle.
    if (MyDm)
        MyDm->ExecuteSql(QStringLiteral("INSERT INTO Stock (Code) SELECT ? WHERE NOT EXISTS "
                                        "(SELECT 1 FROM Stock WHERE Code=?)"),
                         {code, code});
}

// Searches with the box's raw text, untrimmed, once CheckStockCode accepts it.
void TFrameStock::sBitBtn1Click()
{
    const QString text = edtEx->text();
    if (CheckStockCode(text, this))
        OpenStockSearch(text);
}

// Built-in rows are refused. Search gets SixDigitsOf the row's code rather than the quote code
// itself.
void TFrameStock::N9Click()
{
    const QTreeWidgetItem *row = sListView2->currentItem();
    if (!row)
        return;
    if (!UrlOf(row).isEmpty()) {
        ShowHint(this, QStringLiteral("只限自选股搜索!"), QMessageBox::Information);
        return;
    }
    OpenStockSearch(SixDigitsOf(CodeOf(row)));
}

// An empty K-line symbol marks a code that has no candlesticks.
void TFrameStock::KlineClick()
{
    const QTreeWidgetItem *row = sListView2->currentItem();
    if (!row)
        return;
    // The quote code keeps the market, so the built-in indexes have theirs too; futures have none.
    if (KlineSymbolOf(CodeOf(row)).isEmpty()) {
        ShowHint(this, QStringLiteral("只限股票和指数查看K线!"), QMessageBox::Information);
        return;
    }
    OpenStockKline(CodeOf(row));
}

void TFrameStock::N8Click()
{
    const QTreeWidgetItem *row = sListView2->currentItem();
    if (!row)
        return;
    if (!UrlOf(row).isEmpty()) {
        ShowHint(this, QStringLiteral("只限自选股计算赢亏!"), QMessageBox::Information);
        return;
    }
    ShowProfitCalculator(CodeOf(row), this);
}

// Order: the stored row, then the watch code, then the list item. A quote still in flight for this
// code is dropped by ShowQuote's null check.
void TFrameStock::N7Click()
{
    QTreeWidgetItem *row = sListView2->currentItem();
    if (!row)
        return;
    if (!UrlOf(row).isEmpty()) {
        ShowHint(this, QStringLiteral("%1不能删除!").arg(row->text(NameColumn)), QMessageBox::Critical);
        return;
    }
    const QString code = CodeOf(row);
    // The stock's trades stay stored, for when it is added again.
    if (MyDm)
        MyDm->ExecuteSql(QStringLiteral("DELETE FROM Stock WHERE Code=?"), {code});
    WatchCodes().Remove(code);
    delete row;
}

// A user row opens a page built from its code; a built-in row opens its stored address.
void TFrameStock::OpenPage(const QTreeWidgetItem *row)
{
    const QString url = UrlOf(row);
    OpenInBrowser(url.isEmpty() ? ServiceUrl(Service::SinaPages, SinaCompanyPagePath(CodeOf(row))) : url);
}

// Only presses and double clicks on the viewport are handled here; every other event passes
// through.
bool TFrameStock::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != sListView2->viewport() ||
        (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick))
        return QWidget::eventFilter(watched, e);
    const auto *me = static_cast<QMouseEvent *>(e);
    QTreeWidgetItem *row = sListView2->itemAt(me->position().toPoint());
    // A click on empty space below the rows is left to the list.
    if (!row)
        return false;
    if (me->button() == Qt::LeftButton) {
        // A double click on a stock or index opens its candlesticks; futures have only their page.
        if (e->type() == QEvent::MouseButtonDblClick && !KlineSymbolOf(CodeOf(row)).isEmpty())
            OpenStockKline(CodeOf(row));
        else
            OpenPage(row);
        return false; // the list still selects the row
    }
    // The right press is consumed, so the row is made current by hand, which is where the menu
    // handlers read it from.
    if (me->button() == Qt::RightButton) {
        sListView2->setCurrentItem(row);
        pmStock->popup(me->globalPosition().toPoint());
        return true;
    }
    return false;
}

// The base handler runs first, so width() and height() are already the new size when the controls
// are placed.
void TFrameStock::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    PlaceControls();
}

// The code box widens with the panel; the two buttons stay at its right, the list fills the rest.
void TFrameStock::PlaceControls()
{
    // Before Init there is no code box, so the button's size hint gives the row height. Example:
    // at width 300, right is 299, the add button is at x 247, search at 194, and the box gets 192
    // pixels.
    const int rowHeight = edtEx ? edtEx->height() : sBitBtn1->sizeHint().height();
    const int right = width() - 1;
    sBitBtn6->setGeometry(right - kButtonWidth, 1, kButtonWidth, rowHeight);
    sBitBtn1->setGeometry(right - 2 * kButtonWidth - 1, 1, kButtonWidth, rowHeight);
    if (edtEx)
        edtEx->setGeometry(1, 1, qMax(40, sBitBtn1->x() - 2), rowHeight);
    // The list starts 3 pixels below the button row, and its height never goes below 0.
    sListView2->setGeometry(0, rowHeight + 3, width(), qMax(0, height() - rowHeight - 3));
}
