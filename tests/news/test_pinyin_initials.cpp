// Pinyin initials of GBK text: level-1 ranges by code, the level-2 table, bytes left as they are.
#include "pinyin_initials.h"
#include "pinyin_level2_table.h"

#include <QtTest>

// Checks GbkInitial on single lead and trail byte pairs, and PinyinInitials on characters and on
// whole strings.
class TestPinyinInitials : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void level1Boundaries_data();
    void level1Boundaries();
    void level2Readings_data();
    void level2Readings();
    void level2RowD8();
    void texts_data();
    void texts();
};

void TestPinyinInitials::level1Boundaries_data()
{
    QTest::addColumn<int>("lead");
    QTest::addColumn<int>("trail");
    QTest::addColumn<QString>("letter"); // empty: no letter

    // Each row is a lead and trail byte pair at the edge of the letter range named in the row, or
    // just outside it.
    QTest::newRow("first code of A") << 0xB0 << 0xA1 << "A";
    QTest::newRow("last code of A") << 0xB0 << 0xC4 << "A";
    QTest::newRow("first code of B") << 0xB0 << 0xC5 << "B";
    QTest::newRow("last code of B") << 0xB2 << 0xC0 << "B";
    QTest::newRow("first code of C") << 0xB2 << 0xC1 << "C";
    // A single code inside C's run reads S, while the codes on either side of it stay C. A
    // letter's codes therefore need not form one unbroken run.
    QTest::newRow("B2CD stays C") << 0xB2 << 0xCD << "C";
    QTest::newRow("B2CE is S") << 0xB2 << 0xCE << "S";
    QTest::newRow("B2CF back to C") << 0xB2 << 0xCF << "C";
    // H begins at the last trail of its row, so the trail just before it (0xFD) still gives G.
    QTest::newRow("H starts at the row's last code") << 0xB9 << 0xFE << "H";
    QTest::newRow("before H") << 0xB9 << 0xFD << "G";
    // No code range belongs to I, so the range after H's is J's.
    QTest::newRow("no I: J after H") << 0xBB << 0xF7 << "J";
    QTest::newRow("O is short") << 0xC5 << 0xBD << "O";
    QTest::newRow("P") << 0xC5 << 0xBE << "P";
    QTest::newRow("T to W") << 0xCD << 0xDA << "W";
    QTest::newRow("Z") << 0xD4 << 0xD1 << "Z";
    QTest::newRow("end of D7 is Z") << 0xD7 << 0xFE << "Z";
    // A trail below the usual range still gets a letter when every code in its lead row belongs to
    // one letter. Lead 0xB0 holds the A-to-B edge (rows 154 and 155), so with the same stray trail
    // it gives no letter.
    QTest::newRow("row wholly inside B, stray trail") << 0xB1 << 0x40 << "B";
    QTest::newRow("row with a boundary, stray trail") << 0xB0 << 0x40 << "";
    QTest::newRow("symbols row") << 0xA1 << 0xA1 << "";
    // Level-2 rows take no stray trails, and leads past level 2 give nothing.
    QTest::newRow("level 2, stray trail") << 0xD8 << 0x40 << "";
    QTest::newRow("beyond level 2") << 0xF8 << 0xA1 << "";
}

void TestPinyinInitials::level1Boundaries()
{
    QFETCH(int, lead);
    QFETCH(int, trail);
    QFETCH(QString, letter);
    const char got = GbkInitial(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
    // GbkInitial returns 0 for "no letter". That 0 is turned into an empty string so it can be
    // compared with the empty cells in the letter column.
    QCOMPARE(got ? QString(QLatin1Char(got)) : QString(), letter);
}

void TestPinyinInitials::level2Readings_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("initial");
    // Thirty level-2 characters across the rows, with their usual readings.
    const QString pairs = QStringLiteral("亍C丌J兀W佟T匍P厝C邝K阡Q芊Q蔺L啖D嵘R犷G猷Y沣F淼M琛C璐L鑫X婕J"
                                         "骞Q孚F娓W缁Z楣M戥D炅J祜H忑T懋M");
    // The bound i + 1 < size drops a trailing character that has no partner.
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        QTest::newRow(qPrintable(pairs.mid(i, 1))) << pairs.mid(i, 1) << pairs.mid(i + 1, 1);
}

void TestPinyinInitials::level2Readings()
{
    QFETCH(QString, character);
    QFETCH(QString, initial);
    QCOMPARE(PinyinInitials(character), initial);
}

void TestPinyinInitials::level2RowD8()
{
    // Every row of the level-2 table must have exactly kPinyinLevel2Columns letters, so that
    // indexing a row by column stays inside its string.
    QVERIFY(QByteArray(kPinyinLevel2Initials[0]).startsWith("CJWGNSPGCG"));
    for (const auto &row : kPinyinLevel2Initials)
        QCOMPARE(int(qstrlen(row)), kPinyinLevel2Columns);
}

void TestPinyinInitials::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");

    // Latin letters, case, spaces and digits pass through unchanged. Full-width punctuation is
    // dropped, and a level-2 character next to a level-1 character gives each its own initial.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("Latin stays as typed") << "Sina abc"
                                          << "Sina abc";
    QTest::newRow("level 1 words") << "中国平安"
                                   << "ZGPA";
    QTest::newRow("mixed") << "A股新闻2"
                           << "AGXW2";
    QTest::newRow("full-width punctuation dropped") << "财经，要闻"
                                                    << "CJYW";
    QTest::newRow("level 2 among level 1") << "鑫盛"
                                           << "XS";
}

void TestPinyinInitials::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    // Unlike level2Readings, each row here runs PinyinInitials over a whole string.
    QCOMPARE(PinyinInitials(text), initials);
}

// No QApplication is created, since none of these functions needs one.
QTEST_APPLESS_MAIN(TestPinyinInitials)
#include "test_pinyin_initials.moc"
