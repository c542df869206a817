// The 博客 tab: the tree from the store and the favourites folder, search, feed items, clicks, the
// context menu, and the add/edit dialog against the fixture server.
#include "../quotes/modal_catcher.h"
#include "../quotes/quotes_test_support.h"
#include "config.h"
#include "favorites_search.h"
#include "favorites_test_support.h"
#include "form_add.h"
#include "frame_favorites.h"
#include "messages.h"
#include "records.h"
#include "rss_threads.h"
#include "shell.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <functional>

using namespace favorites_test;

namespace
{

// "caption:picture" of the node and its children, "(…)" around children.
QString describe(const QTreeWidgetItem *node)
{
    QString s = QStringLiteral("%1:%2").arg(node->text(0)).arg(TFrameFavorites::Picture(node));
    if (node->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children << describe(node->child(i));
        s += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return s;
}

QTreeWidgetItem *findCaption(QTreeWidget *tree, const QString &caption)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == caption)
            return *it;
    }
    return nullptr;
}

void press(QTreeWidget *tree, QTreeWidgetItem *node, Qt::MouseButton button = Qt::LeftButton)
{
    tree->scrollToItem(node);
    QTest::mousePress(tree->viewport(), button, {}, tree->visualItemRect(node).center());
}

void postItem(QObject *panel, int typeId, const QString &title, const QString &url)
{
    auto item = std::make_unique<TNewsItem>();
    item->TypeID = typeId;
    item->Title = title;
    item->Url = url;
    PostMessage(panel, WM_FAVORITES_UPDATE, 0, std::move(item));
}

// Runs f on the dialog once ShowAddDialog has opened it.
void whenDialogOpens(std::function<void(TFormAdd *)> f)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (auto *dialog = qobject_cast<TFormAdd *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            f(dialog);
        }
    });
    timer->start();
}

QTreeWidgetItem *dialogFolder(TFormAdd *dialog, const QString &caption)
{
    return findCaption(dialog->sTreeView1, caption);
}

// The tree of the tests: folders A (feed 安邦财经, page Financial Times) and B (feed 新浪股票),
// and a favourites folder with 新浪财经.
struct Fixture {
    TreeStore store;
    QTemporaryDir favourites;
    int a = 0, b = 0, feed = 0, page = 0, sina = 0;
    std::unique_ptr<TFrameFavorites> panel;
    QList<TRssItem> started;
    QStringList opened;

    explicit Fixture(const QString &ownBase = QStringLiteral("http://127.0.0.1:9/1/"),
                     const std::function<void(TarselConfig &)> &configure = nullptr)
    {
        a = store.add(QStringLiteral("安邦"), 0, 0);
        b = store.add(QStringLiteral("B组"), 0, 0);
        feed = store.add(QStringLiteral("安邦财经"), a, 1, QStringLiteral("http://feed.test/ab.xml"));
        page = store.add(QStringLiteral("Financial Times"), a, 2, QStringLiteral("http://ft.test/"));
        sina = store.add(QStringLiteral("新浪股票"), b, 1, QStringLiteral("http://sina.test/s.xml"));
        QFile f(favourites.filePath(QStringLiteral("新浪财经.url")));
        if (f.open(QIODevice::WriteOnly))
            f.write("[InternetShortcut]\r\nURL=http://finance.sina.test/\r\n");
        f.close();
        TarselConfig c;
        c.ownServiceBase = ownBase;
        c.favouritesFolder = favourites.path();
        // The browsers of the machine running the tests stay out of the tree.
        c.firefoxBookmarks = c.chromeBookmarks = c.chromiumBookmarks = QStringLiteral("off");
        if (configure)
            configure(c);
        TarselConfig::install(c);
        Shell().navigateHome = [this](const QString &address) { opened << address; };
        panel = std::make_unique<TFrameFavorites>();
        panel->SetFeedStarter([this](std::unique_ptr<TRssItem> item) { started << *item; });
        panel->Init();
        panel->resize(300, 600);
        panel->show();
    }
    ~Fixture() { Shell().navigateHome = nullptr; }
    QTreeWidgetItem *node(const QString &caption) const { return findCaption(panel->sTreeView1, caption); }
};

} // namespace

class TestFavoritesPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buildsBothTrees();
    void noStore();
    void browserBookmarksJoinTheFavourites();
    void feedItemsHangUnderTheirFeed();
    void search_data();
    void search();
    void escClearsResults();
    void pressOpens();
    void menuRule_data();
    void menuRule();
    void deleteFeedRemovesItems();
    void renameFolderInPlace();

    void dialogRefuses_data();
    void dialogRefuses();
    void addFeed();
    void addPage();
    void addWithFeedSelected();
    void editMovesToOtherFolder();
    void cancelWhileChecking();
    void newFolder();
};

void TestFavoritesPanel::buildsBothTrees()
{
    Fixture fx;
    QTreeWidget *tree = fx.panel->sTreeView1;
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(describe(tree->topLevelItem(0)),
             QStringLiteral("博客频道:4(B组:9(新浪股票:5),安邦:9(安邦财经:5,Financial Times:45))"));
    QCOMPARE(describe(tree->topLevelItem(1)), QStringLiteral("IE收藏夹:6(新浪财经:0)"));
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    QVERIFY(tree->topLevelItem(0)->child(0)->isExpanded());
    QVERIFY(!tree->topLevelItem(0)->child(1)->isExpanded());
    QCOMPARE(fx.panel->GetNodeById(fx.feed), fx.node(QStringLiteral("安邦财经")));
    QCOMPARE(fx.panel->GetNodeById(fx.a), fx.node(QStringLiteral("安邦")));
    QCOMPARE(fx.panel->GetNodeById(99999), nullptr);
}

void TestFavoritesPanel::browserBookmarksJoinTheFavourites()
{
    Fixture fx(QStringLiteral("http://127.0.0.1:9/1/"), [](TarselConfig &c) {
        c.firefoxBookmarks = QStringLiteral(TARSEL_FIXTURES_DIR "/favorites/firefox");
        c.chromiumBookmarks = QStringLiteral(TARSEL_FIXTURES_DIR "/favorites/chromium/Default/Bookmarks");
    });
    QTreeWidgetItem *root = fx.panel->sTreeView1->topLevelItem(1);
    QCOMPARE(root->childCount(), 3);
    QCOMPARE(root->child(1)->text(0), QStringLiteral("Firefox 书签"));
    QCOMPARE(root->child(2)->text(0), QStringLiteral("Chromium 书签"));
    QCOMPARE(
        describe(root->child(2)),
        QStringLiteral(
            "Chromium "
            "书签:9(书签栏:9(东方财富:0,交易所:9(上交所:0,https://www.szse.cn/:0)),其他书签:9(和讯:0))"));
    // A bookmark opens like any favourite (its folders are collapsed, so it is expanded into view).
    QTreeWidgetItem *sse = fx.node(QStringLiteral("上交所"));
    QVERIFY(sse);
    for (QTreeWidgetItem *up = sse->parent(); up; up = up->parent())
        up->setExpanded(true);
    press(fx.panel->sTreeView1, sse);
    QCOMPARE(fx.opened.value(fx.opened.size() - 1), QStringLiteral("https://www.sse.com.cn/"));
}

void TestFavoritesPanel::noStore()
{
    TMyDm *saved = MyDm;
    MyDm = nullptr;
    TFrameFavorites panel;
    panel.Init();
    QCOMPARE(panel.sTreeView1->topLevelItemCount(), 2);
    QCOMPARE(panel.BlogRoot()->childCount(), 0);
    panel.sEdit1->setText(QStringLiteral("abc"));
    QCOMPARE(panel.sTreeView2->topLevelItem(0)->childCount(), 0);
    MyDm = saved;
}

void TestFavoritesPanel::feedItemsHangUnderTheirFeed()
{
    Fixture fx;
    postItem(fx.panel.get(), fx.feed, QStringLiteral("第一条"), QStringLiteral("http://feed.test/1"));
    postItem(fx.panel.get(), fx.feed, QStringLiteral("第二条"), QStringLiteral("http://feed.test/2"));
    postItem(fx.panel.get(), 99999, QStringLiteral("无主"), QStringLiteral("http://gone.test/"));
    PostMessage(fx.panel.get(), WM_FAVORITES_UPDATE, 0); // no record
    QTRY_COMPARE(fx.node(QStringLiteral("安邦财经"))->childCount(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(describe(fx.node(QStringLiteral("安邦财经"))), QStringLiteral("安邦财经:5(第一条:0,第二条:0)"));
    QCOMPARE(fx.node(QStringLiteral("无主")), nullptr);
    // A feed item opens its own address.
    press(fx.panel->sTreeView1, fx.node(QStringLiteral("第二条")));
    QCOMPARE(fx.opened, QStringList{QStringLiteral("http://feed.test/2")});
}

void TestFavoritesPanel::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("results");

    QTest::newRow("initials") << "ABC"
                              << "安邦财经:5";
    QTest::newRow("initials, lower case") << "abc"
                                          << "安邦财经:5";
    QTest::newRow("folders never") << "安邦"
                                   << "安邦财经:5";
    QTest::newRow("feed items and favourites") << " cj "
                                               << "安邦财经:5,财经日报:0,新浪财经:0";
    QTest::newRow("Latin, any case") << "cial ti"
                                     << "Financial Times:45";
    QTest::newRow("nothing") << "zzz"
                             << "";
}

void TestFavoritesPanel::search()
{
    QFETCH(QString, typed);
    QFETCH(QString, results);
    Fixture fx;
    postItem(fx.panel.get(), fx.feed, QStringLiteral("财经日报"), QStringLiteral("http://feed.test/cj"));
    QTRY_COMPARE(fx.node(QStringLiteral("安邦财经"))->childCount(), 1);
    fx.panel->sEdit1->setText(typed);
    QVERIFY(fx.panel->SearchShown());
    QTreeWidgetItem *root = fx.panel->sTreeView2->topLevelItem(0);
    QCOMPARE(fx.panel->sTreeView2->topLevelItemCount(), 1);
    QCOMPARE(root->text(0), QStringLiteral("查询结果"));
    QCOMPARE(TFrameFavorites::Picture(root), int(kPictureResults));
    QStringList got;
    for (int i = 0; i < root->childCount(); ++i)
        got << describe(root->child(i));
    QCOMPARE(got.join(QLatin1Char(',')), results);
}

void TestFavoritesPanel::escClearsResults()
{
    Fixture fx;
    fx.panel->sEdit1->setText(QStringLiteral("abc"));
    QVERIFY(fx.panel->SearchShown());
    // A copy acts as its node: the feed is fetched and its page opened.
    QTreeWidgetItem *copy = fx.panel->sTreeView2->topLevelItem(0)->child(0);
    press(fx.panel->sTreeView2, copy);
    QCOMPARE(fx.started.size(), 1);
    QCOMPARE(fx.started.first().Id, fx.feed);
    QTest::keyClick(fx.panel->sEdit1, Qt::Key_Escape);
    QVERIFY(!fx.panel->SearchShown());
    QCOMPARE(fx.panel->sTreeView2->topLevelItemCount(), 0);
    QCOMPARE(fx.panel->sEdit1->text(), QStringLiteral("abc"));
    fx.panel->sEdit1->setText(QStringLiteral("ab"));
    QVERIFY(fx.panel->SearchShown());
    fx.panel->sEdit1->setText(QStringLiteral("  "));
    QVERIFY(!fx.panel->SearchShown());
}

void TestFavoritesPanel::pressOpens()
{
    Fixture fx;
    QTreeWidget *tree = fx.panel->sTreeView1;
    const QString base = QStringLiteral("http://127.0.0.1:9/1/Rss.aspx?Url=");

    press(tree, fx.node(QStringLiteral("安邦")));
    QVERIFY(fx.node(QStringLiteral("安邦"))->isExpanded()); // toggled open, nothing opened
    QVERIFY(fx.opened.isEmpty());

    press(tree, fx.node(QStringLiteral("安邦财经")));
    QCOMPARE(fx.opened.last(), base + QStringLiteral("http://feed.test/ab.xml"));
    QCOMPARE(fx.started.size(), 1);
    QCOMPARE(fx.started.first().Url.text(), QStringLiteral("http://feed.test/ab.xml"));
    QCOMPARE(fx.started.first().Name.text(), QStringLiteral("安邦财经"));
    QCOMPARE(fx.started.first().Id, fx.feed);

    press(tree, fx.node(QStringLiteral("Financial Times")));
    QCOMPARE(fx.opened.last(), base + QStringLiteral("http://ft.test/"));
    QCOMPARE(fx.started.size(), 1); // a page is not fetched

    press(tree, fx.node(QStringLiteral("新浪财经")));
    QCOMPARE(fx.opened.last(), QStringLiteral("http://finance.sina.test/"));

    // The right button only selects.
    const int before = fx.opened.size();
    press(tree, fx.node(QStringLiteral("新浪股票")), Qt::RightButton);
    QCOMPARE(tree->currentItem(), fx.node(QStringLiteral("新浪股票")));
    QCOMPARE(fx.opened.size(), before);
}

void TestFavoritesPanel::menuRule_data()
{
    QTest::addColumn<QString>("caption"); // empty: nothing selected
    QTest::addColumn<bool>("enabled");

    QTest::newRow("nothing") << "" << false;
    QTest::newRow("root") << "博客频道" << false;
    QTest::newRow("folder") << "安邦" << true;
    QTest::newRow("feed") << "安邦财经" << true;
    QTest::newRow("page") << "Financial Times" << true;
    QTest::newRow("favourites root") << "IE收藏夹" << false;
    QTest::newRow("favourite") << "新浪财经" << false;
}

void TestFavoritesPanel::menuRule()
{
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    Fixture fx;
    fx.panel->sTreeView1->setCurrentItem(caption.isEmpty() ? nullptr : fx.node(caption));
    fx.panel->UpdateMenu();
    QCOMPARE(fx.panel->N2->isEnabled(), enabled);
    QCOMPARE(fx.panel->N3->isEnabled(), enabled);
}

void TestFavoritesPanel::deleteFeedRemovesItems()
{
    Fixture fx;
    fx.store.addItem(fx.feed, QStringLiteral("http://feed.test/1"));
    fx.store.addItem(fx.sina, QStringLiteral("http://sina.test/1"));
    ModalCatcher catcher;
    fx.panel->sTreeView1->setCurrentItem(fx.node(QStringLiteral("安邦财经")));
    fx.panel->N3->trigger();
    QCOMPARE(catcher.texts(), QStringList{QStringLiteral("确认删除选择的项吗?")});
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Question);
    QCOMPARE(fx.node(QStringLiteral("安邦财经")), nullptr);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM Rss WHERE TypeID=?"), {fx.feed}), 0);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM Rss")), 1);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type] WHERE ID=?"), {fx.feed}), 0);

    // A folder goes with everything under it.
    fx.panel->sTreeView1->setCurrentItem(fx.node(QStringLiteral("B组")));
    fx.panel->N3->trigger();
    QCOMPARE(fx.node(QStringLiteral("新浪股票")), nullptr);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM Rss")), 0);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type] WHERE ID=?"), {fx.sina}), 0);
}

void TestFavoritesPanel::renameFolderInPlace()
{
    Fixture fx;
    QTreeWidget *tree = fx.panel->sTreeView1;
    tree->setCurrentItem(fx.node(QStringLiteral("B组")));
    fx.panel->N2->trigger();
    auto *editor = tree->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("O'Neil 组"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(fx.node(QStringLiteral("O'Neil 组")));
    // The tree shows the text at once; the store is written when the editor has closed.
    QTRY_COMPARE(fx.store.dm().GetFieldValue(QStringLiteral("SELECT [Name] FROM [Type] WHERE ID=?"), {fx.b}),
                 QStringLiteral("O'Neil 组"));
    QVERIFY(!(fx.node(QStringLiteral("O'Neil 组"))->flags() & Qt::ItemIsEditable));
}

void TestFavoritesPanel::dialogRefuses_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");

    QTest::newRow("blank title") << "  "
                                 << "http://x.test/"
                                 << "安邦"
                                 << "标题或地址不能为空!";
    QTest::newRow("no address") << "x"
                                << ""
                                << "安邦"
                                << "标题或地址不能为空!";
    QTest::newRow("root") << "x"
                          << "http://x.test/"
                          << ""
                          << "请选择子目录,不能存放在根目录!";
}

void TestFavoritesPanel::dialogRefuses()
{
    QFETCH(QString, title);
    QFETCH(QString, address);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    Fixture fx;
    TFormAdd dialog(fx.panel.get());
    dialog.CopyFolders(fx.panel->BlogRoot());
    dialog.SetSelectNode(folder.isEmpty() ? nullptr : fx.node(folder), false);
    dialog.show();
    dialog.sEdit1->setText(title);
    dialog.sEdit2->setText(address);
    ModalCatcher catcher;
    dialog.sButton1Click();
    QCOMPARE(catcher.texts(), QStringList{message});
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.Checking());
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type]")), 5);
}

void TestFavoritesPanel::addFeed()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    srv.route("/feed.xml", quotes_test::fixtureReply(QStringLiteral("favorites/feed.xml")));
    Fixture fx;
    fx.panel->SetFeedStarter(nullptr);
    fx.panel->SetFeedStarter([&fx](std::unique_ptr<TRssItem> item) {
        fx.started << *item;
        StartOneShot<TRssThread>(std::move(item), nullptr);
    });
    const QString address = srv.baseUrl() + "/feed.xml";
    whenDialogOpens([&](TFormAdd *dialog) {
        QCOMPARE(dialog->sTreeView1->currentItem(), dialogFolder(dialog, QStringLiteral("B组")));
        dialog->sEdit1->setText(QStringLiteral(" Tom's 财经 "));
        dialog->sEdit2->setText(address);
        dialog->sButton1Click();
        QVERIFY(dialog->Checking());
    });
    fx.panel->ShowAddDialog(fx.node(QStringLiteral("B组")), false);
    QTreeWidgetItem *added = fx.node(QStringLiteral("Tom's 财经"));
    QVERIFY(added);
    QCOMPARE(TFrameFavorites::Picture(added), int(kPictureFeed));
    QCOMPARE(added->parent(), fx.node(QStringLiteral("B组")));
    const int id = TFrameFavorites::NodeId(added);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT IsRss FROM [Type] WHERE ID=? AND ParentID=?"), {id, fx.b}),
             1);
    QCOMPARE(fx.started.size(), 1);
    QCOMPARE(fx.started.first().Id, id);
    // Its items arrive under it.
    QTRY_COMPARE(added->childCount(), 2);
    QCOMPARE(describe(added), QStringLiteral("Tom's 财经:5(第一条:0,第二条:0)"));
}

void TestFavoritesPanel::addPage()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    srv.route("/page.html", quotes_test::fixtureReply(QStringLiteral("favorites/page.html")));
    Fixture fx;
    whenDialogOpens([&](TFormAdd *dialog) {
        dialog->sEdit1->setText(QStringLiteral("首页"));
        dialog->sEdit2->setText(srv.baseUrl() + "/page.html");
        dialog->sButton1Click();
    });
    fx.panel->ShowAddDialog(fx.node(QStringLiteral("安邦")), false);
    QTreeWidgetItem *added = fx.node(QStringLiteral("首页"));
    QVERIFY(added);
    QCOMPARE(TFrameFavorites::Picture(added), int(kPicturePage));
    QCOMPARE(fx.store.count(QStringLiteral("SELECT IsRss FROM [Type] WHERE ID=?"),
                            {TFrameFavorites::NodeId(added)}),
             2);
    QVERIFY(fx.started.isEmpty());
}

void TestFavoritesPanel::addWithFeedSelected()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    Fixture fx; // the address is not fetched (404): stored as a page
    whenDialogOpens([&](TFormAdd *dialog) {
        QCOMPARE(dialog->sTreeView1->currentItem(), dialogFolder(dialog, QStringLiteral("安邦")));
        QVERIFY(dialog->sEdit1->text().isEmpty());
        QCOMPARE(dialog->FNode, nullptr);
        dialog->sEdit1->setText(QStringLiteral("新条目"));
        dialog->sEdit2->setText(srv.baseUrl() + "/none");
        dialog->sButton1Click();
    });
    fx.panel->ShowAddDialog(fx.node(QStringLiteral("安邦财经")), false);
    QVERIFY(fx.node(QStringLiteral("新条目")));
    QVERIFY(fx.node(QStringLiteral("安邦财经")));
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type] WHERE ID=? AND [Name]='安邦财经' AND "
                                           "Url='http://feed.test/ab.xml'"),
                            {fx.feed}),
             1);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type]")), 6);
}

void TestFavoritesPanel::editMovesToOtherFolder()
{
    Fixture fx;
    whenDialogOpens([&](TFormAdd *dialog) {
        QCOMPARE(dialog->sEdit1->text(), QStringLiteral("安邦财经"));
        QCOMPARE(dialog->sEdit2->text(), QStringLiteral("http://feed.test/ab.xml"));
        QCOMPARE(dialog->sTreeView1->currentItem(), dialogFolder(dialog, QStringLiteral("安邦")));
        dialog->sTreeView1->setCurrentItem(dialogFolder(dialog, QStringLiteral("B组")));
        dialog->sEdit1->setText(QStringLiteral("改名"));
        dialog->sEdit2->setText(QStringLiteral("http://feed.test/new.xml"));
        dialog->sButton1Click();
    });
    fx.panel->sTreeView1->setCurrentItem(fx.node(QStringLiteral("安邦财经")));
    fx.panel->N2->trigger();
    QCOMPARE(describe(fx.node(QStringLiteral("B组"))), QStringLiteral("B组:9(新浪股票:5,改名:5)"));
    QCOMPARE(fx.panel->sTreeView1->currentItem(), fx.node(QStringLiteral("改名")));
    QCOMPARE(fx.store.count(QStringLiteral("SELECT ParentID FROM [Type] WHERE ID=? AND Url=? AND IsRss=1"),
                            {fx.feed, QStringLiteral("http://feed.test/new.xml")}),
             fx.b);
}

void TestFavoritesPanel::cancelWhileChecking()
{
    FixtureServer srv;
    FixtureReply stall;
    stall.stall = true;
    srv.route("/slow.xml", stall);
    QVERIFY(srv.start());
    Fixture fx;
    bool wasChecking = false;
    whenDialogOpens([&](TFormAdd *dialog) {
        dialog->sEdit1->setText(QStringLiteral("慢"));
        dialog->sEdit2->setText(srv.baseUrl() + "/slow.xml");
        dialog->sButton1Click();
        wasChecking = dialog->Checking() && !dialog->sButton1->isEnabled() && dialog->sButton2->isEnabled();
        QTimer::singleShot(100, dialog->sButton2, &QPushButton::click);
    });
    QElapsedTimer clock;
    clock.start();
    fx.panel->ShowAddDialog(fx.node(QStringLiteral("安邦")), false);
    QVERIFY(wasChecking);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(fx.node(QStringLiteral("慢")), nullptr);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type]")), 5);
}

void TestFavoritesPanel::newFolder()
{
    Fixture fx;
    whenDialogOpens([&](TFormAdd *dialog) {
        dialog->sButton3Click();
        auto *editor = dialog->sTreeView1->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("子目录"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(dialogFolder(dialog, QStringLiteral("子目录")));
        QTRY_VERIFY(findCaption(fx.panel->sTreeView1, QStringLiteral("子目录")));
        dialog->reject();
    });
    fx.panel->ShowAddDialog(fx.node(QStringLiteral("安邦")), false);
    QTreeWidgetItem *folder = fx.node(QStringLiteral("子目录"));
    QVERIFY(folder);
    QCOMPARE(folder->parent(), fx.node(QStringLiteral("安邦")));
    QCOMPARE(TFrameFavorites::Picture(folder), int(kPictureFolder));
    QCOMPARE(fx.store.count(QStringLiteral("SELECT ParentID FROM [Type] WHERE [Name]='子目录' AND IsRss=0")),
             fx.a);
}

QTEST_MAIN(TestFavoritesPanel)
#include "test_favorites_panel.moc"
