/*
 * The stock pool panel: a bar with a category drop-down, paging controls and a code search, then
 * the list, then a web pane with two cards. InitPool must follow the constructor, since it creates
 * MyWeb and MyEdit1. LoadPoolPage clears the list, bumps m_pageRequest and starts the single-shot
 * timer, and StartPageRequest sends the page on timeout. Threads post WM_POOL_RESULT events,
 * event() passes each record to its handler, and each handler drops answers for any request but
 * the latest. ShowStockCards bumps m_cardRequest and starts two threads, and SetCard stores their
 * HTML for PutCards to write into the loaded page.
 */
#include "frame_pool.h"

#include "browser_helpers.h"
#include "check_stock_code.h"
#include "code_edit.h"
#include "edit_ex.h"
#include "frame_web.h"
#include "grid_line_delegate.h"
#include "image_list.h"
#include "list_builders.h"
#include "list_layout.h"
#include "messages.h"
#include "pool_code_thread.h"
#include "pool_records.h"
#include "pool_thread.h"
#include "shell.h"
#include "source_failure_line.h"
#include "stock_code.h"
#include "store.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

TFramePool *FramePool = nullptr;

// The two divs, list and info, are what PutCards fills.
const QString TFramePool::kCardDocument =
    QStringLiteral("<html><head><style>.{font-size: 12px;}div{float:left;margin: 3px;}</style></head><body>"
                   "<div id=list></div><div id=info></div></body></html>");

namespace
{

constexpr int kListLayoutClass = 17;
constexpr int kPoolTypeClass = 18;
constexpr int kBarHeight = 27;
constexpr int kCardPaneHeight = 250;
constexpr int kIndentPixels = 10;
constexpr int kIconSearch = 18;
// Holds each drop-down entry's indent level.
constexpr int kIndentRole = Qt::UserRole + 3;

// Columns of a pool row: sub-item 0 is the market code, sub-item 3 the price.
constexpr int kCodeColumn = 1;
constexpr int kPriceColumn = 4;

// Drop-down entries indented by their stored indent, as an extended combo box draws them.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented(option);
        // Example: an indent of 2 shifts the entry 20 px to the right.
        indented.rect.adjust(index.data(kIndentRole).toInt() * kIndentPixels, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

QPushButton *barButton(QWidget *bar, const QString &caption, int left, int width)
{
    auto *button = new QPushButton(caption, bar);
    // Every bar control is 2 px from the top and 4 px shorter than the bar.
    button->setGeometry(left, 2, width, kBarHeight - 4);
    return button;
}

// A text as a script string literal.
QString scriptString(const QString &text)
{
    // JSON-encodes a one-element array and strips the brackets. Example: He said "hi" becomes "He
    // said \"hi\"", quotes included.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

TFramePool::TFramePool(QWidget *parent) : QWidget(parent)
{
    sPanel1 = new QWidget(this);
    sPanel1->setFixedHeight(kBarHeight);
    sLabel1 = new QLabel(QStringLiteral("分类："), sPanel1);
    sLabel1->setGeometry(4, 2, 44, kBarHeight - 4);
    sComboBoxEx1 = new QComboBox(sPanel1);
    sComboBoxEx1->setGeometry(48, 2, 206, kBarHeight - 4);
    sComboBoxEx1->setMaxVisibleItems(15);
    sComboBoxEx1->setItemDelegate(new IndentDelegate(sComboBoxEx1));
    sButton1 = barButton(sPanel1, QStringLiteral("首页"), 256, 44);
    sButton2 = barButton(sPanel1, QStringLiteral("上一页"), 302, 54);
    sComboBox1 = new QComboBox(sPanel1);
    sComboBox1->setGeometry(358, 2, 52, kBarHeight - 4);
    sComboBox1->setMaxVisibleItems(15);
    sButton3 = barButton(sPanel1, QStringLiteral("下一页"), 412, 54);
    sButton4 = barButton(sPanel1, QStringLiteral("尾页"), 468, 44);
    // The gap from 587 to 707 is left for the code edit that InitPool creates.
    sLabel2 = new QLabel(QStringLiteral("股票代码："), sPanel1);
    sLabel2->setGeometry(514, 2, 72, kBarHeight - 4);
    sButton5 = barButton(sPanel1, QStringLiteral("查询"), 711, 52);

    // activated: only the user's choice, never a selection made from code.
    connect(sComboBoxEx1, &QComboBox::activated, this, &TFramePool::sComboBoxEx1Change);
    connect(sComboBox1, &QComboBox::activated, this, &TFramePool::sComboBox1Change);
    connect(sButton1, &QPushButton::clicked, this, &TFramePool::sButton1Click);
    connect(sButton2, &QPushButton::clicked, this, &TFramePool::sButton2Click);
    connect(sButton3, &QPushButton::clicked, this, &TFramePool::sButton3Click);
    connect(sButton4, &QPushButton::clicked, this, &TFramePool::sButton4Click);
    connect(sButton5, &QPushButton::clicked, this, &TFramePool::sButton5Click);

    sListView5 = new QTreeWidget(this);
    sListView5->setRootIsDecorated(false);
    sListView5->setUniformRowHeights(true);
    sListView5->setAllColumnsShowFocus(true);
    sListView5->setSelectionBehavior(QAbstractItemView::SelectRows);
    sListView5->setSelectionMode(QAbstractItemView::SingleSelection);
    sListView5->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sListView5->setItemDelegate(new GridLineDelegate(sListView5));
    // Presses are caught on the viewport, which is where they arrive.
    sListView5->viewport()->installEventFilter(this);
    StateLine = TSourceFailureLine::OverList(sListView5);

    pm = new QMenu(this);
    N1 = pm->addAction(ImageList::shared().icon(kIconSearch), QStringLiteral("搜索"), this,
                       &TFramePool::N1Click);
    NKline = pm->addAction(QStringLiteral("K线"), this, [this] {
        if (const QTreeWidgetItem *row = sListView5->currentItem())
            OpenStockKline(row->text(kCodeColumn));
    });

    sPanel2 = new QWidget(this);
    sSplitter1 = new QSplitter(Qt::Vertical, this);
    sSplitter1->setChildrenCollapsible(false);
    sSplitter1->addWidget(sListView5);
    sSplitter1->addWidget(sPanel2);
    // Only the list stretches, so the card pane keeps its height when the panel resizes.
    sSplitter1->setStretchFactor(0, 1);
    sSplitter1->setStretchFactor(1, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sPanel1);
    layout->addWidget(sSplitter1, 1);

    m_pageTimer = new QTimer(this);
    // Single-shot, and restarted by every LoadPoolPage, so quick paging sends only the last page.
    m_pageTimer->setSingleShot(true);
    m_pageTimer->setInterval(kPageDelayMs);
    connect(m_pageTimer, &QTimer::timeout, this, &TFramePool::StartPageRequest);
}

TFramePool::~TFramePool()
{
    if (FramePool == this)
        FramePool = nullptr;
}

void TFramePool::InitPool()
{
    FillPoolTypes();
    // Example: a height of 600 gives the list 600 - 27 - 250 = 323 px, and never less than 100.
    sSplitter1->setSizes({qMax(100, height() - kBarHeight - kCardPaneHeight), kCardPaneHeight});
    // Laid out for the sheet the panel fills; the panel itself has no size of its own yet.
    const int available = parentWidget() ? qMax(width(), parentWidget()->width()) : width();
    if (StoreConnected())
        SetupListColumns(sListView5, kListLayoutClass, 1, available);
    // The first page goes out at once; later pages wait for the pause.
    ++m_pageRequest;
    // Requests page 1 straight away, without the timer.
    m_pendingPage = 1;
    StateLine->ShowLoading();
    StartPageRequest();

    MyWeb = NewWeb(sPanel2, QString());
    MyEdit1 = CreateCodeEdit(sPanel1, 587, 2, 120);
    setTabOrder(MyEdit1, sButton5);
    // The cards cannot be written into the document while a load is running.
    connect(MyWeb, &QWebEngineView::loadStarted, this, [this] { m_documentReady = false; });
    connect(MyWeb, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_documentReady = ok;
        PutCards();
    });
    ShowHtml(MyWeb, kCardDocument);
}

void TFramePool::FillPoolTypes()
{
    sComboBoxEx1->clear();
    m_captions.clear();
    if (!StoreConnected())
        return;
    // Each entry's width value is used as its indent level.
    for (const LayoutColumn &entry : ReadLayout(kPoolTypeClass)) {
        sComboBoxEx1->addItem(entry.caption);
        sComboBoxEx1->setItemData(sComboBoxEx1->count() - 1, entry.width, kIndentRole);
        // m_captions runs parallel to the drop-down entries and goes to every pool thread.
        m_captions.append(entry.caption);
    }
    sComboBoxEx1->setCurrentIndex(sComboBoxEx1->count() > 0 ? 0 : -1);
}

void TFramePool::SetPageDelay(int ms)
{
    // A negative delay becomes 0.
    m_pageTimer->setInterval(qMax(0, ms));
}

bool TFramePool::PagePending() const
{
    return m_pageTimer->isActive();
}

void TFramePool::LoadPoolPage(int page)
{
    sListView5->clear();
    sListView5->setFocus();
    // From now on rows of any earlier request are stale, also while this one waits.
    ++m_pageRequest;
    m_pendingPage = page;
    StateLine->ShowLoading();
    m_pageTimer->start();
}

void TFramePool::StartPageRequest()
{
    // With no category selected, the first one is used.
    const int pt = qMax(0, sComboBoxEx1->currentIndex());
    // An empty code and a page number make this a page request.
    StartOneShot<TGetPoolThread>(this, m_pageRequest, QString(), m_pendingPage, pt, m_captions);
}

void TFramePool::ShowStockCards(const QString &marketCode, const QString &price)
{
    ++m_cardRequest;
    // A stock without a card shows none, not the previous stock's.
    m_listCard.clear();
    m_infoCard.clear();
    PutCards();
    // Both threads share one number, so answers for an earlier stock are dropped in SetCard.
    StartOneShot<TGetPoolThread>(this, m_cardRequest, marketCode, 0, 0, m_captions);
    StartOneShot<TGetPoolCodeThread>(this, m_cardRequest, marketCode, price);
}

bool TFramePool::event(QEvent *e)
{
    if (int(e->type()) != WM_POOL_RESULT)
        return QWidget::event(e);
    const auto *m = static_cast<TMessageEvent *>(e);
    if (const auto *pages = m->Record<TPoolPagesRecord>())
        ShowPageCount(pages->Request, m->WParam);
    else if (const auto *rows = m->Record<TPoolRowsRecord>())
        AddRows(rows->Request, rows->Rows);
    else if (const auto *done = m->Record<TPoolDoneRecord>())
        PageDone(done->Request, done->Failure);
    else if (const auto *card = m->Record<TPoolCardRecord>())
        SetCard(card->Request, card->Target, card->Html);
    // Every WM_POOL_RESULT event counts as handled, even one with no known record.
    return true;
}

void TFramePool::ShowPageCount(int request, int pages)
{
    // The box is rebuilt only while its first page (or nothing) is selected.
    if (request != m_pageRequest || sComboBox1->currentIndex() >= 1)
        return;
    QStringList numbers;
    numbers.reserve(pages);
    for (int i = 1; i <= pages; ++i)
        numbers.append(QString::number(i));
    sComboBox1->clear();
    sComboBox1->addItems(numbers);
    // Zero pages leave the box with nothing selected.
    sComboBox1->setCurrentIndex(pages > 0 ? 0 : -1);
}

void TFramePool::AddRows(int request, const QList<QStringList> &rows)
{
    if (request != m_pageRequest)
        return;
    // Updates are off while the rows go in, so the list is drawn once per batch.
    sListView5->setUpdatesEnabled(false);
    for (const QStringList &row : rows)
        AddListRow(sListView5, row, QVariant(), -1);
    sListView5->setUpdatesEnabled(true);
    // The loading line goes as soon as the first rows arrive.
    if (!rows.isEmpty())
        StateLine->Clear();
}

void TFramePool::PageDone(int request, const QString &failure)
{
    if (request != m_pageRequest)
        return;
    // A failure text wins, then an empty list, then nothing shown.
    if (!failure.isEmpty())
        StateLine->ShowText(failure);
    else if (sListView5->topLevelItemCount() == 0)
        StateLine->ShowEmpty();
    else
        StateLine->Clear();
}

void TFramePool::SetCard(int request, int element, const QString &html)
{
    if (request != m_cardRequest)
        return;
    (element == TPoolCardRecord::List ? m_listCard : m_infoCard) = html;
    // Both cards are written again, whichever one changed.
    PutCards();
}

void TFramePool::PutCards()
{
    if (!MyWeb || !m_documentReady)
        return; // loadFinished puts them in
    // Both cards are JSON-quoted, so quotes and line breaks in the HTML cannot break the script.
    MyWeb->page()->runJavaScript(
        QStringLiteral(
            "document.getElementById('list').innerHTML=%1;document.getElementById('info').innerHTML=%2;")
            .arg(scriptString(m_listCard), scriptString(m_infoCard)));
}

void TFramePool::sComboBoxEx1Change()
{
    // The emptied page box has index -1, so ShowPageCount rebuilds it for the new category.
    sComboBox1->clear();
    LoadPoolPage(1);
}

void TFramePool::sComboBox1Change()
{
    // Box indices count from 0 and pages from 1.
    LoadPoolPage(sComboBox1->currentIndex() + 1);
}

void TFramePool::sButton1Click()
{
    // Does nothing when already on the first page or when there are no pages.
    if (sComboBox1->currentIndex() <= 0)
        return;
    sComboBox1->setCurrentIndex(0);
    LoadPoolPage(1);
}

void TFramePool::sButton2Click()
{
    // Example: from index 3 it moves to index 2 and loads page 3.
    const int previous = sComboBox1->currentIndex() - 1;
    if (previous < 0)
        return;
    sComboBox1->setCurrentIndex(previous);
    LoadPoolPage(previous + 1);
}

void TFramePool::sButton3Click()
{
    const int next = sComboBox1->currentIndex() + 1;
    if (next >= sComboBox1->count())
        return;
    sComboBox1->setCurrentIndex(next);
    LoadPoolPage(next + 1);
}

void TFramePool::sButton4Click()
{
    // With no pages this sets -1, and with one page the index is 0, so neither loads anything.
    sComboBox1->setCurrentIndex(sComboBox1->count() - 1);
    const int last = sComboBox1->currentIndex();
    if (last > 0)
        LoadPoolPage(last + 1);
}

void TFramePool::sButton5Click()
{
    // MyEdit1 exists only after InitPool.
    const QString text = MyEdit1 ? MyEdit1->text() : QString();
    if (CheckStockCode(text, this))
        ShowStockCards(MarketCode(text), QString());
}

void TFramePool::N1Click()
{
    const QTreeWidgetItem *row = sListView5->currentItem();
    if (row)
        OpenStockSearch(row->text(kCodeColumn).mid(2, 6));
}

bool TFramePool::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != sListView5->viewport() || e->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, e);
    const auto *me = static_cast<QMouseEvent *>(e);
    QTreeWidgetItem *row = sListView5->itemAt(me->position().toPoint());
    if (!row)
        return false;
    // Any button press on a row shows its cards. The right button also selects the row and opens
    // the menu, and the press ends there.
    ShowStockCards(row->text(kCodeColumn), row->text(kPriceColumn));
    if (me->button() == Qt::RightButton) {
        sListView5->setCurrentItem(row);
        pm->popup(me->globalPosition().toPoint());
        return true;
    }
    // The press is passed on, so the tree still selects the row.
    return false;
}
