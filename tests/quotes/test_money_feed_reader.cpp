// The money-feed reader must agree with a full JSON parse on every text, and never crash.
#include "decimal_text.h"
#include "money_feed_reader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace
{

using Entries = std::optional<std::vector<std::optional<MoneyFeedEntry>>>;
// The two keys asked for; a key's position in this list is its slot in the results of both
// readers.
const QStringList kCodes = {"0600000", "1000001"};

// A price or percent counts if it is a JSON number or text that ReadDecimal accepts; any other
// kind leaves the field empty.
std::optional<double> referenceNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return ReadDecimal(v.toString());
    return std::nullopt;
}

// What a full parse with QJsonDocument reads from the same text.
Entries referenceRead(const QString &json)
{
    // A parse error, or a top level that is not an object, makes the whole read nothing, and the
    // reader under test must match that.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    // One slot per asked-for key. A key missing from the feed leaves its slot empty. A key whose
    // value is not an object still yields an entry with no fields, because toObject then gives an
    // empty object.
    std::vector<std::optional<MoneyFeedEntry>> out(size_t(kCodes.size()));
    const QJsonObject feed = doc.object();
    for (int slot = 0; slot < kCodes.size(); ++slot) {
        if (!feed.contains(kCodes[slot]))
            continue;
        const QJsonObject o = feed.value(kCodes[slot]).toObject();
        MoneyFeedEntry e;
        if (o.value("name").isString())
            e.name = o.value("name").toString();
        e.price = referenceNumber(o.value("price"));
        e.percent = referenceNumber(o.value("percent"));
        out[size_t(slot)] = e;
    }
    return out;
}

// Builds the key-to-slot map the reader takes; the views point into kCodes' own text, which lives
// for the whole run.
Entries read(const QString &json)
{
    MoneyFeedSlots slots;
    for (int i = 0; i < kCodes.size(); ++i)
        slots.emplace(std::u16string_view(QStringView(kCodes[i]).utf16(), size_t(kCodes[i].size())), i);
    return ReadMoneyFeedObject(json, slots, int(kCodes.size()));
}

// Turns a result into one comparable line: nothing for a failed read, empty slots left out, empty
// fields as -, and numbers at 17 significant digits, so two doubles print alike only when they are
// equal.
QString describe(const Entries &entries)
{
    if (!entries)
        return "nothing";
    QStringList parts;
    for (size_t i = 0; i < entries->size(); ++i) {
        if (!(*entries)[i])
            continue;
        const MoneyFeedEntry &e = *(*entries)[i];
        parts << QString("%1{%2|%3|%4}")
                     .arg(kCodes[int(i)], e.name.value_or("-"),
                          e.price ? QString::number(*e.price, 'g', 17) : "-",
                          e.percent ? QString::number(*e.percent, 'g', 17) : "-");
    }
    return parts.join(' ');
}

} // namespace

class TestMoneyFeedReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void agreesWithFullParse_data();
    void agreesWithFullParse();
    void deepNestingIsSteppedOver();
};

void TestMoneyFeedReader::agreesWithFullParse_data()
{
    // A row passes only when both readers give the same line, whether entries or nothing, so the
    // malformed texts check that the reader fails exactly where a full parse fails.
    QTest::addColumn<QString>("json");
    // 500 nested brackets, placed below as the value of a member that is not wanted.
    const QString deep = QString(500, '[') + QString(500, ']');
    QTest::newRow("plain") << R"({"0600000":{"name":"浦发银行","price":10.5,"percent":0.0123}})";
    QTest::newRow("escapes in the name")
        << R"({"0600000":{"name":"\u6d66\u53d1 \"A\" \\ \/\n","price":1e1,"percent":-1.5E-2}})";
    QTest::newRow("other members of every kind")
        << R"({"0600000":{"arr":[1,[2,{"x":"}"}],[]],"obj":{"a":{},"b":null},"t":true,"f":false,)"
           R"("name":"n","price":-0.0,"percent":0}, "x":[{"name":"y"}]})";
    QTest::newRow("numbers as text") << R"({"0600000":{"name":"n","price":" 10.50 ","percent":"abc"}})";
    QTest::newRow("name not a text") << R"({"0600000":{"name":12,"price":null,"percent":true}})";
    QTest::newRow("entry not an object") << R"({"0600000":[1,2],"1000001":"x"})";
    QTest::newRow("duplicate key, last wins")
        << R"({"0600000":{"name":"a","price":1,"percent":1},"0600000":{"name":"b","price":2,"percent":2}})";
    QTest::newRow("duplicate member, last wins")
        << R"({"0600000":{"name":"a","name":"b","price":1,"price":2}})";
    QTest::newRow("blanks everywhere") << " {\n\t\"0600000\" : { \"name\" : \"n\" , \"price\" : 3 } \r\n} ";
    QTest::newRow("empty object") << "{}";
    QTest::newRow("empty entry") << R"({"0600000":{}})";
    QTest::newRow("unwanted only") << R"({"9999999":{"name":"z","price":1,"percent":1}})";
    QTest::newRow("deep value skipped") << QString(R"({"0600000":{"name":"n","d":%1,"price":1}})").arg(deep);
    QTest::newRow("array at top") << R"([{"0600000":{}}])";
    QTest::newRow("trailing comma") << R"({"0600000":{"name":"n",}})";
    QTest::newRow("missing colon") << R"({"0600000" {"name":"n"}})";
    QTest::newRow("unterminated string") << R"({"0600000":{"name":"n)";
    QTest::newRow("unclosed object") << R"({"0600000":{"name":"n"})";
    QTest::newRow("garbage after object") << R"({"0600000":{"name":"n"}}x)";
    QTest::newRow("bad literal") << R"({"0600000":{"t":tru,"name":"n"}})";
    QTest::newRow("bad number") << R"({"0600000":{"price":1.2.3}})";
    QTest::newRow("bad number skipped") << R"({"0600000":{"x":-.5,"price":1}})";
    QTest::newRow("huge number") << R"({"0600000":{"name":"n","price":1e999,"percent":1}})";
    QTest::newRow("unknown escape") << R"({"0600000":{"name":"\q"}})";
    QTest::newRow("raw line break in text") << "{\"0600000\":{\"name\":\"a\nb\"}}";
    QTest::newRow("mismatched brackets") << R"({"0600000":{"x":[1}}})";
    QTest::newRow("empty text") << "";
    QTest::newRow("leading zero") << R"({"0600000":{"name":"n","price":01,"percent":1}})";
    QTest::newRow("zero with fraction") << R"({"0600000":{"name":"n","price":0.5,"percent":-0e1}})";
    // Two rows come from fuzz fixture files; QVERIFY in a data function stops the test if either
    // file cannot be opened.
    QFile leadingZero(TARSEL_FIXTURES_DIR "/fuzz/money_feed_leading_zero.js");
    QVERIFY(leadingZero.open(QIODevice::ReadOnly));
    QTest::newRow("leading zero skipped") << QString::fromUtf8(leadingZero.readAll());
    QFile badEscape(TARSEL_FIXTURES_DIR "/fuzz/money_feed_bad_escape_in_key.js");
    QVERIFY(badEscape.open(QIODevice::ReadOnly));
    QTest::newRow("escaped non-ASCII character in an unwanted key") << QString::fromUtf8(badEscape.readAll());
    QTest::newRow("bad hex in an unwanted key") << R"({"a\u00g9":1,"0600000":{"price":1}})";
}

void TestMoneyFeedReader::agreesWithFullParse()
{
    QFETCH(QString, json);
    // Comparing the two descriptions as text makes a failure print both results side by side.
    QCOMPARE(describe(read(json)), describe(referenceRead(json)));
}

void TestMoneyFeedReader::deepNestingIsSteppedOver()
{
    // 200000 levels of nesting under an unwanted member; the reader must step over them and still
    // read the entry that follows.
    const QString deep = QString(200000, '[') + QString(200000, ']');
    const QString json = QString(R"({"x":%1,"0600000":{"name":"n","price":1,"percent":2}})").arg(deep);
    const Entries entries = read(json);
    QVERIFY(entries && (*entries)[0]);
    QCOMPARE((*entries)[0]->price, std::optional<double>(1));
    // The same depth of braces that never close forms no object, so the read gives nothing.
    QVERIFY(!read(QString(200000, '{')));
}

QTEST_GUILESS_MAIN(TestMoneyFeedReader)
#include "test_money_feed_reader.moc"
