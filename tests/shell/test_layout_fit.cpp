// Every tab, sub-page and dialog of the real window, opened as a user would at one window size
// (FIT_WINDOW: "design" is 1008 x 730, "maximised" fills the screen the platform was given), with
// the replies of tests/fixtures: no text may be cut, no sort mark may contradict its rows and no
// selected row may become unreadable. FIT_SHOTS names a folder for pictures of 资金, 数据 and 软件设置.
#include "alert_book.h"
#include "alert_dialogs.h"
#include "all_panels.h"
#include "bbd_panel.h"
#include "data_panel.h"
#include "ddx_panels.h"
#include "eye_panel.h"
#include "fit_check.h"
#include "fit_replies.h"
#include "fixture_server.h"
#include "flat_tabs.h"
#include "form_income.h"
#include "form_msg.h"
#include "frame_favorites.h"
#include "frame_stock.h"
#include "kline_panel.h"
#include "main_window.h"
#include "news_panels.h"
#include "pool_panel.h"
#include "quotes_panels.h"
#include "report_panel.h"
#include "search_panel.h"
#include "shell.h"
#include "source_health.h"
#include "store.h"
#include "video_panel.h"
#include "web_panels.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace
{

// Long enough for a panel's first replies from the local server to be shown.
constexpr int kPanelSettleMs = 400;
constexpr int kSwitchSettleMs = 120;

// What switches the lists of a page: tab bars, rows of flat tabs and groups of exclusive buttons.
struct Switcher {
    // Holds a QTabBar, a TFlatTabs or a QButtonGroup. Each method tries the first two with
    // qobject_cast and otherwise casts to QButtonGroup, so no other kind of object may be stored
    // here.
    QObject *object;
    // For a group, this counts all of its buttons. switchersIn only admits groups whose buttons
    // are all visible, so that count is what the user sees.
    int count() const
    {
        if (auto *bar = qobject_cast<QTabBar *>(object))
            return bar->count();
        if (auto *flat = qobject_cast<TFlatTabs *>(object))
            return flat->count();
        return int(static_cast<QButtonGroup *>(object)->buttons().size());
    }
    // For a group with no checked button, indexOf(nullptr) finds nothing and this returns -1,
    // which walk treats as "nothing to restore".
    int current() const
    {
        if (auto *bar = qobject_cast<QTabBar *>(object))
            return bar->currentIndex();
        if (auto *flat = qobject_cast<TFlatTabs *>(object))
            return flat->currentIndex();
        const auto *group = static_cast<QButtonGroup *>(object);
        return int(group->buttons().indexOf(group->checkedButton()));
    }
    // Gives the text appended to the place name for state i in the log and the fault lines.
    QString caption(int i) const
    {
        if (auto *bar = qobject_cast<QTabBar *>(object))
            return bar->tabText(i);
        if (auto *flat = qobject_cast<TFlatTabs *>(object))
            return flat->tabText(i);
        return static_cast<QButtonGroup *>(object)->buttons().value(i)->text();
    }
    // A button is clicked rather than just checked, so its handlers run as they would for a user.
    // An index with no button yields a null value and does nothing.
    void activate(int i) const
    {
        if (auto *bar = qobject_cast<QTabBar *>(object))
            bar->setCurrentIndex(i);
        else if (auto *flat = qobject_cast<TFlatTabs *>(object))
            flat->setCurrentIndex(i);
        else if (QAbstractButton *b = static_cast<QButtonGroup *>(object)->buttons().value(i))
            b->click();
    }
};

// A group qualifies only if it is exclusive, has at least two buttons, and every button is both
// visible and checkable. For example, an exclusive group of three toggles with one hidden is
// refused.
bool visibleGroup(const QButtonGroup *group)
{
    if (!group->exclusive() || group->buttons().size() < 2)
        return false;
    // Toggles only: a group of plain buttons runs actions (清空 empties the choices), it switches nothing.
    for (const QAbstractButton *b : group->buttons())
        if (!b->isVisible() || !b->isCheckable())
            return false;
    return true;
}

// Searches the whole subtree of scope, not only its direct children, in the order tab bars, flat
// tabs, then groups. Bars and flat tabs need more than one entry, and anything in skip is left
// out. The list is taken once per call, so switchers that appear only after an activation are
// found by the recursive walk.
QList<Switcher> switchersIn(QWidget *scope, const QSet<QObject *> &skip)
{
    QList<Switcher> found;
    for (QTabBar *bar : scope->findChildren<QTabBar *>())
        if (bar->isVisible() && bar->count() > 1 && !skip.contains(bar))
            found.append({bar});
    for (TFlatTabs *flat : scope->findChildren<TFlatTabs *>())
        if (flat->isVisible() && flat->count() > 1 && !skip.contains(flat))
            found.append({flat});
    for (QButtonGroup *group : scope->findChildren<QButtonGroup *>())
        if (visibleGroup(group) && !skip.contains(group))
            found.append({group});
    return found;
}

} // namespace

// A single case opens the whole window and collects every fault rather than stopping at the first,
// so one run lists them all.
class TestLayoutFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyTabAndDialogFits();
    void cleanupTestCase();

private:
    void look(QWidget *scope, const QString &where);
    void walk(QWidget *scope, const QString &where, int depth);
    void lookAtDialog(QWidget *dialog, const QString &where);
    void shoot(QWidget *w, const QString &name);

    // Temporary folder that holds User.db and the XDG data folder for the run.
    QTemporaryDir m_dir;
    // Started in initTestCase and given the fixture replies by ServeFitReplies before any window
    // exists.
    FixtureServer m_srv;
    TMyDm m_dm;
    std::unique_ptr<TFormTarsel> m_window;
    // Switchers already walked, shared across all pages and dialogs, so one reached again from an
    // enclosing scope is not walked twice. It is seeded with the two main tab bars, which the test
    // drives itself.
    QSet<QObject *> m_seen;
    // Each entry is a fault line prefixed with "[place] ". A fault whose text already ends an
    // earlier entry is not added again.
    QStringList m_faults;
    QStringList m_places; // every state looked at, for the log
};

// Order matters here: the data folder, style and font are set before any widget exists. The server
// is filled and the store is published through MyDm before the panels are registered and the
// window is built.
void TestLayoutFit::initTestCase()
{
    // Points the data folder into the temporary directory before anything reads it.
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toLocal8Bit());
    // As the program starts: its style and its font.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), font.family()});
    font.setPixelSize(14);
    QApplication::setFont(font);

    QVERIFY(m_srv.start());
    ServeFitReplies(m_srv);
    QString error;
    // Opens a fresh database file in the temporary folder; on failure its error text becomes the
    // message.
    QVERIFY2(m_dm.Open(m_dir.filePath("User.db"), "tsl", &error), qPrintable(error));
    // Global store pointer used by the program's code. It stays set until cleanupTestCase has
    // destroyed the window.
    MyDm = &m_dm;
    // Two watched stocks besides the delivered rows, whose quotes colour their rows.
    for (const char *code : {"0600000", "1000001"})
        QVERIFY(m_dm.ExecuteSql(QStringLiteral("INSERT INTO Stock (Code, Url) VALUES (?, '')"),
                                {QString::fromLatin1(code)}));

    RegisterAllPanels();
}

void TestLayoutFit::cleanupTestCase()
{
    // The window is destroyed while MyDm still points at the open store; only then is the pointer
    // cleared.
    m_window.reset();
    MyDm = nullptr;
}

// Runs the text, sort-mark and selection checks on scope as it stands now, and records the place
// in m_places.
void TestLayoutFit::look(QWidget *scope, const QString &where)
{
    m_places.append(where);
    QList<FitFault> faults = TextFitFaults(scope);
    faults += SortMarkFaults(scope);
    faults += SelectionContrastFaults(scope);
    for (const FitFault &f : faults) {
        const QString line = f.line();
        bool known = false;
        // Duplicates are detected by suffix. A fault already recorded under another place, such as
        // the same label seen from "资金" and from "资金 › 日", is kept once under the first place that
        // showed it.
        for (const QString &seen : m_faults)
            known = known || seen.endsWith(line);
        if (!known)
            m_faults.append(QStringLiteral("[%1] ").arg(where) + line);
    }
}

// Looks at the scope as it is, then at every state of each switcher in it, and of the switchers
// those states show.
void TestLayoutFit::walk(QWidget *scope, const QString &where, int depth)
{
    look(scope, where);
    // A scope reached through four nested switches is still looked at, but it is not searched
    // further. This bounds the number of states visited.
    if (depth > 3)
        return;
    // m_seen is passed as skip and is checked again below, because a recursive call can walk a
    // switcher from this list before the loop reaches it.
    for (const Switcher &s : switchersIn(scope, m_seen)) {
        if (m_seen.contains(s.object))
            continue;
        m_seen.insert(s.object);
        // The state shown on arrival was covered by the look above, so it is skipped and restored
        // at the end. With was = -1 every state is visited and nothing is restored.
        const int was = s.current();
        for (int i = 0; i < s.count(); ++i) {
            if (i == was)
                continue;
            s.activate(i);
            QTest::qWait(kSwitchSettleMs);
            // The whole scope is walked again, not just the new page, so switchers that exist only
            // in this state are found too.
            walk(scope, where + QStringLiteral(" › ") + s.caption(i), depth + 1);
        }
        if (was >= 0) {
            s.activate(was);
            QTest::qWait(kSwitchSettleMs);
        }
    }
}

// Waits until the dialog is exposed and has settled, then walks it from depth 0 under its own
// place name.
void TestLayoutFit::lookAtDialog(QWidget *dialog, const QString &where)
{
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(kSwitchSettleMs);
    walk(dialog, where, 0);
}

// Does nothing unless FIT_SHOTS is set. Otherwise it saves the widget's picture as name.png in
// that folder, and a failed save fails the test.
void TestLayoutFit::shoot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("FIT_SHOTS");
    if (!folder.isEmpty())
        QVERIFY(w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void TestLayoutFit::everyTabAndDialogFits()
{
    m_window = std::make_unique<TFormTarsel>();
    // An empty exit action replaces the window's own, so any close during the test ends with no
    // further step.
    m_window->setExitAction([] {});
    // Any value other than "maximised", including an unset variable, gives the fixed 1008 x 730
    // size.
    const QString size = qEnvironmentVariable("FIT_WINDOW", QStringLiteral("design"));
    if (size == QLatin1String("maximised")) {
        m_window->showMaximized();
        QTRY_VERIFY(m_window->isMaximized());
        const QRect screen = m_window->screen()->availableGeometry();
        // Allows up to 8 pixels less than the screen's available width; the message reports both
        // widths.
        QTRY_VERIFY2(
            m_window->frameGeometry().width() >= screen.width() - 8,
            qPrintable(QStringLiteral("window %1 on screen %2").arg(m_window->width()).arg(screen.width())));
    } else {
        m_window->resize(1008, 730);
        m_window->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    // The device pixel ratio goes into picture names, e.g. "money-2x" on a screen scaled by 2.
    const QString scale = QString::number(m_window->devicePixelRatioF());

    QTabWidget *main = m_window->pcMain();
    QTabWidget *left = m_window->pcLeft();
    // The test switches these two bars one page at a time itself, so walk must never switch them.
    m_seen << main->tabBar() << left->tabBar();
    for (int i = 0; i < left->count(); ++i) {
        left->setCurrentIndex(i);
        QTest::qWait(kPanelSettleMs);
        // On the watch list, the test polls until at least one row has column 1 in red and one in
        // green. Selection contrast is therefore checked on quote-coloured rows.
        if (i == int(LeftTab::Watch)) {
            // Selected red and green rows are among what is looked at.
            QVERIFY(FrameStock);
            auto coloured = [](const QColor &colour) {
                const QTreeWidget *rows = FrameStock->sListView2;
                for (int r = 0; r < rows->topLevelItemCount(); ++r)
                    if (rows->topLevelItem(r)->foreground(1).color() == colour)
                        return true;
                return false;
            };
            QTRY_VERIFY(coloured(QColor(0xFF, 0x00, 0x00)) && coloured(QColor(0x00, 0x80, 0x00)));
        }
        walk(left->currentWidget(), QStringLiteral("左 ") + left->tabText(i), 0);
    }
    // The watch list stays on the left while the main pages are walked.
    left->setCurrentIndex(int(LeftTab::Watch));
    // Walks pages from Browse up to, but not including, More. Index 0 is not walked.
    for (int i = int(MainTab::Browse); i < int(MainTab::More); ++i) {
        main->setCurrentIndex(i);
        QTest::qWait(kPanelSettleMs);
        if (i == int(MainTab::Money))
            shoot(m_window.get(), QStringLiteral("money-%1x").arg(scale));
        if (i == int(MainTab::Data))
            shoot(m_window.get(), QStringLiteral("data-%1x").arg(scale));
        // The whole window is walked, but switchers already seen in the left pane are skipped
        // through m_seen.
        walk(m_window.get(), main->tabText(i), 0);
    }

    // The dialogs of the 更多 menu, as its items open them.
    const QList<QPair<const char *, const char *>> items = {
        {"N12", "TFormOption"}, {"NSourceHealth", "TFormSourceHealth"}, {"N19", "TFormTopView"}};
    // Each menu item is found by object name in the More menu and triggered. The visible top-level
    // window of the named class is then awaited.
    for (const auto &[action, cls] : items) {
        QAction *a = m_window->pmOther()->findChild<QAction *>(QLatin1String(action));
        QVERIFY2(a, action);
        a->trigger();
        QWidget *dialog = nullptr;
        // QTRY_VERIFY reruns the lambda until it returns a visible window of that class or times
        // out. The assignment leaves the last result in dialog.
        QTRY_VERIFY(dialog = [cls = cls] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits(cls))
                    return w;
            return static_cast<QWidget *>(nullptr);
        }());
        lookAtDialog(dialog, a->text());
        if (QLatin1String(cls) == QLatin1String("TFormOption"))
            shoot(dialog, QStringLiteral("options-%1x").arg(scale));
        // Closed before the next item, so the next search finds only the new dialog.
        dialog->close();
    }

    // Dialogs that run their own loop: looked at while they are up.
    {
        // These dialogs block inside their own event loop. A 20 ms timer finds the active modal
        // dialog from inside that loop, walks it and rejects it, which lets the call below return.
        QTimer catcher;
        catcher.setInterval(20);
        connect(&catcher, &QTimer::timeout, this, [this, &catcher] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            catcher.stop(); // not again while this one is looked at
            lookAtDialog(d, d->windowTitle());
            d->reject();
            // Restarted for the next modal dialog, e.g. the favorites dialog opened after the
            // profit calculator returns.
            catcher.start();
        });
        catcher.start();
        ShowProfitCalculator(QStringLiteral("0600519"), m_window.get());
        QVERIFY(FrameFavorites);
        FrameFavorites->ShowAddDialog(nullptr, false);
    }
    {
        // The alert dialogs are shown without a modal loop and use storage held in memory; all of
        // them end with this block.
        MemoryAlertStorage storage;
        AlertBook book(storage);
        TFormAlert alert(book, QStringLiteral("0600519"), QStringLiteral("贵州茅台"), 1688.5, m_window.get());
        alert.show();
        lookAtDialog(&alert, alert.windowTitle());
        TFormAlertList list(
            book, [](const QString &) { return QStringLiteral("贵州茅台"); }, m_window.get());
        list.show();
        lookAtDialog(&list, list.windowTitle());
    }
    // The popup window is found among the top-level windows by class, looked at, and then
    // destroyed.
    ShowPopupMessage(QStringLiteral("<p>新消息</p>"));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("TFormMsg"))
            lookAtDialog(w, QStringLiteral("消息"));
    DestroyPopupWindow();

    qInfo().noquote() << m_places.size() << "states looked at:" << m_places.join(QStringLiteral(" | "));
    for (const QString &f : std::as_const(m_faults))
        qInfo().noquote() << f;
    // Fails once at the end with the number of faults; the fault lines themselves are printed just
    // above.
    QVERIFY2(m_faults.isEmpty(), qPrintable(QStringLiteral("%1 places, listed above").arg(m_faults.size())));
}

QTEST_MAIN(TestLayoutFit)
#include "test_layout_fit.moc"
