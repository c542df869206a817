// The 博客 tab: the tree from the store and the favourites folder, search, feed items, clicks and
// the context menu.
#include "favorites_panel_support.h"
#include "feed_check.h"

using namespace favorites_test;

class TestFavoritesPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buildsBothTrees();
    void noStore();
    void browserBookmarksJoinTheFavourites();
    void feedItemsHangUnderTheirFeed();
    void feedsThatAnswerNoFeedAreMarked();
    void search_data();
    void search();
    void escClearsResults();
    void pressOpens();
    void menuRule_data();
    void menuRule();
    void deleteFeedRemovesItems();
    void renameFolderInPlace();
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

    // A feed shows no more items than the store keeps of it.
    TarselConfig c = TarselConfig::current();
    c.feedItemsKept = 2;
    TarselConfig::install(c);
    postItem(fx.panel.get(), fx.feed, QStringLiteral("第三条"), QStringLiteral("http://feed.test/3"));
    QTRY_COMPARE(describe(fx.node(QStringLiteral("安邦财经"))),
                 QStringLiteral("安邦财经:5(第二条:0,第三条:0)"));
}

void TestFavoritesPanel::feedsThatAnswerNoFeedAreMarked()
{
    ClearFeedChecks();
    // 新浪股票 was fetched before the tree was built, and answered a web page.
    Fixture fx(QStringLiteral("http://127.0.0.1:9/1/"), [](TarselConfig &) {
        const int id = MyDm->GetFieldValue(QStringLiteral("SELECT ID FROM [Type] WHERE [Name]=?"),
                                           {QStringLiteral("新浪股票")})
                           .toInt();
        NoteFeedCheck(id, FeedCheck::Page);
    });
    const auto marked = [&fx](const QString &caption) {
        const QTreeWidgetItem *n = fx.node(caption);
        return n && n->font(0).italic() && !n->toolTip(0).isEmpty();
    };
    QVERIFY(marked(QStringLiteral("新浪股票")));
    QCOMPARE(fx.node(QStringLiteral("新浪股票"))->toolTip(0), FeedCheckNote(FeedCheck::Page));
    QVERIFY(!marked(QStringLiteral("安邦财经")));

    const auto post = [&fx](int id, FeedCheck result) {
        auto mark = std::make_unique<TFeedCheckMark>();
        mark->FeedId = id;
        mark->Result = result;
        PostMessage(fx.panel.get(), WM_FAVORITES_UPDATE, 1, std::move(mark));
    };
    post(fx.feed, FeedCheck::Unchecked);
    QTRY_VERIFY(marked(QStringLiteral("安邦财经")));
    QCOMPARE(fx.node(QStringLiteral("安邦财经"))->toolTip(0), FeedCheckNote(FeedCheck::Unchecked));
    post(fx.sina, FeedCheck::Feed);
    QTRY_VERIFY(!marked(QStringLiteral("新浪股票")));
    // The caption stays the feed's name (it is what a fetch and a rename use); a page node and a
    // folder are never marked.
    QCOMPARE(fx.node(QStringLiteral("新浪股票"))->text(0), QStringLiteral("新浪股票"));
    post(fx.page, FeedCheck::Page);
    post(fx.a, FeedCheck::Page);
    QCoreApplication::processEvents();
    QVERIFY(!marked(QStringLiteral("Financial Times")));
    QVERIFY(!marked(QStringLiteral("安邦")));
    ClearFeedChecks();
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

QTEST_MAIN(TestFavoritesPanel)
#include "test_favorites_panel.moc"
