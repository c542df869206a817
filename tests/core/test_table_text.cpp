/*
 * Checks the CSV and tab-separated text builders against fixed cases. CsvField quotes and guards
 * one cell. CsvDocument adds a UTF-8 byte-order mark, a header and CRLF-ended rows.
 * TabSeparatedRows flattens rows into one text. csvField_data feeds csvField one row per case
 * through QFETCH, so a new case is one more newRow with the cell and its expected field.
 */
#include "table_text.h"

#include <QtTest>

class TestTableText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void csvField_data();
    void csvField();
    void csvDocument();
    void tabSeparatedRows();
};

void TestTableText::csvField_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "平安银行"
                           << "平安银行";
    QTest::newRow("empty") << ""
                           << "";
    // A comma forces the whole field into double quotes, while the number text itself is kept
    // exactly as shown.
    QTest::newRow("comma") << "1,234.50"
                           << "\"1,234.50\"";
    // Each inner quote is doubled and the field is wrapped in quotes.
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\r\nb"
                                     << "\"a\r\nb\"";
    // A sign followed by a number stays as is, while "-2+3" further down gets the apostrophe
    // guard; together these rows pin where the rule splits.
    QTest::newRow("negative number as shown") << "-1.25%"
                                              << "-1.25%";
    QTest::newRow("plus number as shown") << "+0.50"
                                          << "+0.50";
    QTest::newRow("trailing zeros kept") << "10.00"
                                         << "10.00";
    QTest::newRow("leading zeros kept") << "000001"
                                        << "000001";
    // The apostrophe guard comes first, and then the guarded text is quoted with its inner quotes
    // doubled, because it holds quotes.
    QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                             << "\"'=HYPERLINK(\"\"x\"\")\"";
    QTest::newRow("at sign") << "@SUM(A1)"
                             << "'@SUM(A1)";
    QTest::newRow("minus text") << "-2+3"
                                << "'-2+3";
    // Text opening with a dash that is not a number is guarded too.
    QTest::newRow("dash title") << "--利好--"
                                << "'--利好--";
}

void TestTableText::csvField()
{
    QFETCH(QString, cell);
    QFETCH(QString, field);
    QCOMPARE(CsvField(cell), field);
}

void TestTableText::csvDocument()
{
    // The argument is a header row and then a list of rows; the second row shows comma-bearing
    // cells quoted inside a full document.
    const QByteArray bytes = CsvDocument(
        {{"名称", "价格", "百分比"}, {{"浦发银行", "10.05", "-0.99%"}, {"A,B", "1,000.00", "0.00%"}}});
    // The output opens with the UTF-8 byte-order mark, which mid(3) skips before the text is
    // compared.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(bytes.mid(3)),
             QStringLiteral("名称,价格,百分比\r\n浦发银行,10.05,-0.99%\r\n\"A,B\",\"1,000.00\",0.00%\r\n"));
    // A list without rows still has its header.
    QCOMPARE(CsvDocument({{"代码"}, {}}), QByteArray("\xEF\xBB\xBF代码\r\n"));
}

void TestTableText::tabSeparatedRows()
{
    // Newlines and tabs inside a cell become single spaces, so a cell cannot split a row or
    // column. Rows are joined by \n with no final line break, and an empty last cell leaves a
    // trailing tab.
    QCOMPARE(TabSeparatedRows({{"浦发银行", "10.05", "-0.99%"}, {"多行\n标题", "a\tb", ""}}),
             QStringLiteral("浦发银行\t10.05\t-0.99%\n多行 标题\ta b\t"));
    // No rows give an empty string, not a lone newline.
    QCOMPARE(TabSeparatedRows({}), QString());
}

QTEST_APPLESS_MAIN(TestTableText)
#include "test_table_text.moc"
