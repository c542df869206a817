/*
 * Runs the research-report panel: a search sheet, a tab bar whose other tabs fetch ready-made
 * lists, a stock list, a report list and a web pane. Searches and tabs build a ReportListAsk and
 * start a TReportThread. Rows return as WM_REPORT_RESULT events and go to the stock or report list
 * by shape. Separate counters for stock, report and view requests let each list and the web pane
 * drop answers that a newer request has overtaken. Init must run after construction: it creates
 * the code box and the web view, fills the category boxes and opens the followed-stocks tab.
 */
#include "frame_report.h"

#include "browser_helpers.h"
#include "code_edit.h"
#include "edit_ex.h"
#include "frame_web.h"
#include "grid_line_delegate.h"
#include "list_builders.h"
#include "messages.h"
#include "records.h"
#include "report_options.h"
#include "report_reader.h"
#include "report_request.h"
#include "report_threads.h"
#include "source_failure_line.h"
#include "store.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTreeWidget>
#include <QWebEngineHttpRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <functional>

TFrameReport *FrameReport = nullptr;

// First item of every category box; chosenName treats it as no filter.
const QString TFrameReport::kAllItem = QStringLiteral("-------全部-------");
const QString TFrameReport::kWaitText = QStringLiteral("请稍等...");

namespace
{

// Height of the tab bar plus the search sheet; the lists start below it.
constexpr int kPageControlHeight = 90;
constexpr int kStockListClass = 3;
constexpr int kReportListClass = 0;
// Index of the last tab (关注度最高股), the only tab that shows the stock list; Init opens it first.
constexpr int kFollowedTag = 7;

// A tab bar whose tabs after the first are buttons: a click runs the tab's action and the search
// page stays the current one.
class ActionTabBar : public QTabBar
{
public:
    explicit ActionTabBar(QWidget *parent) : QTabBar(parent) { setFocusPolicy(Qt::NoFocus); }
    std::function<void(int)> onAction;

protected:
    // A left press on any tab after the first runs the action and skips QTabBar, so the current
    // tab never leaves the search page.
    void mousePressEvent(QMouseEvent *e) override
    {
        const int index = tabAt(e->position().toPoint());
        if (index > 0 && e->button() == Qt::LeftButton) {
            if (onAction)
                onAction(index);
            return;
        }
        QTabBar::mousePressEvent(e);
    }
    // Wheel events are ignored, and the bar takes no focus, so neither scrolling nor arrow keys
    // can change the current tab.
    void wheelEvent(QWheelEvent *e) override { e->ignore(); }
};

QTreeWidget *reportList(QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setItemDelegate(new GridLineDelegate(list));
    // The list has no columns until SetupListColumns runs, and AddRows adds no rows while the
    // count is zero.
    list->setColumnCount(0); // columns come from the stored layouts
    // The selection stays visible while another control has the focus.
    QPalette p = list->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(p);
    return list;
}

// Controls on the sheet are placed at fixed pixel positions, one 22-pixel row each.
QLabel *label(const QString &text, QWidget *parent, int left, int top, int width)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(left, top, width, 22);
    return l;
}

// The chosen category's name; empty for 全部 (the first item).
QString chosenName(const QComboBox *box)
{
    // Index 0 (全部) and -1 (an empty box) both give an empty name.
    return box->currentIndex() > 0 ? box->currentText() : QString();
}

} // namespace

TFrameReport::TFrameReport(QWidget *parent) : QWidget(parent)
{
    // A plain widget holds the bar and the sheet at fixed geometry; LayoutLists resizes both.
    sPageControl1 = new QWidget(this);
    auto *bar = new ActionTabBar(sPageControl1);
    sTabBar1 = bar;
    for (const char *caption : {"研报查询", "最新研报", "宏观经济", "投资策略", "机构股票池",
                                "明星分析师荐股 ", "评级调低股", "关注度最高股"})
        sTabBar1->addTab(QString::fromUtf8(caption));
    bar->onAction = [this](int tag) { sPageControl1Click(tag); };
    const int barHeight = sTabBar1->sizeHint().height();
    sTabBar1->setGeometry(0, 0, sTabBar1->sizeHint().width(), barHeight);
    sTabSheet1 = new QWidget(sPageControl1);
    // The sheet starts 1000 wide, so the fixed-position controls fit before the panel has a size.
    sTabSheet1->setGeometry(0, barHeight, 1000, kPageControlHeight - barHeight);
    sTabSheet1->setAutoFillBackground(true);

    QWidget *page = sTabSheet1;
    sRadioButton1 = new QRadioButton(QStringLiteral("公司研究"), page);
    sRadioButton1->setGeometry(8, 3, 80, 22);
    sRadioButton2 = new QRadioButton(QStringLiteral("行业研究"), page);
    sRadioButton2->setGeometry(92, 3, 80, 22);
    sRadioButton3 = new QRadioButton(QStringLiteral("其他"), page);
    sRadioButton3->setGeometry(176, 3, 60, 22);
    // The group keeps the three radios exclusive, and any click updates which input shares the
    // first field's place.
    sRadioGroup = new QButtonGroup(this);
    sRadioGroup->addButton(sRadioButton1);
    sRadioGroup->addButton(sRadioButton2);
    sRadioGroup->addButton(sRadioButton3);
    sRadioButton1->setChecked(true);
    connect(sRadioGroup, &QButtonGroup::buttonClicked, this, [this] { sRadioButtonClick(); });

    constexpr int row = 30;
    sLabel2 = label(QStringLiteral("股票代码："), page, 8, row, 70);
    // The code box is made in Init; the two lists share its place.
    sComboBox2 = new QComboBox(page);
    // This box and the one below occupy the same rectangle as the code box Init makes, and
    // sRadioButtonClick shows one of the three.
    sComboBox2->setGeometry(78, row, 132, 22);
    sComboBox3 = new QComboBox(page);
    sComboBox3->setGeometry(78, row, 132, 22);
    label(QStringLiteral("研究机构："), page, 222, row, 70);
    sComboBox1 = new QComboBox(page);
    sComboBox1->setGeometry(292, row, 140, 22);
    label(QStringLiteral("分析师："), page, 444, row, 56);
    sEdit3 = new QLineEdit(page);
    sEdit3->setGeometry(500, row, 90, 22);
    sButton1 = new QPushButton(QStringLiteral("查询"), page);
    sButton1->setGeometry(598, row - 1, 56, 24);
    // The keyword search stands apart, on the row of the radio buttons.
    label(QStringLiteral("关键字："), page, 444, 3, 56);
    sEdit1 = new QLineEdit(page);
    sEdit1->setGeometry(500, 3, 90, 22);
    sButton2 = new QPushButton(QStringLiteral("查询"), page);
    sButton2->setGeometry(598, 2, 56, 24);
    for (QComboBox *box : {sComboBox1, sComboBox2, sComboBox3}) {
        box->setEditable(false);
        box->setMaxVisibleItems(20);
    }
    sComboBox2->hide();
    sComboBox3->hide();
    // Tag 1 searches by the structured fields and tag 0 by keyword; Return in the keyword box also
    // means tag 0.
    connect(sButton1, &QPushButton::clicked, this, [this] { sButton1Click(1); });
    connect(sButton2, &QPushButton::clicked, this, [this] { sButton1Click(0); });
    connect(sEdit1, &QLineEdit::returnPressed, this, [this] { sButton1Click(0); });

    sListView2 = reportList(this);
    // The stock list is shown only by the followed-stocks tab.
    sListView2->hide();
    sListView1 = reportList(this);
    connect(sListView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { sListView1Click(item); });
    connect(sListView2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { sListView2Click(item); });
    sPanel1 = new QWidget(this);
    StocksLine = TSourceFailureLine::OverList(sListView2);
    ReportsLine = TSourceFailureLine::OverList(sListView1);
}

TFrameReport::~TFrameReport()
{
    if (FrameReport == this)
        FrameReport = nullptr;
}

bool TFrameReport::HasStore() const
{
    return StoreConnected();
}

void TFrameReport::Init()
{
    // Made here rather than in the constructor, so sRadioButtonClick and sButton1Click must allow
    // sEdit2 to be null.
    sEdit2 = CreateCodeEdit(sTabSheet1, 78, 30, 132);
    setTabOrder(sEdit2, sComboBox1);
    MyWeb = NewWeb(sPanel1, QString());
    // The pane may be absent; then only the web view's settings are changed.
    if (TFrameWeb *pane = WebPaneOf(MyWeb)) {
        pane->setTextSelectable(false);
        pane->setScrollBarsShown(true);
        pane->setFrameShape(QFrame::NoFrame);
    }
    // The living service's reports are pages that hold a PDF.
    MyWeb->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    MyWeb->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    // The boxes are filled from what is stored now; a fetch that stores new options fills them
    // again.
    FillCategories();
    FetchMissingCategories();
    // Applies the default radio now that sEdit2 exists, so the code box becomes visible.
    sRadioButtonClick();
    sPageControl1Click(kFollowedTag);
}

void TFrameReport::FetchMissingCategories()
{
    // Once stored, the lists are the store's; until then the service's lists are asked for each
    // time the panel is made.
    QList<int> missing;
    for (const int type : {int(kReportInstitutions), int(kReportIndustries)})
        if (HasStore() && !ReportOptionsFetched(type))
            missing.append(type);
    if (missing.isEmpty())
        return;
    // The callback may run after the panel is destroyed; the QPointer turns it into a no-op then.
    QPointer<TFrameReport> self(this);
    StartOneShot<TReportOptionsThread>(this, missing,
                                       [self](int type, const QList<QPair<QString, QString>> &entries) {
                                           if (self && StoreReportOptions(type, entries))
                                               self->FillCategories();
                                       });
}

void TFrameReport::FillCategories()
{
    QComboBox *boxes[] = {sComboBox1, sComboBox2, sComboBox3};
    QString chosen[3];
    for (int i = 0; i < 3; ++i) {
        chosen[i] = chosenName(boxes[i]);
        boxes[i]->clear();
    }
    // Option types 1 to 3 go to boxes 1 to 3; other types are skipped.
    for (const ReportOption &option : ReadReportOptions())
        if (option.type >= 1 && option.type <= 3)
            boxes[option.type - 1]->addItem(option.name);
    for (int i = 0; i < 3; ++i) {
        boxes[i]->insertItem(0, kAllItem);
        // A refill keeps the choice when its name is still listed.
        boxes[i]->setCurrentIndex(qMax(0, chosen[i].isEmpty() ? 0 : boxes[i]->findText(chosen[i])));
    }
}

void TFrameReport::sRadioButtonClick()
{
    const bool company = sRadioButton1->isChecked();
    const bool industry = sRadioButton2->isChecked();
    const bool other = sRadioButton3->isChecked();
    sLabel2->setText(company    ? QStringLiteral("股票代码：")
                     : industry ? QStringLiteral("行业研究：")
                                : QStringLiteral("    其他："));
    // Null before Init.
    if (sEdit2)
        sEdit2->setVisible(company);
    sComboBox2->setVisible(industry);
    sComboBox3->setVisible(other);
}

void TFrameReport::SetupReportList(int cls)
{
    // Builds the report list's columns for layout class cls across the available width.
    SetupListColumns(sListView1, cls, 0, AvailableWidth());
}

int TFrameReport::AvailableWidth() const
{
    // Laid out for the sheet the panel fills before the panel itself has a size.
    return parentWidget() ? qMax(width(), parentWidget()->width()) : width();
}

void TFrameReport::StartReportList(const ReportListAsk &ask)
{
    ReportsLine->ShowLoading();
    // The ask is kept for ShowLivingReport. Clearing the source makes clicks made before the
    // answer take the worker path.
    m_reportAsk = ask;
    m_reportSource.clear();
    // Bumping the counter makes AddRows drop rows still coming for any earlier report request.
    StartOneShot<TReportThread>(this, ++m_reportRequest, ask);
}

void TFrameReport::sButton1Click(int tag)
{
    ReportListAsk ask;
    if (tag == 1) {
        ReportSearchChoice choice;
        // All fields are collected whatever the kind; ReportStructuredAsk decides which to use.
        choice.kind = sRadioButton2->isChecked()   ? ReportSearchChoice::Industry
                      : sRadioButton3->isChecked() ? ReportSearchChoice::Other
                                                   : ReportSearchChoice::Company;
        choice.stockCode = sEdit2 ? sEdit2->text() : QString();
        choice.industry = chosenName(sComboBox2);
        choice.otherType = chosenName(sComboBox3);
        choice.institution = chosenName(sComboBox1);
        choice.analyst = sEdit3->text();
        ask = ReportStructuredAsk(choice, ReportOptionCode);
    } else {
        if (sEdit1->text().isEmpty()) {
            QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请输入要查找的关键字!"));
            return;
        }
        ask = ReportKeywordAsk(sEdit1->text());
    }
    // A search shows only the report list, with the report layout.
    sListView2->hide();
    SetupReportList(kReportListClass);
    LayoutLists();
    StartReportList(ask);
}

void TFrameReport::sPageControl1Click(int tag)
{
    const ReportTabRequest request = ReportTabRequestFor(tag);
    const ReportListAsk ask = ReportTabAsk(tag);
    // A tag with no address does nothing, and both lists keep their contents.
    if (request.address.isEmpty())
        return;
    SetupReportList(request.layoutClass);
    if (tag == kFollowedTag) {
        sListView2->show();
        sListView2->clear();
        // Stock columns are laid out once and kept for later visits.
        if (sListView2->columnCount() == 0)
            SetupListColumns(sListView2, kStockListClass, 0, AvailableWidth());
        ++m_reportRequest; // rows still coming for the report list are stale now
        ReportsLine->Clear();
        StocksLine->ShowLoading();
        StartOneShot<TReportThread>(this, ++m_stockRequest, ask);
    } else {
        sListView2->hide();
        StartReportList(ask);
    }
    LayoutLists();
}

// Report rows carry their identifier in Qt::UserRole; a row without one opens nothing.
void TFrameReport::sListView1Click(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString id = item->data(0, Qt::UserRole).toString();
    if (id.isEmpty())
        return;
    // Reports from that source are opened as pages by address; all others are fetched as HTML by a
    // worker.
    if (m_reportSource == QLatin1String("eastmoney")) {
        ShowLivingReport(id);
        return;
    }
    ShowHtml(MyWeb, kWaitText);
    QPointer<TFrameReport> self(this);
    // Only the newest click's HTML is shown. For example, after clicks numbered 5 and 6, a late
    // answer for 5 is dropped in ShowReport.
    StartOneShot<TReportViewThread>(this, ++m_viewRequest, id, [self](qint32 request, const QString &html) {
        if (self)
            self->ShowReport(request, html);
    });
}

void TFrameReport::sListView2Click(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString code = item->data(0, Qt::UserRole).toString();
    // Cleared here because StartReportList does not clear the list itself.
    sListView1->clear();
    StartReportList(ReportStockAsk(code));
}

void TFrameReport::ShowLivingReport(const QString &infoCode)
{
    // Also invalidates the newest worker page, so it cannot replace this page when it arrives
    // late.
    ++m_viewRequest; // a page of the Part's service still coming is stale now
    QStringList headers;
    const QString address = LivingReportPageAddress(
        LivingReportPageRequest(m_reportAsk.shape, m_reportAsk.livingKind), infoCode, &headers);
    if (address.isEmpty()) {
        ShowHtml(MyWeb, ReportFailureHtml(QStringLiteral("无法查询")));
        return;
    }
    // The page is loaded with the service's headers: it refuses requests without its Referer.
    QWebEngineHttpRequest request{QUrl(address)};
    for (const QString &line : headers) {
        // Each line is split at its first colon. For example, "Accept: text/html" gives name
        // "Accept" and value "text/html". Lines without a colon, or with nothing before it, are
        // skipped.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            request.setHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toUtf8());
    }
    MyWeb->load(request);
}

void TFrameReport::ShowReport(int request, const QString &html)
{
    if (request == m_viewRequest)
        ShowHtml(MyWeb, html);
}

bool TFrameReport::event(QEvent *e)
{
    // Other events go to QWidget; WParam carries the row shape.
    if (int(e->type()) != WM_REPORT_RESULT)
        return QWidget::event(e);
    const auto *m = static_cast<TMessageEvent *>(e);
    if (const auto *rows = m->Record<TReportRows>())
        AddRows(m->WParam, rows->Request, rows->Rows, rows->Failure, rows->Source);
    return true;
}

void TFrameReport::AddRows(int shape, int request, const QList<TRowRecord> &rows, const QString &failure,
                           const QString &source)
{
    const bool stocks = shape == kReportShapeStocks;
    // Each list checks its own counter, so a stale answer for one list never touches the other.
    if (request != (stocks ? m_stockRequest : m_reportRequest))
        return;
    if (!stocks)
        m_reportSource = source;
    QTreeWidget *list = stocks ? sListView2 : sListView1;
    TSourceFailureLine *line = stocks ? StocksLine : ReportsLine;
    // Empty is reported only when the list holds no rows at all; the status is set even when no
    // rows are added below.
    if (!failure.isEmpty())
        line->ShowText(failure);
    else if (rows.isEmpty() && list->topLevelItemCount() == 0)
        line->ShowEmpty();
    else
        line->Clear();
    if (!HasStore() || list->columnCount() == 0)
        return; // no layout, no rows
    // Caption and five sub-items; shapes 2 to 4 four more; shape 2 another two.
    const int fields = shape == kReportShapePools ? 12 : shape == kReportShapeReports ? 6 : 10;
    // Updates are off during the batch so the list repaints once.
    list->setUpdatesEnabled(false);
    for (const TRowRecord &row : rows) {
        QStringList strings;
        for (int n = 1; n <= fields; ++n)
            strings << row.Col(n);
        // The last field is the row's key: a report's identifier, or a stock's code.
        AddListRow(list, strings, strings.last(), -1);
    }
    list->setUpdatesEnabled(true);
}

void TFrameReport::LayoutLists()
{
    const int h = height();
    const int p = kPageControlHeight;
    const int w = width();
    sPageControl1->setGeometry(0, 0, w, p);
    sTabSheet1->setGeometry(0, sTabBar1->height(), qMax(w, 1000), p - sTabBar1->height());
    int top = p;
    if (sListView2->isVisibleTo(this)) {
        // With the stock list showing, the height below the sheet is split into thirds. For
        // example, h=690 gives 200 each: stocks 90-290, reports 290-490, web 490-690.
        const int third = (h - p) / 3;
        sListView2->setGeometry(0, top, w, third);
        top += third;
        sListView1->setGeometry(0, top, w, third);
        top += third;
    } else {
        // Otherwise the reports get half plus 15. For example, h=690 gives reports 90-405 and the
        // web pane 405-690.
        const int half = (h - p) / 2 + 15;
        sListView1->setGeometry(0, top, w, half);
        top += half;
    }
    // qMax keeps the height from going negative when the panel is shorter than the lists.
    sPanel1->setGeometry(0, top, w, qMax(0, h - top));
}

void TFrameReport::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    LayoutLists();
}
