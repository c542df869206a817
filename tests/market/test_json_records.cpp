// The fast reader of long record lists: what it reads, what it refuses, and that it agrees with a
// whole JSON document on which texts are valid.
#include "json_records.h"
#include "json_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace
{

// The members read from each record, in this order: v[0] is "a" and v[1] is "b".
const QList<QLatin1StringView> kNames{QLatin1StringView("a"), QLatin1StringView("b")};

// Gives one short token per scalar so a record fits "a|b". For example, {"a":"x","b":1.5} reads as
// "sx|n1.5", and an absent member reads as "-".
QString describe(const JsonScalar &v)
{
    switch (v.kind) {
    case JsonScalar::Missing:
        return QStringLiteral("-");
    case JsonScalar::Null:
        return QStringLiteral("null");
    case JsonScalar::False:
        return QStringLiteral("false");
    case JsonScalar::True:
        return QStringLiteral("true");
    case JsonScalar::Number:
        return QStringLiteral("n") + QString::number(JsonScalarNumber(v));
    case JsonScalar::String:
        return QStringLiteral("s") + JsonScalarString(v);
    case JsonScalar::Composite:
        return QStringLiteral("{}");
    }
    // Reached only for a kind outside the enumeration.
    return QString();
}

} // namespace

class TestJsonRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void records_data();
    void records();
    void stopsWhenAsked();
    void plainNumbersReadAsToDoubleReadsThem();
};

void TestJsonRecords::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isList");
    // Each expected record joins describe(v[0]) and describe(v[1]) with "|".
    QTest::addColumn<QStringList>("records"); // each "a|b"

    // The callback wrapper around the object is skipped, and member order within a record does not
    // matter.
    QTest::newRow("wrapped in a callback") << R"(cb({"n":1,"list":[{"a":"x","b":1.5},{"b":true,"a":null}]}))"
                                           << true << QStringList{"sx|n1.5", "null|true"};
    QTest::newRow("escapes") << R"({"list":[{"a":"q\"\\\u4e2d\n","b":"2"}]})" << true
                             << QStringList{QStringLiteral("sq\"\\中\n|s2")};
    // The element 7 is no object, so it still yields a record with both members missing. The count
    // of three then matches the array's size.
    QTest::newRow("missing members and an element that is no object")
        << R"({"list":[{"a":1},7,{"a":2,"b":3}]})" << true << QStringList{"n1|-", "-|-", "n2|n3"};
    QTest::newRow("nested values skipped, a list member elsewhere ignored")
        << R"({"x":{"list":5},"list":[{"a":[1,{"b":2}],"b":{"c":[]}}]})" << true << QStringList{"{}|{}"};
    // The last occurrence wins both inside a record and for the list member itself. The second
    // "list" therefore gives one record reading n2|-.
    QTest::newRow("a repeated member: the last")
        << R"({"list":[{"a":1,"a":4}],"list":[{"a":2}]})" << true << QStringList{"n2|-"};
    QTest::newRow("members in another order from record to record")
        << R"({"list":[{"a":1,"b":2},{"b":3,"a":4},{"c":5,"a":6},{"\u0062":7,"a":8},{"a":9,"b":0}]})" << true
        << QStringList{"n1|n2", "n4|n3", "n6|-", "n8|n7", "n9|n0"};
    QTest::newRow("escaped names") << R"({"li\u0073t":[{"\u0061":1}]})" << true << QStringList{"n1|-"};
    QTest::newRow("empty list") << R"( {"list":[]} )" << true << QStringList();
    // Blanks may stand between any tokens, and -0.5e2 reads as -50.
    QTest::newRow("blanks everywhere")
        << "{ \"list\" :\n[ { \"b\" : -0.5e2 } ]\t}" << true << QStringList{"-|n-50"};
    // A fault after the list makes the read false and delivers no records at all.
    QTest::newRow("invalid after the list") << R"({"list":[{"a":1}],"z":tru})" << false << QStringList();
    QTest::newRow("list is no array") << R"({"list":{"a":1}})" << false << QStringList();
    QTest::newRow("no list") << R"({"data":[{"a":1}]})" << false << QStringList();
    QTest::newRow("an array outside") << R"([{"list":[]}])" << false << QStringList();
    QTest::newRow("leading zero") << R"({"list":[{"a":01}]})" << false << QStringList();
    QTest::newRow("unterminated string") << R"({"list":[{"a":"x}]})" << false << QStringList();
    // An unknown escape keeps its character, and ParseJsonText accepts the same text.
    QTest::newRow("another escaped character") << R"({"list":[{"a":"\x"}]})" << true << QStringList{"sx|-"};
    QTest::newRow("bad unicode escape") << R"({"list":[{"a":"\u12G4"}]})" << false << QStringList();
    QTest::newRow("missing comma") << R"({"list":[{"a":1} {"a":2}]})" << false << QStringList();
    QTest::newRow("nothing") << "callback()" << false << QStringList();
    // 600 nested arrays inside a member are refused. This is the one row that the whole-document
    // comparison below leaves out.
    QTest::newRow("too deep") << "{\"list\":[{\"a\":" + QString(600, '[') + QString(600, ']') + "}]}" << false
                              << QStringList();
}

void TestJsonRecords::records()
{
    QFETCH(QString, text);
    QFETCH(bool, isList);
    QFETCH(QStringList, records);
    QStringList got;
    // Returning true asks for the next record. Each call receives the scalars in kNames order.
    const bool read = ReadJsonRecords(text, QLatin1StringView("list"), kNames, [&got](const JsonScalar *v) {
        got << describe(v[0]) + "|" + describe(v[1]);
        return true;
    });
    QCOMPARE(read, isList);
    QCOMPARE(got, records);

    // The same verdict as a whole document, except that nesting past the limit is refused.
    if (QByteArray(QTest::currentDataTag()) != "too deep") {
        // The fast reader's verdict must match the whole-document parse: valid exactly when "list"
        // is an array, with one record per element.
        const QJsonDocument doc = ParseJsonText(text);
        QCOMPARE(doc.isObject() && doc.object().value(QLatin1String("list")).isArray(), isList);
        if (isList)
            QCOMPARE(qsizetype(got.size()), doc.object().value(QLatin1String("list")).toArray().size());
    }
}

// The callback returns false on its second call, so the third record is never delivered, yet the
// read still returns true.
void TestJsonRecords::stopsWhenAsked()
{
    int calls = 0;
    QVERIFY(ReadJsonRecords(u"{\"list\":[{},{},{}]}", QLatin1StringView("list"), kNames,
                            [&calls](const JsonScalar *) { return ++calls < 2; }));
    QCOMPARE(calls, 2);
}

void TestJsonRecords::plainNumbersReadAsToDoubleReadsThem()
{
    const QStringList texts{"0",
                            "-0",
                            "12.5",
                            "+3",
                            "-.5",
                            "1.",
                            "1e3",
                            "2.5E-2",
                            "1e400",
                            "1e",
                            "-",
                            "+",
                            "+-1",
                            "--1",
                            ".",
                            "1.2.3",
                            "1,5",
                            "0x10",
                            " 1",
                            "1 ",
                            "nan",
                            "inf",
                            "",
                            "１２",
                            "99999999999999999999",
                            "0.1234567890123456789",
                            QString(70, QLatin1Char('9'))};
    for (const QString &text : texts) {
        bool ok = false;
        const double expected = text.toDouble(&ok);
        const std::optional<double> got = ReadPlainNumber(text);
        QVERIFY2(got.has_value() == ok, qPrintable(text));
        if (ok)
            QVERIFY2(*got == expected || (std::isnan(*got) && std::isnan(expected)), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestJsonRecords)
#include "test_json_records.moc"
