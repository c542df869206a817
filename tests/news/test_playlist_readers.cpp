// The playlist reply, the changed-passage rule and the pop-up text.
#include "blog_play_passage.h"
#include "playlist_reply.h"
#include "text_codec.h"

#include <QFile>
#include <QtTest>

namespace
{

// Reads a file from the playlist fixture folder as UTF-8. A missing file stops the whole run
// through qFatal rather than failing a single test.
QString fixture(const char *name)
{
    QFile f(QStringLiteral(TARSEL_FIXTURES_DIR "/playlist/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Checks the pure parts of the playlist and blog watching: reading the reply, finding the changed
// passage, and building the pop-up text.
class TestPlaylistReaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void playlistInOrder();
    void lineTime_data();
    void lineTime();
    void notAnObject_data();
    void notAnObject();
    void changedPassage_data();
    void changedPassage();
    void popupTextIsEscapedAndCut_data();
    void popupTextIsEscapedAndCut();
};

void TestPlaylistReaders::playlistInOrder()
{
    // Entries keep the order of the reply. The third entry has no address, and it still reads,
    // with an empty URL.
    const PlaylistReply r = ReadPlaylistReply(fixture("BlogList.json"));
    QVERIFY(r.valid);
    QVERIFY(r.watchOn);
    QCOMPARE(r.entries.size(), size_t(3));
    QCOMPARE(r.entries[0].name, QStringLiteral("张老师"));
    QCOMPARE(r.entries[0].url, QStringLiteral("http://127.0.0.1/blog/zhang.html"));
    QCOMPARE(r.entries[1].name, QStringLiteral("Velbor"));
    QCOMPARE(r.entries[2].url, QString());

    // A reply can be valid and still turn watching off; here it also carries a single entry.
    const PlaylistReply off = ReadPlaylistReply(fixture("BlogList_off.json"));
    QVERIFY(off.valid);
    QVERIFY(!off.watchOn);
    QCOMPARE(off.entries.size(), size_t(1));
}

void TestPlaylistReaders::lineTime_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("watchOn");
    QTest::addColumn<int>("entries");
    // Watching is on only when LineTime is 1, given either as a number or as the text "1". Both 0
    // and 2 turn it off, as does a missing LineTime.
    QTest::newRow("one") << R"({"LineTime":1})" << true << 0;
    QTest::newRow("zero") << R"({"LineTime":0})" << false << 0;
    QTest::newRow("two") << R"({"LineTime":2})" << false << 0;
    QTest::newRow("text one") << R"({"LineTime":"1"})" << true << 0;
    QTest::newRow("missing") << R"({"Msg":[]})" << false << 0;
    // A Msg that is not an array gives no entries, yet the reply stays valid.
    QTest::newRow("Msg not an array") << R"({"LineTime":1,"Msg":{"Url":"x"}})" << true << 0;
    // Elements that are not objects still count: the 3 and the object together give 2 entries.
    QTest::newRow("element not an object") << R"({"LineTime":1,"Msg":[3,{"Name":"甲"}]})" << true << 2;
}

void TestPlaylistReaders::lineTime()
{
    QFETCH(QString, body);
    const PlaylistReply r = ReadPlaylistReply(body);
    QVERIFY(r.valid);
    // QTEST compares each value with the cell in the column of that name for the current row.
    QTEST(r.watchOn, "watchOn");
    QTEST(int(r.entries.size()), "entries");
}

void TestPlaylistReaders::notAnObject_data()
{
    QTest::addColumn<QString>("body");
    // Any body that is not exactly one JSON object fails: empty, HTML, a top-level array, an
    // object wrapped in a call, extra text after it, or a body cut short.
    QTest::newRow("empty") << QString();
    QTest::newRow("error page") << QStringLiteral("<html>not found</html>");
    QTest::newRow("array") << QStringLiteral(R"([{"LineTime":1}])");
    QTest::newRow("wrapped") << QStringLiteral(R"(cb({"LineTime":1,"Msg":[]}))");
    QTest::newRow("trailing text") << QStringLiteral(R"({"LineTime":1};)");
    QTest::newRow("cut short") << QStringLiteral(R"({"LineTime":1,"Msg":[{"Url":"a")");
}

void TestPlaylistReaders::notAnObject()
{
    QFETCH(QString, body);
    const PlaylistReply r = ReadPlaylistReply(body);
    QVERIFY(!r.valid);
    // An invalid reply also carries no entries, so a caller cannot pick up half-read ones.
    QVERIFY(r.entries.empty());
}

void TestPlaylistReaders::changedPassage_data()
{
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("passage");
    // The passage is the new text left after the longest common start and the longest common end
    // are taken off. For example, ABC and ABXYC share AB at the start and C at the end, which
    // leaves XY.
    QTest::newRow("inserted in the middle") << "ABC"
                                            << "ABXYC"
                                            << "XY";
    QTest::newRow("appended") << "ABC"
                              << "ABCDE"
                              << "DE";
    QTest::newRow("put before all") << "ABC"
                                    << "XYABC"
                                    << "XY";
    QTest::newRow("one character changed") << "ABC"
                                           << "AXC"
                                           << "X";
    // ABCD and AXYD share only A and D, so the two changed characters XY are reported together.
    QTest::newRow("two characters changed") << "ABCD"
                                            << "AXYD"
                                            << "XY";
    // An empty new text counts as unreadable and gives no passage, as do a shortened text and an
    // unchanged one.
    QTest::newRow("unreadable") << "ABC"
                                << ""
                                << "";
    QTest::newRow("shortened") << "ABCDE"
                               << "ABC"
                               << "";
    QTest::newRow("same") << "ABC"
                          << "ABC"
                          << "";
    QTest::newRow("one character appended") << "ABC"
                                            << "ABCD"
                                            << "D";
    // The added text ends as the old text does: the old end is not counted twice.
    QTest::newRow("appended, same last character") << "今日震荡。"
                                                   << "今日震荡。午后拉升。"
                                                   << "午后拉升。";
    // Here nothing is shared at the start, and the common end covers the whole old text. That
    // leaves the first five characters.
    QTest::newRow("added at the top, same last character") << "今日震荡。"
                                                           << "午后拉升。今日震荡。"
                                                           << "午后拉升。";
    // The common start AB uses up all of the old text, so no common end can also be counted from
    // it, and the second AB is the passage.
    QTest::newRow("repeated") << "AB"
                              << "ABAB"
                              << "AB";
    // A change that adds only blanks is not reported.
    QTest::newRow("blanks only") << "AB"
                                 << "A  B"
                                 << "";
    // With no earlier reading, the whole new text is the passage.
    QTest::newRow("first reading") << ""
                                   << "ABC"
                                   << "ABC";
}

void TestPlaylistReaders::changedPassage()
{
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QTEST(ChangedPassage(oldText, newText), "passage");
}

void TestPlaylistReaders::popupTextIsEscapedAndCut_data()
{
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // The pop-up text is the passage followed by the name in brackets.
    QTest::newRow("plain") << "午后拉升"
                           << "张老师"
                           << "午后拉升[张老师]";
    // Markup characters in both the passage and the name are escaped, the quote included.
    QTest::newRow("markup escaped") << "a<b>&c"
                                    << "x\"y"
                                    << "a&lt;b&gt;&amp;c[x&quot;y]";
    // 127 characters of two bytes leave one byte: the name's "[" fits, nothing more.
    QTest::newRow("cut to 255 bytes")
        << QString(127, QChar(u'股')) << "张" << QString(127, QChar(u'股')) + "[";
    // 251 bytes, then "&lt;" would end at byte 255 with its ";" only at 255: it fits whole;
    // one byte more and it would be cut inside, so it goes altogether.
    QTest::newRow("escape fits") << QString(251, QChar(u'a')) + "<"
                                 << "" << QString(251, QChar(u'a')) + "&lt;";
    QTest::newRow("escape not split") << QString(252, QChar(u'a')) + "<"
                                      << "" << QString(252, QChar(u'a'));
}

void TestPlaylistReaders::popupTextIsEscapedAndCut()
{
    QFETCH(QString, passage);
    QFETCH(QString, name);
    const QString text = BlogPopupText(passage, name);
    QTEST(text, "text");
    // Besides the exact text, every row must fit within 255 bytes once converted to GBK.
    QVERIFY(ToGbk(text).size() <= 255);
}

// Runs with a core application and no GUI.
QTEST_GUILESS_MAIN(TestPlaylistReaders)
#include "test_playlist_readers.moc"
