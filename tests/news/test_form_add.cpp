// The add/edit dialog of the 博客 tab against the fixture server: refusals, feeds and pages told
// apart, addresses that cannot be checked, edits, and new folders.
#include "favorites_panel_support.h"

using namespace favorites_test;

class TestFormAdd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dialogRefuses_data();
    void dialogRefuses();
    void addFeed();
    void addPage();
    void addWithFeedSelected();
    void editMovesToOtherFolder();
    void editRechecksTheType();
    void unreachableAddressIsAFeedOnlyIfTheUserSaysSo();
    void editedPageThatCannotBeCheckedMayStayAPage();
    void cancelWhileChecking();
    void newFolder();
};

// Each row leaves out one thing the dialog needs. The first row's title is two spaces, so the
// title is checked after trimming. The third row's empty folder name becomes a null selected node.
void TestFormAdd::dialogRefuses_data()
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

void TestFormAdd::dialogRefuses()
{
    QFETCH(QString, title);
    QFETCH(QString, address);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    Fixture fx;
    TFormAdd dialog(fx.panel.get());
    dialog.CopyFolders(fx.panel->BlogRoot());
    // A blank folder name selects no node at all (nullptr), and that is the only way the root row
    // is reached. Every other row selects the 安邦 folder.
    dialog.SetSelectNode(folder.isEmpty() ? nullptr : fx.node(folder), false);
    dialog.show();
    dialog.sEdit1->setText(title);
    dialog.sEdit2->setText(address);
    // The catcher is created before the click so that the box raised by sButton1Click is recorded;
    // each row expects exactly one text, its own message.
    ModalCatcher catcher;
    dialog.sButton1Click();
    QCOMPARE(catcher.texts(), QStringList{message});
    // A refusal keeps the dialog open, starts no check of the address and writes nothing, so the
    // store still holds its five starting rows.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.Checking());
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type]")), 5);
}

void TestFormAdd::addFeed()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    srv.route("/feed.xml", quotes_test::fixtureReply(QStringLiteral("favorites/feed.xml")));
    Fixture fx;
    // The starter is first set to nullptr and then to this lambda. The lambda keeps a copy of each
    // item in fx.started and then hands the item to a one-shot TRssThread, whose fetched items
    // later appear under the new node.
    fx.panel->SetFeedStarter(nullptr);
    fx.panel->SetFeedStarter([&fx](std::unique_ptr<TRssItem> item) {
        fx.started << *item;
        StartOneShot<TRssThread>(std::move(item), nullptr);
    });
    const QString address = srv.baseUrl() + "/feed.xml";
    // The callback is registered before ShowAddDialog, so it acts on the open dialog. The checks
    // after ShowAddDialog run only once that call has returned.
    whenDialogOpens([&](TFormAdd *dialog) {
        // Opening with B组 selected preselects the same folder in the dialog's own tree.
        QCOMPARE(dialog->sTreeView1->currentItem(), dialogFolder(dialog, QStringLiteral("B组")));
        // The spaces around the title are deliberate: the node is found below by the trimmed
        // caption, so the title must be stored trimmed.
        dialog->sEdit1->setText(QStringLiteral(" Tom's 财经 "));
        dialog->sEdit2->setText(address);
        dialog->sButton1Click();
        // Right after the click the dialog is still open and checking the address.
        QVERIFY(dialog->Checking());
    });
    fx.panel->ShowAddDialog(fx.node(QStringLiteral("B组")), false);
    QTreeWidgetItem *added = fx.node(QStringLiteral("Tom's 财经"));
    QVERIFY(added);
    // The fetched XML makes the entry a feed: it gets the feed picture, sits under B组, and its
    // row, matched with ParentID fx.b, reads IsRss 1.
    QCOMPARE(TFrameFavorites::Picture(added), int(kPictureFeed));
    QCOMPARE(added->parent(), fx.node(QStringLiteral("B组")));
    const int id = TFrameFavorites::NodeId(added);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT IsRss FROM [Type] WHERE ID=? AND ParentID=?"), {id, fx.b}),
             1);
    // Exactly one item reaches the starter, and it carries the new node's id.
    QCOMPARE(fx.started.size(), 1);
    QCOMPARE(fx.started.first().Id, id);
    // Its items arrive under it.
    QTRY_COMPARE(added->childCount(), 2);
    QCOMPARE(describe(added), QStringLiteral("Tom's 财经:5(第一条:0,第二条:0)"));
}

void TestFormAdd::addPage()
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
    // The HTML reply makes the entry a page: it gets the page picture and its IsRss reads 2, not
    // the 1 a feed gets.
    QCOMPARE(TFrameFavorites::Picture(added), int(kPicturePage));
    QCOMPARE(fx.store.count(QStringLiteral("SELECT IsRss FROM [Type] WHERE ID=?"),
                            {TFrameFavorites::NodeId(added)}),
             2);
    // A page is never handed to the feed starter.
    QVERIFY(fx.started.isEmpty());
}

void TestFormAdd::addWithFeedSelected()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    Fixture fx; // the address is not fetched (404): stored as a page
    whenDialogOpens([&](TFormAdd *dialog) {
        // With the feed 安邦财经 selected, the dialog preselects the folder holding it and opens as a
        // blank add: the title is empty and FNode is null.
        QCOMPARE(dialog->sTreeView1->currentItem(), dialogFolder(dialog, QStringLiteral("安邦")));
        QVERIFY(dialog->sEdit1->text().isEmpty());
        QCOMPARE(dialog->FNode, nullptr);
        dialog->sEdit1->setText(QStringLiteral("新条目"));
        dialog->sEdit2->setText(srv.baseUrl() + "/none");
        dialog->sButton1Click();
    });
    fx.panel->ShowAddDialog(fx.node(QStringLiteral("安邦财经")), false);
    QVERIFY(fx.node(QStringLiteral("新条目")));
    // The selected feed is untouched: its row keeps its name and address, and the store grows from
    // five rows to six.
    QVERIFY(fx.node(QStringLiteral("安邦财经")));
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type] WHERE ID=? AND [Name]='安邦财经' AND "
                                           "Url='http://feed.test/ab.xml'"),
                            {fx.feed}),
             1);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type]")), 6);
}

void TestFormAdd::editMovesToOtherFolder()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    srv.route("/new.xml", quotes_test::fixtureReply(QStringLiteral("favorites/feed.xml")));
    const QString address = srv.baseUrl() + "/new.xml";
    Fixture fx;
    // Opened from an existing feed, the fields and the folder are filled from that feed.
    whenDialogOpens([&](TFormAdd *dialog) {
        QCOMPARE(dialog->sEdit1->text(), QStringLiteral("安邦财经"));
        QCOMPARE(dialog->sEdit2->text(), QStringLiteral("http://feed.test/ab.xml"));
        QCOMPARE(dialog->sTreeView1->currentItem(), dialogFolder(dialog, QStringLiteral("安邦")));
        dialog->sTreeView1->setCurrentItem(dialogFolder(dialog, QStringLiteral("B组")));
        dialog->sEdit1->setText(QStringLiteral("改名"));
        dialog->sEdit2->setText(address);
        dialog->sButton1Click();
    });
    // Selecting an entry and triggering N2 opens the dialog as an edit of that entry, not as a new
    // add.
    fx.panel->sTreeView1->setCurrentItem(fx.node(QStringLiteral("安邦财经")));
    fx.panel->N2->trigger();
    // B组 now lists its own entry and the renamed one, and the tree's selection follows the edited
    // node.
    QCOMPARE(describe(fx.node(QStringLiteral("B组"))), QStringLiteral("B组:9(新浪股票:5,改名:5)"));
    QCOMPARE(fx.panel->sTreeView1->currentItem(), fx.node(QStringLiteral("改名")));
    // The same id now has ParentID fx.b, the new address and IsRss still 1, so the row was updated
    // in place and no new row was added.
    QCOMPARE(fx.store.count(QStringLiteral("SELECT ParentID FROM [Type] WHERE ID=? AND Url=? AND IsRss=1"),
                            {fx.feed, address}),
             fx.b);
    QVERIFY(fx.started.isEmpty()); // it was a feed already: the cycle fetches it
}

void TestFormAdd::editRechecksTheType()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    srv.route("/feed.xml", quotes_test::fixtureReply(QStringLiteral("favorites/feed.xml")));
    srv.route("/page.html", quotes_test::fixtureReply(QStringLiteral("favorites/page.html")));
    Fixture fx;
    // One item is stored and posted so the feed has a child before the edit. The poll waits until
    // the posted item appears in the tree.
    fx.store.addItem(fx.feed, QStringLiteral("http://feed.test/1"));
    postItem(fx.panel.get(), fx.feed, QStringLiteral("条目"), QStringLiteral("http://feed.test/1"));
    QTRY_COMPARE(fx.node(QStringLiteral("安邦财经"))->childCount(), 1);

    // A feed whose address now gives a page becomes a page.
    whenDialogOpens([&](TFormAdd *dialog) {
        // Only the address changes; the title and folder keep the values filled in from the feed.
        dialog->sEdit2->setText(srv.baseUrl() + "/page.html");
        dialog->sButton1Click();
    });
    fx.panel->sTreeView1->setCurrentItem(fx.node(QStringLiteral("安邦财经")));
    fx.panel->N2->trigger();
    QTreeWidgetItem *former = fx.node(QStringLiteral("安邦财经"));
    QCOMPARE(TFrameFavorites::Picture(former), int(kPicturePage));
    // Becoming a page removes the feed's children from the tree, yet the Rss row for fx.feed is
    // still counted in the store.
    QCOMPARE(former->childCount(), 0);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT IsRss FROM [Type] WHERE ID=?"), {fx.feed}),
             int(kTypePage));
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM Rss WHERE TypeID=?"), {fx.feed}), 1);

    // A page whose address now gives a feed becomes a feed, fetched at once.
    whenDialogOpens([&](TFormAdd *dialog) {
        dialog->sEdit2->setText(srv.baseUrl() + "/feed.xml");
        dialog->sButton1Click();
    });
    // Financial Times is the fixture's page entry; the started item below carries fx.page as its
    // id.
    fx.panel->sTreeView1->setCurrentItem(fx.node(QStringLiteral("Financial Times")));
    fx.panel->N2->trigger();
    QCOMPARE(TFrameFavorites::Picture(fx.node(QStringLiteral("Financial Times"))), int(kPictureFeed));
    QCOMPARE(fx.store.count(QStringLiteral("SELECT IsRss FROM [Type] WHERE ID=?"), {fx.page}),
             int(kTypeFeed));
    // Turning into a feed hands exactly one item to the starter, with the page's id and the new
    // address.
    QCOMPARE(fx.started.size(), 1);
    QCOMPARE(fx.started.first().Id, fx.page);
    QCOMPARE(fx.started.first().Url.text(), srv.baseUrl() + "/feed.xml");
}

void TestFormAdd::unreachableAddressIsAFeedOnlyIfTheUserSaysSo()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    // The port comes from a running server and the server is then stopped. The address is well
    // formed, but nothing listens on that port.
    const QString address = QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(srv.port());
    srv.stop(); // nothing answers there now
    Fixture fx;
    // The boxes are answered in order: 取消 for the first attempt, then 作为订阅保存 for the second.
    BoxAnswers boxes({QStringLiteral("取消"), QStringLiteral("作为订阅保存")});
    bool stayedOpen = false;
    // The value starts at -1, so if the callback never reaches its count the compare with 5 fails.
    int storedMeanwhile = -1;
    whenDialogOpens([&](TFormAdd *dialog) {
        dialog->sEdit1->setText(QStringLiteral("离线"));
        dialog->sEdit2->setText(address);
        dialog->sButton1Click();
        // Cancelled: nothing stored, the dialog stays for another address or another try.
        QTRY_COMPARE(boxes.texts.size(), 1);
        QTRY_VERIFY(dialog->sButton1->isEnabled());
        stayedOpen = dialog->isVisible() && !dialog->Checking();
        storedMeanwhile = fx.store.count(QStringLiteral("SELECT count(*) FROM [Type]"));
        // The second click repeats the check; the second answer saves the entry as a feed.
        dialog->sButton1Click();
    });
    fx.panel->ShowAddDialog(fx.node(QStringLiteral("安邦")), false);
    QVERIFY(stayedOpen);
    // While the dialog stayed open after the cancel, the store still had its five rows.
    QCOMPARE(storedMeanwhile, 5);
    QCOMPARE(boxes.texts.size(), 2);
    QCOMPARE(boxes.texts.first(),
             QStringLiteral("无法访问该地址，未能检查它是否为RSS订阅。仍作为RSS订阅保存吗?"));
    QTreeWidgetItem *added = fx.node(QStringLiteral("离线"));
    QVERIFY(added);
    QCOMPARE(TFrameFavorites::Picture(added), int(kPictureFeed));
    QCOMPARE(fx.store.count(QStringLiteral("SELECT IsRss FROM [Type] WHERE ID=?"),
                            {TFrameFavorites::NodeId(added)}),
             int(kTypeFeed));
    // Saved as a feed on the user's word, it is handed to the starter at once.
    QCOMPARE(fx.started.size(), 1);
}

void TestFormAdd::editedPageThatCannotBeCheckedMayStayAPage()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    const QString address = QStringLiteral("http://127.0.0.1:%1/ft").arg(srv.port());
    srv.stop();
    Fixture fx;
    // Only one box is expected; answering 作为网页保存 keeps the edited entry a page.
    BoxAnswers boxes({QStringLiteral("作为网页保存")});
    whenDialogOpens([&](TFormAdd *dialog) {
        dialog->sEdit1->setText(QStringLiteral("FT"));
        dialog->sEdit2->setText(address);
        dialog->sButton1Click();
    });
    fx.panel->sTreeView1->setCurrentItem(fx.node(QStringLiteral("Financial Times")));
    fx.panel->N2->trigger();
    QCOMPARE(boxes.texts.size(), 1);
    QTreeWidgetItem *page = fx.node(QStringLiteral("FT"));
    QVERIFY(page);
    QCOMPARE(TFrameFavorites::Picture(page), int(kPicturePage));
    // The same id fx.page now holds the page type and the unreachable address, so the entry was
    // edited in place.
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type] WHERE ID=? AND IsRss=? AND Url=?"),
                            {fx.page, int(kTypePage), address}),
             1);
    QVERIFY(fx.started.isEmpty());
}

void TestFormAdd::cancelWhileChecking()
{
    FixtureServer srv;
    // A stalled reply never answers, so the address check stays running until it is cancelled.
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
        // While checking, OK is disabled and Cancel is enabled.
        wasChecking = dialog->Checking() && !dialog->sButton1->isEnabled() && dialog->sButton2->isEnabled();
        // Cancel is clicked 100 ms later from the event loop, because the callback returns while
        // the check is still pending.
        QTimer::singleShot(100, dialog->sButton2, &QPushButton::click);
    });
    QElapsedTimer clock;
    clock.start();
    fx.panel->ShowAddDialog(fx.node(QStringLiteral("安邦")), false);
    QVERIFY(wasChecking);
    // The 5000 ms bound requires the cancel, not the stalled request, to end the dialog.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(fx.node(QStringLiteral("慢")), nullptr);
    QCOMPARE(fx.store.count(QStringLiteral("SELECT count(*) FROM [Type]")), 5);
}

void TestFormAdd::newFolder()
{
    Fixture fx;
    whenDialogOpens([&](TFormAdd *dialog) {
        // sButton3Click opens an inline editor in the dialog's tree, found here as a QLineEdit in
        // the tree's viewport.
        dialog->sButton3Click();
        auto *editor = dialog->sTreeView1->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("子目录"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Both trees are polled, because the new folder appears in the dialog and in the panel
        // before the dialog closes.
        QTRY_VERIFY(dialogFolder(dialog, QStringLiteral("子目录")));
        QTRY_VERIFY(findCaption(fx.panel->sTreeView1, QStringLiteral("子目录")));
        // Rejecting the dialog adds no entry, but the folder made through it stays.
        dialog->reject();
    });
    fx.panel->ShowAddDialog(fx.node(QStringLiteral("安邦")), false);
    QTreeWidgetItem *folder = fx.node(QStringLiteral("子目录"));
    QVERIFY(folder);
    // The folder sits under 安邦 with the folder picture, and its row has IsRss 0 and ParentID fx.a.
    QCOMPARE(folder->parent(), fx.node(QStringLiteral("安邦")));
    QCOMPARE(TFrameFavorites::Picture(folder), int(kPictureFolder));
    QCOMPARE(fx.store.count(QStringLiteral("SELECT ParentID FROM [Type] WHERE [Name]='子目录' AND IsRss=0")),
             fx.a);
}

QTEST_MAIN(TestFormAdd)
#include "test_form_add.moc"
