/*
 * Exercises the helpers used on fetched pages and records: cutting text between marks, stripping
 * tags, URL encoding, stock-code checks and market prefixes, reply decoding, GBK byte-length cuts,
 * record field capacities, JSON extraction from script replies, blog body extraction and the
 * event-pumping wait. Most helpers get a _data table that feeds one QFETCH-driven test.
 * stripTagsMatchesPattern and cutToGbkBytesAfterUnencodable add a randomized comparison and a
 * check that state does not carry over between calls. Fixture files are read from
 * TARSEL_FIXTURES_DIR, so that macro must name the test data directory at build time.
 */
#include "blog_text.h"
#include "json_text.h"
#include "records.h"
#include "stock_code.h"
#include "text_codec.h"
#include "text_cut.h"
#include "url_encode.h"
#include "wait_pumping.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <limits>

class TestTextHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cutBetween_data();
    void cutBetween();
    void popBetweenWalksBlocks();
    void popBetweenMissLeavesText();
    void stripTags_data();
    void stripTags();
    void stripTagsMatchesPattern();
    void urlEncode_data();
    void urlEncode();
    void marketCode_data();
    void marketCode();
    void stockCodeProblem_data();
    void stockCodeProblem();
    void decodeReplyBody();
    void cutToGbkBytes_data();
    void cutToGbkBytes();
    void cutToGbkBytesAfterUnencodable_data();
    void cutToGbkBytesAfterUnencodable();
    void recordFieldsCutToCapacity();
    void cutJsonValue_data();
    void cutJsonValue();
    void blogText();
    void waitPumpingZeroReturnsAtOnce();
};

void TestTextHelpers::cutBetween_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    QTest::newRow("marks around") << "abcXYZdef"
                                  << "abc"
                                  << "def"
                                  << "XYZ";
    // The end mark is searched only after the start mark, so an end earlier in the text does not
    // count and nothing is found.
    QTest::newRow("end only before start") << "defXYZabc"
                                           << "abc"
                                           << "def"
                                           << "";
    // Only the first start mark is used, and the first end after it closes the cut; later pairs
    // are ignored.
    QTest::newRow("first start, first end after it") << "a[1]b[2]"
                                                     << "["
                                                     << "]"
                                                     << "1";
    // Marks that touch give an empty result, the same as a miss, so a caller cannot tell the two
    // apart from the return value.
    QTest::newRow("adjacent marks") << "abcdef"
                                    << "abc"
                                    << "def"
                                    << "";
    QTest::newRow("empty text") << ""
                                << "a"
                                << "b"
                                << "";
    // An empty mark on either side yields empty text, not the whole text or a prefix.
    QTest::newRow("empty start mark") << "abc"
                                      << ""
                                      << "c"
                                      << "";
    QTest::newRow("empty end mark") << "abc"
                                    << "a"
                                    << ""
                                    << "";
    QTest::newRow("case-sensitive") << "ABCxdef"
                                    << "abc"
                                    << "def"
                                    << "";
    QTest::newRow("chinese marks") << "<!-- 正文开始 -->内容<!-- 正文结束 -->"
                                   << "<!-- 正文开始 -->"
                                   << "<!-- 正文结束 -->"
                                   << "内容";
    // The end mark is looked for only after the whole start mark: "aba" ends at index 3, leaving
    // just "b", so "ab" never matches.
    QTest::newRow("overlapping end inside start") << "abab"
                                                  << "aba"
                                                  << "ab"
                                                  << "";
}

void TestTextHelpers::cutBetween()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    QCOMPARE(CutBetween(text, start, end), expected);
}

void TestTextHelpers::popBetweenWalksBlocks()
{
    QString text = "x<b>one</b>y<b>two</b>z<b>three</b>tail";
    // PopBetween returns the first block and also cuts the text up to and including its end mark,
    // so repeated calls walk the blocks in order.
    QCOMPARE(PopBetween(text, "<b>", "</b>"), QString("one"));
    QCOMPARE(text, QString("y<b>two</b>z<b>three</b>tail"));
    QCOMPARE(PopBetween(text, "<b>", "</b>"), QString("two"));
    QCOMPARE(PopBetween(text, "<b>", "</b>"), QString("three"));
    // After the last block a miss returns empty text and leaves the remaining tail in place.
    QCOMPARE(PopBetween(text, "<b>", "</b>"), QString());
    QCOMPARE(text, QString("tail"));
}

void TestTextHelpers::popBetweenMissLeavesText()
{
    QString text = "<b>open but never closed";
    // A start mark with no end is a miss, and a miss leaves the text untouched.
    QCOMPARE(PopBetween(text, "<b>", "</b>"), QString());
    QCOMPARE(text, QString("<b>open but never closed"));
}

void TestTextHelpers::stripTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain tags") << "<p>Hello <b>world</b></p>"
                                << "Hello world";
    QTest::newRow("tag over two lines") << "a<a\nhref='x'>b</a>"
                                        << "ab";
    // Blanks and control characters such as \x01 are trimmed from both ends once the tags are
    // gone.
    QTest::newRow("trims blanks and controls") << " \t\r\n<i>x</i>\x01 "
                                               << "x";
    // A tag needs at least one character between its angles, the + in "<.+?>", so "<>" alone
    // stays; in "<>>" the first > is that character and the whole run goes.
    QTest::newRow("empty angle pair is not a tag") << "a<>b"
                                                   << "a<>b";
    QTest::newRow("empty pair then close") << "a<>>b"
                                           << "ab";
    // An opening angle with no closing one is left as plain text.
    QTest::newRow("unclosed tag stays") << "a<b c"
                                        << "a<b c";
    QTest::newRow("lone greater-than") << "1 > 0"
                                       << "1 > 0";
    // Trimming touches only the ends, so the ideographic space in the middle survives.
    QTest::newRow("keeps ideographic space inside") << "<b>中\u3000文</b>"
                                                    << "中\u3000文";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextHelpers::stripTags()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripTags(text), expected);
}

// The hand-written scanner must remove exactly what the pattern "<.+?>" (dot-all) removes.
void TestTextHelpers::stripTagsMatchesPattern()
{
    // Dot-all lets a tag span newlines, as in the "tag over two lines" row.
    static const QRegularExpression tag("<.+?>", QRegularExpression::DotMatchesEverythingOption);
    // A small alphabet of angles, a letter, blanks, newlines and slashes makes nested, empty and
    // unclosed tags likely even in short strings.
    const QString alphabet = "<>a \n/";
    // A fixed seed and a linear congruential step give the same 3000 strings on every run, so a
    // failure repeats.
    quint32 seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        QString s;
        // The length, 0 to 11, comes from the seed before it advances for the characters.
        const int len = int(seed % 12);
        for (int i = 0; i < len; ++i) {
            seed = seed * 1103515245u + 12345u;
            s += alphabet.at(int((seed >> 16) % alphabet.size()));
        }
        seed = seed * 1103515245u + 12345u;
        QString viaPattern = s;
        viaPattern.remove(tag);
        // The pattern result still goes through TrimControls, because StripTags also trims the
        // ends.
        QCOMPARE(StripTags(s), TrimControls(viaPattern));
    }
}

void TestTextHelpers::urlEncode_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    // Non-ASCII characters are percent-encoded as their UTF-8 bytes.
    QTest::newRow("chinese query as UTF-8") << "http://h/gr?s=牛散&callback=j1"
                                            << "http://h/gr?s=%E7%89%9B%E6%95%A3&callback=j1";
    QTest::newRow("blank in path and query") << "http://h/a b/c d.htm?q=x y"
                                             << "http://h/a%20b/c%20d.htm?q=x%20y";
    // A plus is encoded in the path but kept in the query.
    QTest::newRow("plus in path, not in query") << "http://h/a+b?x=1+2"
                                                << "http://h/a%2Bb?x=1+2";
    // Existing percent escapes are not recognized: % itself becomes %25, so an address that is
    // already encoded gets encoded twice.
    QTest::newRow("percent encoded again") << "http://h/p?x=%41"
                                           << "http://h/p?x=%2541";
    QTest::newRow("specials in query") << "http://h/p?a=<\"|^`>&b={}[]*\\"
                                       << "http://h/p?a=%3C%22%7C%5E%60%3E&b=%7B%7D%5B%5D%2A%5C";
    QTest::newRow("port and host stay") << "http://127.0.0.1:8080/x y"
                                        << "http://127.0.0.1:8080/x%20y";
    // A query right after the host, with no slash, is still found and encoded.
    QTest::newRow("no path, query after host") << "http://h?q=中"
                                               << "http://h?q=%E4%B8%AD";
    QTest::newRow("fragment kept") << "http://h/a b#frag"
                                   << "http://h/a%20b#frag";
    QTest::newRow("plain address unchanged") << "http://h/a/b.asp?c=1&d=2"
                                             << "http://h/a/b.asp?c=1&d=2";
    // A character beyond the BMP is a surrogate pair in QString, yet it comes out as its four
    // UTF-8 bytes.
    QTest::newRow("character beyond BMP") << "http://h/?e=😀"
                                          << "http://h/?e=%F0%9F%98%80";
    // The fixture is read as Latin-1, one character per byte, and the expected address shows its
    // DEL encoded as %7F in both the path and the query.
    QFile withDelete(TARSEL_FIXTURES_DIR "/fuzz/url_with_delete.txt");
    QVERIFY(withDelete.open(QIODevice::ReadOnly));
    QTest::newRow("delete character")
        << QString::fromLatin1(withDelete.readAll()) << "http://h/a%7Fb?q=x%7Fy";
}

void TestTextHelpers::urlEncode()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QCOMPARE(UrlEncode(address), expected);
}

void TestTextHelpers::marketCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    // The prefix depends on the first character alone: 6 gives SH and anything else, 9 included,
    // gives SZ; the rest of the code is neither checked nor changed.
    QTest::newRow("shanghai") << "600000"
                              << "SH600000";
    QTest::newRow("shenzhen") << "000001"
                              << "SZ000001";
    QTest::newRow("leading 9 is shenzhen") << "900901"
                                           << "SZ900901";
    QTest::newRow("no case change") << "6abc"
                                    << "SH6abc";
}

void TestTextHelpers::marketCode()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(MarketCode(code), expected);
}

void TestTextHelpers::stockCodeProblem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Length is checked before digits: a wrong length gives the six-digit message even for empty
    // text, and only six characters that are not all digits give the numeric message.
    const QString sixDigits = "股票代码必须为六位数字!";
    const QString numeric = "股票代码必须为数字!";
    // An empty string means the code is accepted.
    QTest::newRow("good") << "600000"
                          << "";
    QTest::newRow("five digits") << "60000" << sixDigits;
    QTest::newRow("empty") << "" << sixDigits;
    QTest::newRow("five digits and a letter") << "60000a" << numeric;
    QTest::newRow("sign is no code") << "+60000" << numeric;
    QTest::newRow("seven digits") << "6000000" << sixDigits;
}

void TestTextHelpers::stockCodeProblem()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StockCodeProblem(text), expected);
}

void TestTextHelpers::decodeReplyBody()
{
    const QString chinese = QStringLiteral("上证指数 涨");
    // Both the UTF-8 and the GBK bytes of the same text decode back to it, so the encoding is
    // judged from the bytes themselves.
    QCOMPARE(DecodeReplyBody(chinese.toUtf8()), chinese);
    QCOMPARE(DecodeReplyBody(ToGbk(chinese)), chinese);
    QCOMPARE(DecodeReplyBody(QByteArray()), QString());
    // A leading UTF-8 byte-order mark is dropped.
    QCOMPARE(DecodeReplyBody(QByteArray("\xEF\xBB\xBFok")), QString("ok"));
}

void TestTextHelpers::cutToGbkBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("expected");
    // Capacity counts GBK bytes: four Chinese characters at two bytes each make 8, and four ASCII
    // letters bring it to 12.
    QTest::newRow("exactly the capacity arrives whole") << "中国平安ABCD" << 12 << "中国平安ABCD";
    QTest::newRow("longer is cut") << "中国平安ABCDE" << 12 << "中国平安ABCD";
    // The cut stops before a character that would overflow: "A" is 1 byte and 中 is 2, making 3,
    // and 国 would make 5 of 4, so it is left out.
    QTest::newRow("never inside a character") << "A中国" << 4 << "A中";
    QTest::newRow("ascii") << QString(30, 'x') << 20 << QString(20, 'x');
    // Each emoji GBK cannot hold counts as one byte: two emoji make 2, "a" makes 3, and "b" is
    // cut.
    QTest::newRow("unencodable counts one byte") << "😀😀ab" << 3 << "😀😀a";
    // Zero capacity yields empty text.
    QTest::newRow("zero capacity") << "abc" << 0 << "";
}

void TestTextHelpers::cutToGbkBytes()
{
    QFETCH(QString, text);
    QFETCH(int, capacity);
    QFETCH(QString, expected);
    QCOMPARE(CutToGbkBytes(text, capacity), expected);
}

void TestTextHelpers::cutToGbkBytesAfterUnencodable_data()
{
    QTest::addColumn<QString>("before");
    QFile reply(TARSEL_FIXTURES_DIR "/fuzz/suggest_reply_bad_gbk.txt");
    QVERIFY(reply.open(QIODevice::ReadOnly));
    // The fixture reply is decoded first, so the cut sees whatever DecodeReplyBody makes of a byte
    // pair it cannot read.
    QTest::newRow("reply with a byte pair GBK cannot read") << DecodeReplyBody(reply.readAll());
    QTest::newRow("replacement characters") << QString(20, QChar(0xFFFD));
    // Lone surrogates are half of a pair with no partner, which GBK cannot encode.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + QString(40, QChar(0x4E2D));
    QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) + QString(40, QChar(0x4E2D));
}

// A character GBK cannot hold, cut earlier on the same thread, must not change later cuts.
void TestTextHelpers::cutToGbkBytesAfterUnencodable()
{
    QFETCH(QString, before);
    // The first cut must itself fit: its GBK form is at most 10 bytes.
    const QString cut = CutToGbkBytes(before, 10);
    QVERIFY(ToGbk(cut).size() <= 10);
    // Forty copies of 中 at two bytes each give five in 10 bytes; a count left over from the
    // earlier cut would change this result.
    QCOMPARE(CutToGbkBytes(QString(40, QChar(0x4E2D)), 10), QString(5, QChar(0x4E2D)));
    QCOMPARE(CutToGbkBytes(QStringLiteral("中国平安ABCDE"), 12), QStringLiteral("中国平安ABCD"));
}

void TestTextHelpers::recordFieldsCutToCapacity()
{
    TNewsItem item;
    // Assigning to a record field cuts the text to that field's capacity; here 50 of the 60
    // characters remain.
    item.Title = QString(60, QChar(0x4E2D)); // 120 GBK bytes
    // Twelve characters are cut to the first ten.
    item.Author = QStringLiteral("新浪及时雨新浪及时雨新浪");
    // A date of 19 ASCII characters fits and is kept whole.
    item.Dt = QStringLiteral("2012-12-05 14:30:01");
    QCOMPARE(item.Title.text().size(), 50);
    QCOMPARE(item.Author.text(), QStringLiteral("新浪及时雨新浪及时雨"));
    QCOMPARE(item.Dt.text(), QStringLiteral("2012-12-05 14:30:01"));

    TRowRecord row;
    // Column capacities differ by index: column 6 keeps 255 characters and column 7 keeps 50.
    row.SetCol(6, QString(300, 'a'));
    row.SetCol(7, QString(300, 'b'));
    QCOMPARE(row.Col(6).size(), 255);
    QCOMPARE(row.Col(7).size(), 50);
    // A column that was never set reads as empty.
    QCOMPARE(row.Col(13), QString());
}

void TestTextHelpers::cutJsonValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The JSON value is cut out of a JSONP callback wrapper, from the first brace or bracket to
    // the one that closes it.
    QTest::newRow("jsonp") << "_ntes_quote_callback({\"a\":{\"b\":1}});"
                           << "{\"a\":{\"b\":1}}";
    // Braces and escaped quotes inside a string do not count toward nesting.
    QTest::newRow("brace inside string") << "cb({\"n\":\"}{\\\"\"})"
                                         << "{\"n\":\"}{\\\"\"}";
    QTest::newRow("array") << "var x=[1,[2]];"
                           << "[1,[2]]";
    // A value that never closes gives empty text, as does text with no value at all.
    QTest::newRow("unfinished") << "cb({\"a\":1"
                                << "";
    QTest::newRow("none") << "no json here"
                          << "";
}

void TestTextHelpers::cutJsonValue()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CutJsonValue(text), expected);
}

void TestTextHelpers::blogText()
{
    // Only the part between the body marks is used. Tags, the newline, blanks and &nbsp; are
    // removed, and the span inside is dropped together with its text.
    const QString page = "<html><span>skip</span><!-- 正文开始 --><div>今日 <span class='x'>广告</span>\n"
                         "大盘&nbsp;上涨<br/></div><!-- 正文结束 -->after";
    QCOMPARE(BlogTextFromPage(page), QStringLiteral("今日大盘上涨"));
    // A page without the marks gives empty text.
    QCOMPARE(BlogTextFromPage("no marks"), QString());
}

void TestTextHelpers::waitPumpingZeroReturnsAtOnce()
{
    // The quickest of a few calls: one preempted call on a loaded machine says nothing.
    qint64 quickest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        WaitPumping(0);
        quickest = std::min(quickest, t.elapsed());
    }
    // A zero wait must return in under 5 ms.
    QVERIFY2(quickest < 5, qPrintable(QString::number(quickest)));
    QElapsedTimer t;
    t.start();
    WaitPumping(30);
    // A positive wait lasts at least the time asked for.
    QVERIFY(t.elapsed() >= 30);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "test_text_helpers.moc"
