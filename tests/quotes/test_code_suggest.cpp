// Suggest replies and the suggest request.
#include "code_suggest.h"
#include "code_thread.h"
#include "messages.h"
#include "quotes_test_support.h"
#include "records.h"

#include <QtTest>

#include <atomic>

using namespace quotes_test;

namespace
{

// Collects the text of WM_CODE_SUGGEST events posted to it, standing in for the box a suggest
// worker answers.
class PayloadSink : public QObject
{
public:
    QStringList payloads;

protected:
    bool event(QEvent *e) override
    {
        // Other event types go to QObject, so deferred deletion and similar events still work.
        if (int(e->type()) != WM_CODE_SUGGEST)
            return QObject::event(e);
        if (const auto *r = static_cast<TMessageEvent *>(e)->Record<TShortTextRecord>())
            payloads << r->Text;
        // An event of this type counts as handled even when it carries no TShortTextRecord.
        return true;
    }
};

} // namespace

class TestCodeSuggest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void suggestions_data();
    void suggestions();
    void requestPath_data();
    void requestPath();
    void threadPostsTheCutReply();
    void threadDoesNotPostToAGoneBox();
};

void TestCodeSuggest::suggestions_data()
{
    // Each row pairs a raw reply with the "code name" strings expected from it, in order.
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("three") << fixtureText("eastmoney/suggest_60000.txt")
                           << QStringList{"600000 浦发银行", "600004 白云机场", "600005 武钢股份"};
    // The fixture holds seven entries, and only the first five are kept.
    QTest::newRow("at most five") << fixtureText("eastmoney/suggest_seven.txt")
                                  << QStringList{"600000 浦发银行", "600004 白云机场", "600005 武钢股份",
                                                 "600006 东风汽车", "600007 中国国贸"};
    QTest::newRow("an empty entry ends the list")
        << fixtureText("eastmoney/suggest_empty_entry.txt") << QStringList{"600000 浦发银行"};
    // Here field 1 supplies the code because field 0 is not numeric.
    QTest::newRow("field 1 when field 0 is no number") << fixtureText("eastmoney/suggest_not_numeric.txt")
                                                       << QStringList{"600000 浦发银行", "600004 白云机场"};
    QTest::newRow("empty value") << fixtureText("eastmoney/suggest_empty.txt") << QStringList{};
    QTest::newRow("empty reply") << QString() << QStringList{};
    QTest::newRow("no quotes") << "<html>not found</html>" << QStringList{};
    // "600004,1,白" has three fields, while the kept entry has five.
    QTest::newRow("a short entry is left out")
        << "x=\"600000,1,a,b,浦发银行;600004,1,白\"" << QStringList{"600000 浦发银行"};
    // The value has no closing quote; the one complete entry before the cut is still returned.
    QTest::newRow("reply cut inside the value")
        << "x=\"600000,1,a,b,浦发银行;60" << QStringList{"600000 浦发银行"};
}

void TestCodeSuggest::suggestions()
{
    QFETCH(QString, payload);
    QFETCH(QStringList, shown);
    QCOMPARE(ParseSuggestions(payload), shown);
}

void TestCodeSuggest::requestPath_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("input");
    QTest::newRow("digits") << "60000"
                            << "60000";
    QTest::newRow("initials, trimmed") << " pfyh "
                                       << "pfyh";
    // These characters are percent-encoded so they stay inside the input parameter.
    QTest::newRow("query marks are escaped") << "a&b=#"
                                             << "a%26b%3D%23";
    QTest::newRow("Chinese as UTF-8") << "浦发"
                                      << "%E6%B5%A6%E5%8F%91";
}

void TestCodeSuggest::requestPath()
{
    QFETCH(QString, typed);
    QFETCH(QString, input);
    // Only the input parameter depends on what was typed; the name and empty type parameters are
    // fixed.
    QCOMPARE(SuggestRequestPath(typed),
             "/SuggestData/Default.aspx?name=sData_1326620219831&input=" + input + "&type=");
}

void TestCodeSuggest::threadPostsTheCutReply()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    useServer(srv);
    // A long reply: only its first 255 bytes reach the box.
    QByteArray body = "var sData_1326620219831=\"";
    // Forty entries, each with a two-byte GBK name, make the reply longer than the 255-byte limit.
    for (int i = 0; i < 40; ++i)
        body += "6000" + QByteArray::number(10 + i) + ",1,a,b,\xc6\xd6\xb7\xa2;"; // GBK 浦发
    body += "\";";
    srv.route("/SuggestData/Default.aspx?name=sData_1326620219831&input=60&type=",
              FixtureReply{.body = body});

    PayloadSink sink;
    // The typed text carries spaces, and the recorded request further down asks for input=60.
    StartOneShot<TCodeThread>(&sink, QStringLiteral(" 60 "));
    QTRY_COMPARE(sink.payloads.size(), 1);
    // Byte 255 is the first half of a character: the cut falls before it.
    QCOMPARE(ToGbk(sink.payloads.first()), body.left(254));
    // Even a cut reply yields more entries than are shown, so the cap applies.
    QCOMPARE(ParseSuggestions(sink.payloads.first()).size(), kMaxSuggestions);
    QCOMPARE(srv.requests().first().target,
             QByteArray("/SuggestData/Default.aspx?name=sData_1326620219831&input=60&type="));
}

void TestCodeSuggest::threadDoesNotPostToAGoneBox()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    useServer(srv);
    // The 200 ms delay keeps the reply in flight while the sink is deleted.
    srv.route("/SuggestData/Default.aspx", FixtureReply{.body = "x", .delayMs = 200});
    auto *sink = new PayloadSink;
    // Atomic because destroyed is emitted by whichever thread deletes the worker, and this lambda
    // has no context object, so it runs in that thread.
    std::atomic<bool> workerGone{false};
    TCodeThread *worker = StartOneShot<TCodeThread>(sink, QStringLiteral("6"));
    QObject::connect(worker, &QObject::destroyed, [&] { workerGone = true; });
    // The sink is gone before any reply can arrive.
    delete sink;
    QVERIFY(srv.waitForRequests(1, 3000));
    // The worker's hand-over is queued before its own deletion, so once it is gone the reply has
    // been handed over and found nobody to post to.
    QTRY_VERIFY_WITH_TIMEOUT(workerGone.load(), 10000);
    // The test passes if the reply, handed over after the sink was deleted, caused no crash and no
    // second request.
    QCOMPARE(srv.requests().size(), 1);
}

QTEST_GUILESS_MAIN(TestCodeSuggest)
#include "test_code_suggest.moc"
