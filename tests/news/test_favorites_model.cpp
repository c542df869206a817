// The feed tree's plain parts: search matching, the stored tree, the favourites folder, the feed check.
#include "../quotes/quotes_test_support.h"
#include "favorites_ie.h"
#include "favorites_search.h"
#include "favorites_store.h"
#include "favorites_test_support.h"
#include "feed_check.h"
#include "feed_store.h"

#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace favorites_test;

namespace
{

QString describe(const QList<TypeNode> &nodes)
{
    QStringList parts;
    for (const TypeNode &n : nodes) {
        QString s = n.row.name;
        if (!n.children.isEmpty())
            s += QLatin1Char('(') + describe(n.children) + QLatin1Char(')');
        parts << s;
    }
    return parts.join(QLatin1Char(','));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString describe(const QList<FavoriteEntry> &entries)
{
    QStringList parts;
    for (const FavoriteEntry &e : entries)
        parts << (e.folder ? QStringLiteral("[%1](%2)").arg(e.caption, describe(e.children))
                           : QStringLiteral("%1=%2").arg(e.caption, e.url));
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestFavoritesModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void searchMatches_data();
    void searchMatches();
    void searchablePictures();
    void feedPageAddress_data();
    void feedPageAddress();

    void treeOrder();
    void treeSurvivesParentLoop();
    void insertAndRename();
    void deleteFeedRemovesItems();
    void deleteFolderRemovesEverythingUnder();
    void noStore();

    void shortcutUrl_data();
    void shortcutUrl();
    void favoritesFolder();

    void looksLikeFeed_data();
    void looksLikeFeed();
    void isFeedAddress();
};

void TestFavoritesModel::searchMatches_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");

    QTest::newRow("initials upper") << "安邦财经"
                                    << "ABC" << true;
    QTest::newRow("initials lower") << "安邦财经"
                                    << "abc" << true;
    QTest::newRow("initials inside") << "安邦财经"
                                     << " bcj " << true;
    QTest::newRow("initials out of order") << "安邦财经"
                                           << "ACB" << false;
    QTest::newRow("Chinese text") << "安邦财经"
                                  << "财经" << true;
    QTest::newRow("part of a Latin name, any case") << "Financial Times"
                                                    << "ial ti" << true;
    QTest::newRow("Latin name upper") << "Financial Times"
                                      << "TIMES" << true;
    QTest::newRow("Latin name not there") << "Financial Times"
                                          << "news" << false;
    QTest::newRow("mixed name by initials") << "FT中文网"
                                            << "ftzww" << true;
    QTest::newRow("blank search") << "安邦财经"
                                  << "   " << false;
}

void TestFavoritesModel::searchMatches()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(CaptionMatches(caption, FavoritesSearchText(typed)), matches);
}

void TestFavoritesModel::searchablePictures()
{
    QVERIFY(IsSearchablePicture(kPictureLink));
    QVERIFY(IsSearchablePicture(kPictureFeed));
    QVERIFY(IsSearchablePicture(kPicturePage));
    for (int p : {kPictureFolder, kPictureBlogRoot, kPictureIeRoot, kPictureResults})
        QVERIFY(!IsSearchablePicture(p));
    QCOMPARE(PictureOfType(0), int(kPictureFolder));
    QCOMPARE(PictureOfType(1), int(kPictureFeed));
    QCOMPARE(PictureOfType(2), int(kPicturePage));
    QCOMPARE(PictureOfType(7), int(kPicturePage));
}

void TestFavoritesModel::feedPageAddress_data()
{
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QString>("address");
    const QString base = QStringLiteral("http://127.0.0.1:1/1/Rss.aspx?Url=");
    QTest::newRow("plain") << "http://rss.test/新闻.xml" << base + "http://rss.test/%E6%96%B0%E9%97%BB.xml";
    QTest::newRow("query of its own")
        << "http://rss.test/feed.php?c=1&t=a+b" << base + "http://rss.test/feed.php%3Fc%3D1%26t%3Da%2Bb";
    QTest::newRow("encoded, fragment")
        << "http://rss.test/a%20b.xml#top" << base + "http://rss.test/a%2520b.xml%23top";
}

void TestFavoritesModel::feedPageAddress()
{
    TarselConfig c;
    c.ownServiceBase = QStringLiteral("http://127.0.0.1:1/1/");
    TarselConfig::install(c);
    QFETCH(QString, feed);
    const QString address = FeedPageAddress(feed);
    QTEST(address, "address");
    // The service reads back exactly the feed's address, as its one query value.
    const QUrlQuery query(QUrl(address).query(QUrl::FullyEncoded));
    QCOMPARE(query.queryItems().size(), 1);
    QCOMPARE(query.queryItemValue(QStringLiteral("Url"), QUrl::FullyDecoded), feed);
}

void TestFavoritesModel::treeOrder()
{
    TreeStore store;
    const int a = store.add(QStringLiteral("A"), 0, 0);
    store.add(QStringLiteral("page1"), a, 2, QStringLiteral("http://p/1"));
    store.add(QStringLiteral("feed1"), a, 1, QStringLiteral("http://f/1"));
    const int sub = store.add(QStringLiteral("sub"), a, 0);
    store.add(QStringLiteral("feed2"), a, 1, QStringLiteral("http://f/2"));
    store.add(QStringLiteral("inner"), sub, 1, QStringLiteral("http://f/3"));
    store.add(QStringLiteral("B"), 0, 0);
    store.add(QStringLiteral("odd"), a, 7, QStringLiteral("http://p/2"));
    // Folders, then feeds, then pages (any other IsRss), each newest first.
    QCOMPARE(describe(LoadTypeTree()), QStringLiteral("B,A(sub(inner),feed2,feed1,page1,odd)"));
}

void TestFavoritesModel::treeSurvivesParentLoop()
{
    TreeStore store;
    const int a = store.add(QStringLiteral("A"), 0, 0);
    const int b = store.add(QStringLiteral("B"), a, 0);
    store.dm().ExecuteSql(QStringLiteral("UPDATE [Type] SET ParentID=? WHERE ID=?"), {b, a});
    store.add(QStringLiteral("top"), 0, 0);
    const int self = store.add(QStringLiteral("self"), 0, 0);
    store.dm().ExecuteSql(QStringLiteral("UPDATE [Type] SET ParentID=? WHERE ID=?"), {self, self});
    QCOMPARE(describe(LoadTypeTree()), QStringLiteral("top"));
    const QList<TypeRow> underB = TypeChildren(b);
    QCOMPARE(underB.size(), 1);
    QCOMPARE(underB.first().id, a);
}

void TestFavoritesModel::insertAndRename()
{
    TreeStore store;
    const int folder = InsertTypeFolder(QStringLiteral("新文件夹"), 0);
    QVERIFY(folder > 0);
    QCOMPARE(store.count(QStringLiteral("SELECT IsRss FROM [Type] WHERE ID=?"), {folder}), 0);
    const QString quoted = QStringLiteral("Tom's \"news\"");
    const int feed = InsertTypeEntry(quoted, QStringLiteral("http://x/?a='1'"), folder, kTypeFeed);
    QVERIFY(feed > folder);
    QCOMPARE(FeedAddress(feed), QStringLiteral("http://x/?a='1'"));
    QVERIFY(RenameTypeRow(folder, QStringLiteral("O'Neil")));
    QVERIFY(UpdateTypeEntry(feed, QStringLiteral("新名"), QStringLiteral("http://y/"), 0, kTypeFeed));
    QCOMPARE(describe(LoadTypeTree()), QStringLiteral("O'Neil,新名"));
    QCOMPARE(store.count(QStringLiteral("SELECT IsRss FROM [Type] WHERE ID=?"), {feed}), int(kTypeFeed));
}

void TestFavoritesModel::deleteFeedRemovesItems()
{
    TreeStore store;
    const int feed = store.add(QStringLiteral("f"), 0, 1, QStringLiteral("http://f/"));
    const int other = store.add(QStringLiteral("g"), 0, 1, QStringLiteral("http://g/"));
    store.addItem(feed, QStringLiteral("http://f/1"));
    store.addItem(other, QStringLiteral("http://g/1"));
    QCOMPARE(DeleteTypeRow(feed), QList<int>{feed});
    QCOMPARE(store.count(QStringLiteral("SELECT count(*) FROM Rss WHERE TypeID=?"), {feed}), 0);
    QCOMPARE(store.count(QStringLiteral("SELECT count(*) FROM Rss WHERE TypeID=?"), {other}), 1);
    QCOMPARE(describe(LoadTypeTree()), QStringLiteral("g"));
}

void TestFavoritesModel::deleteFolderRemovesEverythingUnder()
{
    TreeStore store;
    const int a = store.add(QStringLiteral("A"), 0, 0);
    const int sub = store.add(QStringLiteral("sub"), a, 0);
    const int feed = store.add(QStringLiteral("f"), sub, 1, QStringLiteral("http://f/"));
    const int page = store.add(QStringLiteral("p"), a, 2, QStringLiteral("http://p/"));
    const int kept = store.add(QStringLiteral("kept"), 0, 1, QStringLiteral("http://k/"));
    store.addItem(feed, QStringLiteral("http://f/1"));
    store.addItem(kept, QStringLiteral("http://k/1"));
    QList<int> deleted = DeleteTypeRow(a);
    std::sort(deleted.begin(), deleted.end());
    QCOMPARE(deleted, (QList<int>{a, sub, feed, page}));
    QCOMPARE(store.count(QStringLiteral("SELECT count(*) FROM [Type]")), 1);
    QCOMPARE(store.count(QStringLiteral("SELECT count(*) FROM Rss")), 1);
    // The feed cycle no longer fetches the deleted feed.
    const auto feeds = LoadFeeds();
    QCOMPARE(int(feeds.size()), 1);
    QCOMPARE(feeds.front()->Id, kept);
}

void TestFavoritesModel::noStore()
{
    TMyDm *saved = MyDm;
    MyDm = nullptr;
    QVERIFY(LoadTypeTree().isEmpty());
    QCOMPARE(InsertTypeFolder(QStringLiteral("x"), 0), 0);
    QCOMPARE(InsertTypeEntry(QStringLiteral("x"), QStringLiteral("http://x/"), 1, 1), 0);
    QVERIFY(!RenameTypeRow(1, QStringLiteral("x")));
    QVERIFY(DeleteTypeRow(1).isEmpty());
    MyDm = saved;
}

void TestFavoritesModel::shortcutUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");

    QTest::newRow("plain") << "[InternetShortcut]\r\nURL=http://a.test/x?y=1\r\n"
                           << "http://a.test/x?y=1";
    QTest::newRow("any case, blanks") << "[internetshortcut]\n url = http://b.test/ \n"
                                      << "http://b.test/";
    QTest::newRow("other section first") << "[DEFAULT]\nBASEURL=http://c.test/\nURL=http://wrong/"
                                            "\n[InternetShortcut]\nIconIndex=0\nURL=http://d.test/\n"
                                         << "http://d.test/";
    QTest::newRow("key only elsewhere") << "[Other]\nURL=http://e.test/\n"
                                        << "";
    QTest::newRow("no key") << "[InternetShortcut]\nIconFile=x.ico\n"
                            << "";
    QTest::newRow("not a shortcut") << "\x01\x02 binary"
                                    << "";
}

void TestFavoritesModel::shortcutUrl()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    QCOMPARE(ShortcutUrl(text), url);
}

void TestFavoritesModel::favoritesFolder()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + "/新浪.url", "[InternetShortcut]\r\nURL=http://sina.test/\r\n");
    writeFile(root + "/a.URL", "[InternetShortcut]\r\nURL=http://upper.test/\r\n");
    writeFile(root + "/b.lnk", "ignored");
    writeFile(root + "/desktop.ini", "[.ShellClassInfo]\r\n");
    writeFile(root + "/notes.txt", "no section");
    QVERIFY(QDir(root).mkpath("财经"));
    writeFile(root + "/财经/hexun.url.bak.url", "[InternetShortcut]\nURL=http://hexun.test/\n");
    // GBK, as Windows writes them.
    writeFile(root + "/财经/gbk.url",
              QByteArray("[InternetShortcut]\nURL=http://gbk.test/") + ToGbk(QStringLiteral("新闻")) + "\n");
    QCOMPARE(describe(ReadFavoritesFolder(root)),
             QStringLiteral("=http://upper.test/,=,新浪=http://sina.test/,"
                            "[财经](gbk=http://gbk.test/新闻,hexun=http://hexun.test/)"));
    QVERIFY(ReadFavoritesFolder(root + "/missing").isEmpty());
    QVERIFY(ReadFavoritesFolder(QString()).isEmpty());
}

void TestFavoritesModel::looksLikeFeed_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("feed");

    QTest::newRow("rss") << "<rss><channel><title>t</title></channel></rss>" << true;
    QTest::newRow("channel with attributes")
        << "<rss><channel id=\"1\"><title>t</title></channel></rss>" << false;
    QTest::newRow("blank channel, document") << "<channel> </channel><document>x</document>" << true;
    QTest::newRow("blank channel only") << "<channel>\n</channel>" << false;
    QTest::newRow("document") << "<document><item>a</item></document>" << true;
    QTest::newRow("html page") << "<html><body>channel</body></html>" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFavoritesModel::looksLikeFeed()
{
    QFETCH(QString, body);
    QFETCH(bool, feed);
    QCOMPARE(LooksLikeFeed(body), feed);
}

void TestFavoritesModel::isFeedAddress()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    srv.route("/feed.xml", quotes_test::fixtureReply(QStringLiteral("favorites/feed.xml")));
    srv.route("/page.html", quotes_test::fixtureReply(QStringLiteral("favorites/page.html")));
    srv.route("/empty", FixtureReply{});
    QVERIFY(IsFeedAddress(srv.baseUrl() + "/feed.xml"));
    QCOMPARE(CheckFeedAddress(srv.baseUrl() + "/feed.xml"), FeedCheck::Feed);
    QCOMPARE(CheckFeedAddress(srv.baseUrl() + "/page.html"), FeedCheck::Page);
    QCOMPARE(CheckFeedAddress(srv.baseUrl() + "/missing"), FeedCheck::Page); // the server's own page
    QCOMPARE(CheckFeedAddress(srv.baseUrl() + "/empty"), FeedCheck::Unchecked);
    const quint16 port = srv.port();
    srv.stop();
    QCOMPARE(CheckFeedAddress(QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(port)),
             FeedCheck::Unchecked);
    QVERIFY(!IsFeedAddress(QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(port)));
}

QTEST_MAIN(TestFavoritesModel)
#include "test_favorites_model.moc"
