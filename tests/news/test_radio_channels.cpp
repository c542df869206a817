// The video panel's plain logic: grouping channels into submenus, the channel look-up in the
// store and the script handed to the player page.

#include "music_table.h"
#include "radio_channels.h"
#include "store.h"

#include <QTemporaryDir>
#include <QTest>

namespace
{

// Builds one channel row per group name, naming each channel as the lowercased group plus its
// 1-based position, so {"A","A","B"} gives a1, a2, b3 and the expected menu shows where every row
// went; an empty group gives bare numbers such as "1".
QList<RadioChannel> channels(const QStringList &groups)
{
    QList<RadioChannel> rows;
    for (const QString &g : groups)
        rows.append(RadioChannel{g, g.toLower() + QString::number(rows.size() + 1), QString()});
    return rows;
}

// "A:a1,a2|B:b3"
QString describe(const QList<RadioGroup> &groups)
{
    // Renders each group as caption, colon and its channel names joined by commas, then joins the
    // groups with '|', so an empty list gives the empty string.
    QStringList parts;
    for (const RadioGroup &g : groups)
        parts << g.caption + QLatin1Char(':') + g.channels.join(QLatin1Char(','));
    return parts.join(QLatin1Char('|'));
}

} // namespace

class TestRadioChannels : public QObject
{
    Q_OBJECT

private:
    // Holds the database file for the whole test object; it is removed when the object is
    // destroyed.
    QTemporaryDir m_dir;
    // Opened once in initTestCase; the free functions under test reach it only through the global
    // MyDm.
    TMyDm m_dm;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_dm.Open(m_dir.filePath(QStringLiteral("User.db")), "tsl", &error), qPrintable(error));
        // Point the global at the opened store; withoutStoreNothingIsFound shows that the look-ups
        // return nothing when MyDm is null or unopened.
        MyDm = &m_dm;
    }
    // Clears the global before m_dm is destroyed, so nothing is left pointing at it.
    void cleanupTestCase() { MyDm = nullptr; }

    void groupsFollowAdjacentRows_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("menu");
        QTest::newRow("A A B") << QStringList{"A", "A", "B"} << "A:a1,a2|B:b3";
        QTest::newRow("no rows") << QStringList{} << "";
        QTest::newRow("one group") << QStringList{"A", "A", "A"} << "A:a1,a2,a3";
        // Only a change from the row before starts a submenu.
        QTest::newRow("not adjacent") << QStringList{"A", "B", "A"} << "A:a1|B:b2|A:a3";
        // An empty group name still forms its own submenu, with an empty caption before the colon
        // and channels named "1" and "2".
        QTest::newRow("empty group first") << QStringList{"", "", "B"} << ":1,2|B:b3";
    }

    void groupsFollowAdjacentRows()
    {
        QFETCH(QStringList, groups);
        QFETCH(QString, menu);
        QCOMPARE(describe(GroupRadioChannels(channels(groups))), menu);
    }

    void readsRowsOrderedByGroup()
    {
        // Rows go in with the groups interleaved; the expected menu has one A and one B submenu,
        // so the read must return the rows ordered by group.
        QVERIFY(FillMusicTable(
            m_dm, {{"B", "b1", "fb1"}, {"A", "a1", "fa1"}, {"B", "b2", "fb2"}, {"A", "a2", "fa2"}}));
        QCOMPARE(describe(GroupRadioChannels(ReadRadioChannels())), QStringLiteral("A:a1,a2|B:b1,b2"));
    }

    void findsFnByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fn");
        QTest::newRow("plain") << "中央一台"
                               << "cctv1";
        QTest::newRow("double quote in name") << "He said \"hi\""
                                              << "quoted";
        QTest::newRow("single quote in name") << "it's"
                                              << "apostrophe";
        QTest::newRow("empty Fn") << "静音"
                                  << "";
        QTest::newRow("no such row") << "nobody"
                                     << "";
        QTest::newRow("SQL in name does not match everything") << "\" OR \"\"=\""
                                                               << "";
    }

    void findsFnByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, fn);
        // The table is refilled on every data row; the last row has an empty Fn, so its name
        // returns an empty string just like a name with no row.
        QVERIFY(FillMusicTable(m_dm, {{"电视", "中央一台", "cctv1"},
                                      {"电视", "He said \"hi\"", "quoted"},
                                      {"电视", "it's", "apostrophe"},
                                      {"电台", "静音", ""}}));
        QCOMPARE(FindChannelFn(name), fn);
    }

    void withoutStoreNothingIsFound()
    {
        QVERIFY(FillMusicTable(m_dm, {{"A", "a1", "fa1"}}));
        MyDm = nullptr;
        // Results are held in bools and checked only after MyDm is restored, because a failing
        // QVERIFY returns at once and would leave MyDm null or pointing at the local closed store.
        const bool empty = ReadRadioChannels().isEmpty() && FindChannelFn(QStringLiteral("a1")).isEmpty();
        TMyDm closed; // a module whose store failed to open
        MyDm = &closed;
        const bool emptyClosed =
            ReadRadioChannels().isEmpty() && FindChannelFn(QStringLiteral("a1")).isEmpty();
        MyDm = &m_dm;
        QVERIFY(empty);
        QVERIFY(emptyClosed);
    }

    void scriptQuotesTheValue_data()
    {
        QTest::addColumn<QString>("fn");
        QTest::addColumn<QString>("script");
        // The Fn goes in a double-quoted argument; the expected second argument is always the
        // empty single-quoted ''.
        QTest::newRow("plain") << "cctv1"
                               << "loadVidio(\"cctv1\",'')";
        // A single quote is left as is inside the double quotes, while a double quote, a backslash
        // and a line break each take a backslash escape.
        QTest::newRow("single quote") << "a'b"
                                      << "loadVidio(\"a'b\",'')";
        QTest::newRow("double quote") << "a\"b"
                                      << "loadVidio(\"a\\\"b\",'')";
        QTest::newRow("backslash") << "a\\b"
                                   << "loadVidio(\"a\\\\b\",'')";
        QTest::newRow("line break") << "a\nb"
                                    << "loadVidio(\"a\\nb\",'')";
        QTest::newRow("chinese") << "中央台"
                                 << "loadVidio(\"中央台\",'')";
    }

    void scriptQuotesTheValue()
    {
        QFETCH(QString, fn);
        QFETCH(QString, script);
        QCOMPARE(LoadVidioScript(fn), script);
    }
};

QTEST_GUILESS_MAIN(TestRadioChannels)
#include "test_radio_channels.moc"
