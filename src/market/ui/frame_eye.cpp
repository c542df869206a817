/*
 * Builds the stock-screen panel and merges each screen's answers into one list kept sorted by
 * code. The constructor makes numbered combos, radio buttons and 查询 buttons and lays them out on
 * tabs. RunScreen starts a worker and stamps it with a per-screen run number. The worker's results
 * come back as WM_EYE_RESULT events: an answer clears the screen's old rows, then its rows are
 * added in order, then a done record sets the state line. The run counters m_started and m_shown
 * let the panel drop answers and rows from runs that have been overtaken. Combo indexes and the
 * rating period are written to the store's Eye table and read back before the first run.
 */
#include "frame_eye.h"

#include "check_stock_code.h"
#include "eye_thread.h"
#include "grid_line_delegate.h"
#include "image_list.h"
#include "list_builders.h"
#include "messages.h"
#include "records.h"
#include "shell.h"
#include "source_failure_line.h"
#include "store.h"
#include "thread_base.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// Only the destructor writes this pointer here, and it sets it back to null only when it still
// points at the panel being destroyed.
TFrameEye *FrameEye = nullptr;

namespace
{

// Class value of the ReportTitle rows whose names fill the editable combo of screen 10.
constexpr int kInvestorNamesClass = 19;
// Index into the shared ImageList for the 搜索 action's icon.
constexpr int kIconSearch = 18;
// The code column holds the picture and "sh600000" at the window's font; the condition column
// gives up what the code column needs beyond its classic 70 pixels.
constexpr int kCodeColumnWidth = 96;
// The condition column gets whatever is left of the width. With 800 pixels available it is 800 -
// 259 = 541; below 359 pixels it stays at 100.
constexpr int kConditionSlack = 233 + (kCodeColumnWidth - 70);

// A page whose controls sit in one row, left to right.
QHBoxLayout *rowOf(QWidget *page)
{
    // The layout is installed on the page, so widgets added to the row are reparented to that
    // page.
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    return row;
}

QLabel *label(QHBoxLayout *row, const QString &text)
{
    auto *l = new QLabel(text);
    row->addWidget(l);
    return l;
}

} // namespace

// Builds every control first and places them on tabs afterwards, so the tab builders can look
// controls up by one-based number.
TFrameEye::TFrameEye(QWidget *parent) : QWidget(parent)
{
    // One list per combo, by combo number minus one. The tenth list is empty because
    // RestoreChoices fills it with stored investor names.
    static const QStringList items[kEyeComboCount] = {
        {"3%", "5%", "7%", "10%", "20%"}, {"3%", "6%", "8%"},
        {"1", "3", "5", "7", "10"},       {"3%", "5%", "10%", "30%"},
        {"10%", "15%", "30%", "50%"},     {"1", "3", "5", "7", "10"},
        {"5%", "10%", "15%", "30%"},      {"15%", "30%", "60%"},
        {"-2", "-5", "-7", "-10"},        {}};
    for (int i = 0; i < kEyeComboCount; ++i) {
        auto *combo = new QComboBox;
        combo->setObjectName(QStringLiteral("sComboBox%1").arg(i + 1));
        combo->setProperty("tag", i + 1);
        combo->addItems(items[i]);
        // An empty list gets index -1, so the combo shows no item instead of a blank one.
        combo->setCurrentIndex(items[i].isEmpty() ? -1 : 0);
        // Combo 10 holds free-typed investor names and is wider than the percentage lists.
        combo->setMinimumWidth(i == 9 ? 160 : 64);
        sComboBox[size_t(i)] = combo;
        // activated: only the user's choice, never one made while restoring.
        connect(combo, &QComboBox::activated, this, [this, i] { sComboBoxChange(i + 1); });
    }
    // The name box is editable but NoInsert, so typed text is never added as an item. Because of
    // that, a typed name that is not listed is stored as index -1.
    QComboBox *names = sComboBox[9];
    names->setEditable(true);
    names->setInsertPolicy(QComboBox::NoInsert);
    connect(names->lineEdit(), &QLineEdit::textEdited, this, [this] { sComboBoxChange(10); });

    // Button i+1 runs screen i+1. Buttons 1 to 9 go on the first tabs and button 10 goes on the
    // investor tab.
    for (int i = 0; i < kEyeScreenCount; ++i) {
        auto *button = new QPushButton(QStringLiteral("查询"));
        button->setObjectName(QStringLiteral("sButton%1").arg(i + 1));
        button->setProperty("tag", i + 1);
        sButton[size_t(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] { sButtonClick(i + 1); });
    }
    // CheckedRadio numbers these periods 1 to 3 in this order. That number is what gets stored and
    // sent.
    static const char *const periods[3] = {"当日研究报告评级调高个股 ", "5日内研究报告评级调高个股",
                                           "30日内研究报告评级调高个股 "};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(periods[i]));
        radio->setObjectName(QStringLiteral("sRadioButton%1").arg(i + 1));
        sRadioButton[size_t(i)] = radio;
        connect(radio, &QRadioButton::clicked, this, &TFrameEye::sRadioButtonClick);
    }
    sRadioButton[0]->setChecked(true);

    // One-based lookups, so the code below uses the same numbers as the labels and object names.
    const auto combo = [this](int n) { return sComboBox[size_t(n - 1)]; };
    const auto button = [this](int n) { return sButton[size_t(n - 1)]; };

    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sPageControl1->setFixedHeight(kPageHeight);

    // Tabs are added in the order of the Page enum, and sPageControl1Change compares tab indexes
    // with that enum. Adding a tab out of order would shift RunAllPage and ClearPage.
    auto *page = new QWidget;
    QHBoxLayout *row = rowOf(page);
    label(row, QStringLiteral("1.当日换手率大于"));
    row->addWidget(combo(1));
    label(row, QStringLiteral("2.当日涨幅超过"));
    row->addWidget(combo(2));
    label(row, QStringLiteral("3.当日量比大于"));
    row->addWidget(combo(3));
    row->addWidget(button(1));
    row->addStretch();
    sPageControl1->addTab(page, QStringLiteral("活跃股"));

    page = new QWidget;
    row = rowOf(page);
    label(row, QStringLiteral("1.5日内主力增仓度超过"));
    row->addWidget(combo(4));
    label(row, QStringLiteral("2.3日内累计涨幅不超过"));
    row->addWidget(combo(5));
    label(row, QStringLiteral("3.当日主力量比大于"));
    row->addWidget(combo(6));
    row->addWidget(button(2));
    row->addStretch();
    sPageControl1->addTab(page, QStringLiteral("资金股"));

    page = new QWidget;
    row = rowOf(page);
    for (QRadioButton *radio : sRadioButton)
        row->addWidget(radio);
    row->addWidget(button(3));
    row->addStretch();
    sPageControl1->addTab(page, QStringLiteral("研报股"));

    page = new QWidget;
    row = rowOf(page);
    label(row, QStringLiteral("1.最近一日龙虎榜个股   2.过去一年上榜频次达到"));
    row->addWidget(combo(7));
    label(row, QStringLiteral("的营业部操作个股"));
    row->addWidget(button(4));
    row->addStretch();
    sPageControl1->addTab(page, QStringLiteral("敢死队股"));

    sPageControl2 = new QTabWidget;
    sPageControl2->setObjectName(QStringLiteral("sPageControl2"));
    // Adds one sub-tab to sPageControl2 holding a label, an optional combo, an optional second
    // label and the screen's 查询 button. It captures the button lookup by reference, so it is only
    // usable inside this constructor.
    const auto indicator = [this, &button](const QString &caption, const QString &text, int screen,
                                           QComboBox *box = nullptr, const QString &after = QString()) {
        auto *inner = new QWidget;
        QHBoxLayout *r = rowOf(inner);
        label(r, text);
        if (box)
            r->addWidget(box);
        if (!after.isEmpty())
            label(r, after);
        r->addWidget(button(screen));
        r->addStretch();
        sPageControl2->addTab(inner, caption);
    };
    indicator(QStringLiteral("曙光初现"),
              QStringLiteral("1.MACD金叉：DIF与DEA金叉  2.成交量金叉：5日成交量均线与10日成交量均线金叉  "
                             "3.均线金叉：5日移动均线与10日移动均线金叉"),
              5);
    indicator(QStringLiteral("空中加油"),
              QStringLiteral("1.20日和60日均线多头排列  2.凯恩斯多空线金叉（上穿0轴）"), 6);
    indicator(QStringLiteral("超级短线"),
              QStringLiteral("1.20日和60日均线多头排列  2.20日均线导数大于0  3.超级短线中的K线上穿0轴"), 7);
    indicator(QStringLiteral("蓄势待发"), QStringLiteral("1.股价创60日新高     2.60日涨幅不得超过"), 8,
              combo(8));
    indicator(QStringLiteral("海底捞月"), QStringLiteral("1.股价10日乖离小于"), 9, combo(9),
              QStringLiteral("2.股价跌破薛斯通道下轨"));
    // The indicator screens are a tab widget nested in one page. This is why that page needs the
    // taller kIndicatorPageHeight.
    page = new QWidget;
    auto *nested = new QVBoxLayout(page);
    nested->setContentsMargins(2, 2, 2, 2);
    nested->addWidget(sPageControl2);
    sPageControl1->addTab(page, QStringLiteral("指标股"));

    page = new QWidget;
    row = rowOf(page);
    label(row, QStringLiteral("请输入散户名称："));
    row->addWidget(combo(10));
    row->addWidget(button(10));
    row->addStretch();
    sPageControl1->addTab(page, QStringLiteral("牛散追踪"));

    // These two tabs have empty pages; they act as buttons, and sPageControl1Change switches
    // straight back away from them.
    sPageControl1->addTab(new QWidget, QStringLiteral("查询所有"));
    sPageControl1->addTab(new QWidget, QStringLiteral("清空"));
    // Connected only after all tabs exist, so the currentChanged that comes with the first addTab
    // does not reach the handler.
    connect(sPageControl1, &QTabWidget::currentChanged, this, &TFrameEye::sPageControl1Change);

    sListView6 = new QTreeWidget(this);
    sListView6->setObjectName(QStringLiteral("sListView6"));
    sListView6->setRootIsDecorated(false);
    sListView6->setUniformRowHeights(true);
    sListView6->setAllColumnsShowFocus(true);
    sListView6->setSelectionBehavior(QAbstractItemView::SelectRows);
    sListView6->setSelectionMode(QAbstractItemView::SingleSelection);
    sListView6->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sListView6->setItemDelegate(new GridLineDelegate(sListView6));
    // The menu is shown by hand so that a right click can first select the row it landed on.
    sListView6->setContextMenuPolicy(Qt::CustomContextMenu);

    pm = new QMenu(this);
    N1 = pm->addAction(ImageList::shared().icon(kIconSearch), QStringLiteral("搜索"), this,
                       &TFrameEye::N1Click);
    // K线 gets the whole code text (for example "sh600000"), while 搜索 strips the two-letter prefix.
    NKline = pm->addAction(QStringLiteral("K线"), this, [this] {
        if (const QTreeWidgetItem *row = sListView6->currentItem())
            OpenStockKline(row->text(0));
    });
    connect(sListView6, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A right click outside any row shows no menu. Otherwise the row becomes current, because
        // both actions read currentItem.
        QTreeWidgetItem *item = sListView6->itemAt(at);
        if (!item)
            return;
        sListView6->setCurrentItem(item);
        pm->popup(sListView6->viewport()->mapToGlobal(at));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sPageControl1);
    StateLine = new TSourceFailureLine(this);
    layout->addWidget(StateLine);
    // Stretch 1 lets the list take all height the fixed-height tabs and the state line leave.
    layout->addWidget(sListView6, 1);
}

TFrameEye::~TFrameEye()
{
    if (FrameEye == this)
        FrameEye = nullptr;
}

void TFrameEye::SetupScreens()
{
    // Laid out for the sheet the panel fills; the panel itself has no size of its own yet.
    const int available = parentWidget() ? qMax(width(), parentWidget()->width()) : width();
    sListView6->clear();
    sListView6->setColumnCount(4);
    sListView6->setHeaderLabels(
        {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("成立条件"), QStringLiteral("类型")});
    sListView6->setColumnWidth(0, kCodeColumnWidth);
    sListView6->setColumnWidth(1, 70);
    sListView6->setColumnWidth(2, qMax(100, available - kConditionSlack));
    sListView6->setColumnWidth(3, 70);

    // Choices must be restored before the first run, or screens 1 to 9 would run with the
    // constructor defaults.
    RestoreChoices();
    RunAllScreens();
}

void TFrameEye::RestoreChoices()
{
    // Without a store the combos keep the constructor defaults and the name box stays empty.
    if (!StoreConnected())
        return;
    QComboBox *names = sComboBox[9];
    std::unique_ptr<TDataSet> ds = MyDm->GetQuery(
        QStringLiteral("SELECT [Name] FROM ReportTitle WHERE Class=? ORDER BY rowid"), {kInvestorNamesClass});
    for (ds->First(); !ds->Eof(); ds->Next())
        names->addItem(ds->Field(0).toString());
    names->setCurrentIndex(names->count() > 0 ? 0 : -1);

    ds = MyDm->GetQuery(QStringLiteral("SELECT [Index], [Value] FROM Eye WHERE [Type]=1"));
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // [Index] is a combo number found by object name. For example, a row with Index 2 and
        // Value 1 selects "6%" in sComboBox2. Rows naming no existing combo are skipped.
        auto *combo = findChild<QComboBox *>(QStringLiteral("sComboBox%1").arg(ds->Field(0).toInt()));
        if (!combo)
            continue;
        // The fixed lists keep their default for a stored index they do not have; the name box
        // may hold no choice (-1: a name was typed).
        const int value = ds->Field(1).toInt();
        if (value >= 0 && value < combo->count())
            combo->setCurrentIndex(value);
        else if (value == -1 && combo == names)
            combo->setCurrentIndex(-1);
    }

    // Type 2 with Index 1 holds the rating-period number that sRadioButtonClick writes, 1 to 3.
    ds = MyDm->GetQuery(QStringLiteral("SELECT [Value] FROM Eye WHERE [Type]=2 AND [Index]=1"));
    if (ds->RecordCount() > 0) {
        ds->First();
        if (auto *radio =
                findChild<QRadioButton *>(QStringLiteral("sRadioButton%1").arg(ds->Field(0).toInt())))
            radio->setChecked(true);
    }
}

EyeChoices TFrameEye::CurrentChoices() const
{
    // Texts, not indexes, are passed on, so a typed investor name reaches the request even when it
    // is not in the list.
    EyeChoices c;
    for (int i = 0; i < kEyeComboCount; ++i)
        c.combo[size_t(i)] = sComboBox[size_t(i)]->currentText();
    c.radio = CheckedRadio();
    return c;
}

int TFrameEye::CheckedRadio() const
{
    if (sRadioButton[0]->isChecked())
        return 1;
    // Anything other than the first two, including no radio checked, counts as period 3.
    return sRadioButton[1]->isChecked() ? 2 : 3;
}

void TFrameEye::RunScreen(int n)
{
    const EyeChoices choices = CurrentChoices();
    // Only the investor screen checks for empty input; for other screens EyeScreenAddress decides
    // by returning an empty address.
    if (n == 10 && choices.combo[9].isEmpty()) {
        ShowHint(this, QStringLiteral("散户名称不能为空!"));
        return;
    }
    const QString address = EyeScreenAddress(n, choices);
    if (address.isEmpty())
        return; // a drop-down list with nothing chosen
    // The pre-increment gives each run a new number. ScreenDone accepts only the newest number,
    // and rows are accepted only for the run TakeAnswer has shown.
    StartOneShot<TEyeThread>(this, address, n, ++m_started[size_t(n)], choices);
    // The screen stays in m_waiting until ScreenDone sees this run's done record. UpdateStateLine
    // then shows loading while the list is empty and nothing has failed.
    m_waiting.insert(n);
    UpdateStateLine();
}

void TFrameEye::RunAllScreens()
{
    // Each screen gets its own run, and their rows interleave in the shared list by code.
    for (int n = 1; n <= 9; ++n)
        RunScreen(n);
}

void TFrameEye::ClearResults()
{
    // Run counters and m_waiting are kept, so screens still running will refill the list when they
    // answer.
    sListView6->clear();
    m_failures.clear();
    m_answered = false;
    UpdateStateLine();
}

void TFrameEye::sComboBoxChange(int number)
{
    // Numbers outside 1..kEyeComboCount are ignored.
    if (number < 1 || number > kEyeComboCount || !StoreConnected())
        return;
    QComboBox *combo = sComboBox[size_t(number - 1)];
    int index = combo->currentIndex();
    // For example, typing "abc" into the name box when no entry is "abc" stores -1. RestoreChoices
    // accepts that value only for the name box.
    if (combo->isEditable()) // a typed text is a choice only when it is an entry of the list
        index = combo->findText(combo->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // UPDATE only: a combo with no existing Eye row of type 1 has nothing stored.
    MyDm->ExecuteSql(QStringLiteral("UPDATE Eye SET [Value]=? WHERE [Index]=? AND [Type]=1"),
                     {index, number});
}

void TFrameEye::sRadioButtonClick()
{
    if (StoreConnected())
        MyDm->ExecuteSql(QStringLiteral("UPDATE Eye SET [Value]=? WHERE [Index]=1 AND [Type]=2"),
                         {CheckedRadio()});
}

void TFrameEye::sButtonClick(int screen)
{
    RunScreen(screen);
}

void TFrameEye::sPageControl1Change(int index)
{
    if (index == RunAllPage || index == ClearPage) {
        // Button-like tabs: they act and leave the page as it was.
        {
            // The blocker keeps the switch back from re-entering this handler. m_lastPage never
            // holds RunAllPage or ClearPage, so the switch back always lands on a real page.
            const QSignalBlocker block(sPageControl1);
            sPageControl1->setCurrentIndex(m_lastPage);
        }
        if (index == RunAllPage)
            RunAllScreens();
        else
            ClearResults();
        return;
    }
    m_lastPage = index;
    // The indicator page holds a nested tab widget and needs more height than the single-row
    // pages.
    sPageControl1->setFixedHeight(index == IndicatorPage ? kIndicatorPageHeight : kPageHeight);
}

void TFrameEye::N1Click()
{
    const QTreeWidgetItem *row = sListView6->currentItem();
    // Column 0 holds the prefixed code. For example, "sh600000" becomes "600000".
    if (row)
        OpenStockSearch(row->text(0).mid(2, 6));
}

bool TFrameEye::event(QEvent *e)
{
    // Any other event goes to QWidget; every WM_EYE_RESULT event is consumed, even one carrying
    // neither record kind.
    if (int(e->type()) != WM_EYE_RESULT)
        return QWidget::event(e);
    const auto *m = static_cast<TMessageEvent *>(e);
    if (const auto *a = m->Record<TEyeAnswer>()) {
        // An answer record arrives twice per run: first not done, which replaces the screen's rows
        // via TakeAnswer, and then done, which settles the state line via ScreenDone.
        if (a->Done)
            ScreenDone(a->Screen, a->Run, a->Failure);
        else
            TakeAnswer(a->Screen, a->Run);
    } else if (const auto *r = m->Record<TEyeRecord>()) {
        // Only rows of the answer listed last: an earlier run that answers late is dropped.
        if (r->Screen >= 1 && r->Screen <= kEyeScreenCount && r->Run == m_shown[size_t(r->Screen)]) {
            AddResult({r->StockCode, r->StockName, r->Condition, r->ScreenName}, r->Screen);
            // The first listed row ends the loading display without waiting for the done record.
            if (StateLine->Loading())
                StateLine->Clear();
        }
    }
    return true;
}

void TFrameEye::ScreenDone(int screen, qint32 run, const QString &failure)
{
    // An older run's done record is ignored, so the screen stays in m_waiting until its latest run
    // finishes.
    if (screen < 1 || screen > kEyeScreenCount || run != m_started[size_t(screen)])
        return; // a newer run of the screen is under way
    m_waiting.remove(screen);
    // A success clears that screen's earlier failure. A failure is recorded but does not remove
    // the rows already listed.
    if (failure.isEmpty()) {
        m_failures.remove(screen);
        m_answered = true;
    } else {
        m_failures.insert(screen, failure);
    }
    UpdateStateLine();
}

void TFrameEye::UpdateStateLine()
{
    QStringList failures;
    // QMap iterates by screen number, so failure texts appear in screen order. A text shared by
    // several screens is shown once, for example screens 3 and 5 with the same text.
    for (const QString &f : std::as_const(m_failures))
        if (!failures.contains(f))
            failures.append(f);
    // Priority order: failures, then listed rows (no message), then loading while any screen
    // waits, then empty once some screen has answered, then nothing.
    if (!failures.isEmpty())
        StateLine->ShowText(failures.join(QLatin1Char(' ')));
    else if (sListView6->topLevelItemCount() > 0)
        StateLine->Clear();
    else if (!m_waiting.isEmpty())
        StateLine->ShowLoading();
    else if (m_answered)
        StateLine->ShowEmpty();
    else
        StateLine->Clear();
}

void TFrameEye::TakeAnswer(int screen, qint32 run)
{
    // Runs older than the one shown are ignored. An equal or newer run takes over, and later rows
    // are matched against it in event.
    if (screen < 1 || screen > kEyeScreenCount || run < m_shown[size_t(screen)])
        return;
    m_shown[size_t(screen)] = run;
    // Walks backwards so removing an item does not shift the rows still to be checked.
    // takeTopLevelItem hands the item over, hence the delete.
    for (int i = sListView6->topLevelItemCount() - 1; i >= 0; --i) {
        if (sListView6->topLevelItem(i)->data(0, kItemDataRole).toInt() == screen)
            delete sListView6->takeTopLevelItem(i);
    }
}

void TFrameEye::AddResult(const QStringList &cells, int screen)
{
    // Kept in code order; a code already listed gets the new row after its earlier ones.
    QTreeWidgetItem *item = AddListRow(sListView6, cells, screen, 0);
    // The new item is taken out first, so the binary search runs over the rest of the list, which
    // is already sorted.
    sListView6->takeTopLevelItem(sListView6->indexOfTopLevelItem(item));
    int low = 0;
    int high = sListView6->topLevelItemCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        // This is an upper-bound search, so equal codes go after existing ones. For example, with
        // [sh600000, sz000001], a new sh600000 compares greater than sz000001's position is false
        // (high=1), then equal at 0 (low=1), so it is inserted at 1.
        if (QString::compare(sListView6->topLevelItem(mid)->text(0), cells.at(0), Qt::CaseInsensitive) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    sListView6->insertTopLevelItem(low, item);
}
