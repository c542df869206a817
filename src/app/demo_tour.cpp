/*
 * Drives the demo's screenshot run. A Tour walks a fixed list of steps over the main window's
 * tabs. Each step opens a tab, sometimes typing a value, pressing a query button or clicking a
 * row. Tour then polls that tab until its lists and charts have content or a time limit passes,
 * saves a picture of the whole window and prints one TAB line of counts to stdout. Steps follow
 * one another through single-shot timers, so the event loop keeps running and replies arrive
 * between polls. When no steps remain, the tour deletes itself and calls done.
 */
#include "demo_tour.h"

#include "kline_chart.h"
#include "main_window.h"
#include "shell.h"

#include <QAbstractBarSeries>
#include <QAbstractItemView>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPieSeries>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QXYSeries>

#include <cstdio>
#include <memory>

namespace
{

// How long a tab may take to fill, and how long any tab is given (pages load after their lists).
constexpr int kFillMs = 12000;
// Every step waits at least this long, even when its tab is already full, so late pages still get
// drawn.
constexpr int kSettleMs = 1500;
// Interval between checks of a tab's contents while waiting.
constexpr int kPollMs = 250;

// Adds up points over line and scatter series, every bar set of bar series and the slices of pie
// series; other series types count as zero.
int pointsOf(QChart *chart)
{
    int points = 0;
    for (QAbstractSeries *series : chart->series()) {
        if (auto *xy = qobject_cast<QXYSeries *>(series))
            points += xy->count();
        else if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            for (QBarSet *set : bars->barSets())
                points += set->count();
        } else if (auto *pie = qobject_cast<QPieSeries *>(series))
            points += pie->count();
    }
    return points;
}

// Recurses through column 0 only: a tree with 3 top rows of 2 children each gives 3 + 6 = 9.
int rowsUnder(const QAbstractItemModel *model, const QModelIndex &parent)
{
    int rows = model->rowCount(parent);
    for (int row = 0, count = rows; row < count; ++row)
        rows += rowsUnder(model, model->index(row, 0, parent));
    return rows;
}

QString nameOf(QWidget *w)
{
    // The class name stands in when the widget has no object name, so every empty entry in a TAB
    // line gets a label.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The tab widget of that name inside area, else the position-th one (outer ones first), showing
// its page index; the page, or null when there is none.
QWidget *showPage(QWidget *area, const char *tabsName, int position, int index)
{
    // findChild searches the whole subtree by name; only when no tab widget has that name is the
    // position used, counting in findChildren order.
    auto *tabs = area->findChild<QTabWidget *>(QLatin1String(tabsName));
    if (!tabs) {
        const QList<QTabWidget *> all = area->findChildren<QTabWidget *>();
        tabs = position < all.size() ? all.at(position) : nullptr;
    }
    // An index past the last page leaves the current page as it was and returns null.
    if (!tabs || index >= tabs->count())
        return nullptr;
    tabs->setCurrentIndex(index);
    return tabs->currentWidget();
}

// Types text into the first line edit shown in page (or the one of that name), as a user would.
void typeInto(QWidget *page, const QString &text, const char *editName = nullptr)
{
    if (!page)
        return;
    for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
        // A named edit is used even when hidden; without a name, the first visible one is used.
        // setText sets the text without the user's typing signals.
        if ((editName && edit->objectName() == QLatin1String(editName)) || (!editName && edit->isVisible())) {
            edit->setText(text);
            return;
        }
    }
}

// Presses the first push button shown in page (or the one of that name): the page's query.
void press(QWidget *page, const char *buttonName = nullptr)
{
    if (!page)
        return;
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        const bool named = buttonName && button->objectName() == QLatin1String(buttonName);
        // A named button is clicked whatever its state; without a name, only a visible and enabled
        // one counts.
        if (named || (!buttonName && button->isVisible() && button->isEnabled())) {
            button->click();
            return;
        }
    }
}

// Clicks the first row of the position-th list shown in area, as the mouse would.
void clickFirstRow(QWidget *area, int position)
{
    QList<QAbstractItemView *> shown;
    // Only visible lists that already have rows count, so position 1 means the second such list,
    // not the second list in the widget.
    for (QAbstractItemView *view : area->findChildren<QAbstractItemView *>()) {
        if (view->isVisible() && view->model() && view->model()->rowCount() > 0)
            shown.append(view);
    }
    if (position >= shown.size())
        return;
    QAbstractItemView *view = shown.at(position);
    // The centre of the first row's cell, in viewport coordinates, where the synthetic press and
    // release land.
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers each event synchronously to the viewport, so the view's click
        // handling runs before this function returns.
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
}

struct Step {
    QString name;
    std::function<QWidget *()> open;               // shows the tab; returns the area to look at
    // Null means the step has no follow-up and is judged on what open shows.
    std::function<void(QWidget *)> then = nullptr; // once the area has rows: what a user does next
};

class Tour : public QObject
{
public:
    // Parented to the window, so the tour is destroyed with it if the window goes first.
    Tour(TFormTarsel *window, QString dir, std::function<void()> done)
        : QObject(window), m_window(window), m_dir(std::move(dir)), m_done(std::move(done))
    {
        addSteps();
    }

    void next()
    {
        if (m_steps.isEmpty()) {
            // Flushes the TAB lines before done runs, since done may end the process.
            std::fflush(stdout);
            deleteLater();
            m_done();
            return;
        }
        m_step = m_steps.takeFirst();
        // True when there is no follow-up, so waitFor never calls an empty then.
        m_thenDone = !m_step.then;
        QWidget *area = m_step.open();
        // The clock starts after open, so the time open takes is not counted against the step.
        m_clock.start();
        waitFor(m_step.name, area);
    }

private:
    QWidget *mainSheet(MainTab tab)
    {
        m_window->ShowMainTab(int(tab), true);
        return m_window->pcMain()->widget(int(tab));
    }

    QWidget *leftSheet(LeftTab tab)
    {
        // The pane is shown first because ContentsOf skips hidden views, and a hidden pane would
        // always look empty.
        if (!m_window->LeftPaneVisible())
            m_window->ToggleLeftPane();
        m_window->pcLeft()->setCurrentIndex(int(tab));
        return m_window->pcLeft()->widget(int(tab));
    }

    void addSteps()
    {
        const struct {
            const char *name;
            MainTab tab;
        } mains[] = {{"browse", MainTab::Browse},
                     {"tarselk", MainTab::TarselK},
                     {"live", MainTab::Live},
                     {"vad", MainTab::Vad},
                     {"screens", MainTab::Screens}};
        for (const auto &m : mains) {
            const MainTab tab = m.tab;
            m_steps.append({QString::fromLatin1(m.name), [this, tab] { return mainSheet(tab); }});
        }
        // 股票池: the pool's rows, then a stock's card.
        m_steps.append({QStringLiteral("pool"), [this] { return mainSheet(MainTab::Pool); },
                        [](QWidget *area) { clickFirstRow(area, 0); }});
        // 报告: a stock's reports, then one report.
        m_steps.append({QStringLiteral("reports"), [this] { return mainSheet(MainTab::Reports); },
                        [](QWidget *area) { clickFirstRow(area, 0); }});
        // Relies on the previous step having picked a stock: list 1 is then the second list with
        // rows, which this step clicks.
        m_steps.append({QStringLiteral("report"), [this] {
                            QWidget *sheet = mainSheet(MainTab::Reports);
                            clickFirstRow(sheet, 1);
                            return sheet;
                        }});
        m_steps.append({QStringLiteral("kline"), [this] {
                            QWidget *sheet = mainSheet(MainTab::Kline);
                            // showKline may be unset; the sheet is returned either way and judged
                            // on what it shows.
                            if (Shell().showKline)
                                Shell().showKline(QStringLiteral("600519"));
                            return sheet;
                        }});
        // 数据: each page asked as its query button asks it.
        const struct {
            const char *name;
            int page;
            int trackPage; // the 龙虎榜追踪 page's own page, or -1
            const char *typed;
        } dataPages[] = {
            {"data-seats", 0, -1, nullptr},
            {"data-trades", 1, 0, nullptr},
            {"data-stockrank", 1, 1, nullptr},
            {"data-branchrank", 1, 2, nullptr},
            {"data-blocktrade", 2, -1, nullptr},
            {"data-insider", 3, -1, nullptr},
            {"data-margin", 4, -1, nullptr},
            {"data-branch", 5, -1, "国信证券股份有限公司深圳泰然九路证券营业部"},
        };
        for (const auto &d : dataPages) {
            // A copy, because the lambda outlives dataPages, which goes out of scope when addSteps
            // returns.
            const auto page = d;
            m_steps.append({QString::fromLatin1(page.name),
                            [this, page] {
                                QWidget *sheet = mainSheet(MainTab::Data);
                                // The data page is chosen in the outer page control; tracking
                                // pages then choose their own page in the inner control.
                                QWidget *shown = showPage(sheet, "sPageControl2", 0, page.page);
                                if (page.trackPage >= 0)
                                    shown = showPage(sheet, "sPageControl1", 1, page.trackPage);
                                if (page.typed)
                                    typeInto(shown, QString::fromUtf8(page.typed));
                                // Presses the first visible, enabled button on the page, which
                                // asks the page's query.
                                press(shown);
                                return sheet;
                            },
                            // 融资融劵: one stock's history below the day's list.
                            page.page == 4 ? std::function<void(QWidget *)>(
                                                 [](QWidget *area) { clickFirstRow(area, 0); })
                                           : nullptr});
        }
        // 资金: the rankings, then one stock's pages.
        m_steps.append({QStringLiteral("money"), [this] {
                            QWidget *sheet = mainSheet(MainTab::Money);
                            showPage(sheet, "sPageControl1", 1, 0);
                            // findChild may return null; typeInto and press then do nothing, and
                            // the step is judged on the sheet as it stands.
                            QWidget *bar = sheet->findChild<QWidget *>(QStringLiteral("sPanel1"));
                            typeInto(bar, QStringLiteral("600519"));
                            press(bar, "sButton3");
                            return sheet;
                        }});
        const char *moneyPages[] = {"money-orders", "money-history", "money-snapshot"};
        // Pages 1 to 3 of the money sheet, each showing the stock the money step loaded before
        // them.
        for (int i = 0; i < 3; ++i) {
            const int page = i + 1;
            m_steps.append({QString::fromLatin1(moneyPages[i]), [this, page] {
                                QWidget *sheet = mainSheet(MainTab::Money);
                                showPage(sheet, "sPageControl1", 1, page);
                                return sheet;
                            }});
        }
        m_steps.append({QStringLiteral("search"), [this] {
                            QWidget *sheet = mainSheet(MainTab::Search);
                            if (Shell().searchStock)
                                Shell().searchStock(QStringLiteral("600000"));
                            return sheet;
                        }});
        const struct {
            const char *name;
            LeftTab tab;
        } lefts[] = {{"watch", LeftTab::Watch},
                     {"insider", LeftTab::Insider},
                     {"blog", LeftTab::Blog},
                     {"video", LeftTab::Video}};
        for (const auto &l : lefts) {
            const LeftTab tab = l.tab;
            m_steps.append({QString::fromLatin1(l.name), [this, tab] {
                                QWidget *sheet = leftSheet(tab);
                                // The feed tree holds each feed's newest items under it: open it all
                                // as they arrive.
                                for (int ms : {500, 2000, 4000}) {
                                    QTimer::singleShot(ms, sheet, [sheet] {
                                        for (QTreeView *tree : sheet->findChildren<QTreeView *>())
                                            tree->expandAll();
                                    });
                                }
                                return sheet;
                            }});
        }
    }

    void waitFor(const QString &name, QWidget *area)
    {
        TabContents contents = ContentsOf(area);
        // The follow-up runs once, as soon as any list has rows; the clock restarts so its results
        // get the full settle and fill times.
        if (!m_thenDone && contents.listsWithRows > 0) {
            m_thenDone = true;
            m_step.then(area);
            m_clock.start();
            contents = ContentsOf(area);
        }
        const qint64 waited = m_clock.elapsed();
        // At 1000 ms polling always continues; at 5000 ms it stops once the tab is filled; an
        // unfilled tab is polled until 12000 ms, then captured anyway.
        if (waited < kSettleMs || (!contents.filled() && waited < kFillMs)) {
            QTimer::singleShot(kPollMs, this, [this, name, area] { waitFor(name, area); });
            return;
        }
        QDir().mkpath(m_dir);
        // The whole window is grabbed, not just the area, so the picture shows the tab in place.
        m_window->grab().save(m_dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        // For example "TAB pool lists 2/3 charts 0/0 rows 40 empty QTreeView": lists with rows
        // over lists, charts with points over charts, total rows, then the names of empty ones.
        std::printf("TAB %s lists %d/%d charts %d/%d rows %d%s%s\n", qPrintable(name), contents.listsWithRows,
                    contents.lists, contents.chartsWithPoints, contents.charts, contents.rows,
                    contents.empty.isEmpty() ? "" : " empty ",
                    qPrintable(contents.empty.join(QLatin1Char(','))));
        std::fflush(stdout);
        // The next step starts on a later pass of the event loop rather than by recursion inside
        // this timer.
        QTimer::singleShot(0, this, [this] { next(); });
    }

    TFormTarsel *m_window;
    QString m_dir;
    std::function<void()> m_done;
    QList<Step> m_steps;
    Step m_step;
    // Starts true so that no then runs before the first step is taken.
    bool m_thenDone = true;
    QElapsedTimer m_clock;
};

} // namespace

void MarkDemoWindow(TFormTarsel *window)
{
    auto *mark = new QLabel(QStringLiteral("演示数据"), window);
    mark->setObjectName(QStringLiteral("DemoMark"));
    mark->setToolTip(QStringLiteral("本次运行显示程序自带的录制数据，不连接互联网，也不改动您自己的数据。"));
    mark->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c0392b; padding: 1px 6px; }"));
    // Inserted at position 0 among the permanent widgets, leftmost of them.
    window->statusBar()->insertPermanentWidget(0, mark);
    // The feed tree hangs only the items that arrive while it exists under their feeds: built now,
    // before the first fetch's items reach the window, it shows the demo's feeds with items.
    const int shown = window->pcLeft()->currentIndex();
    // Switching to the Blog tab and straight back builds its page now while leaving the visible
    // tab unchanged.
    window->pcLeft()->setCurrentIndex(int(LeftTab::Blog));
    window->pcLeft()->setCurrentIndex(shown);
}

TabContents ContentsOf(QWidget *area)
{
    TabContents contents;
    for (QAbstractItemView *view : area->findChildren<QAbstractItemView *>()) {
        // Lists only: drop-down lists and the popups of completers are no panel's rows.
        if (!view->isVisible() || !view->model() || view->window() != area->window() ||
            view->inherits("QComboBoxListView") || view->height() < 40)
            continue;
        ++contents.lists;
        // rows counts every row in the tree, while listsWithRows looks only at top-level rows.
        contents.rows += rowsUnder(view->model(), QModelIndex());
        if (view->model()->rowCount() > 0)
            ++contents.listsWithRows;
        else
            contents.empty.append(nameOf(view));
    }
    for (TKlineChart *chart : area->findChildren<TKlineChart *>()) {
        if (!chart->isVisible())
            continue;
        ++contents.charts;
        // Chart widgets of this type count as filled when they hold at least one series.
        if (chart->Series().size() > 0)
            ++contents.chartsWithPoints;
        else
            contents.empty.append(nameOf(chart));
    }
    for (QChartView *view : area->findChildren<QChartView *>()) {
        if (!view->isVisible() || !view->chart())
            continue;
        ++contents.charts;
        // Other chart views count as filled when pointsOf finds at least one point.
        if (pointsOf(view->chart()) > 0)
            ++contents.chartsWithPoints;
        else
            contents.empty.append(nameOf(view));
    }
    return contents;
}

void TourTabs(TFormTarsel *window, const QString &dir, std::function<void()> done)
{
    auto *tour = new Tour(window, dir, std::move(done));
    // The first step is posted to run after the caller returns to the event loop, once the window
    // is up.
    QTimer::singleShot(0, tour, [tour] { tour->next(); });
}
