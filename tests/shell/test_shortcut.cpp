/*
 * Data-driven checks of the shortcut helpers: each _data slot fills a table and the slot of the
 * same name runs once per row, fetching the columns and comparing. The encoded values in these
 * rows keep the key code in the low byte, with 0x8000, 0x4000 and 0x2000 as the Alt, Ctrl and
 * Shift bits. The same codes are checked against text, against modifier flags and against Qt key
 * combinations.
 */
#include "shortcut.h"

#include <QtTest>

class TestShortcut : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromText_data();
    void fromText();
    void modifierFlags_data();
    void modifierFlags();
    void qtKeyRoundTrip_data();
    void qtKeyRoundTrip();
};

void TestShortcut::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("back");
    // 0x804E is the key code 0x4E plus the Alt bit 0x8000; the text comes back in ShortcutToText's
    // own spelling, "Alt" rather than "ALT".
    QTest::newRow("default hot key") << "ALT+N" << 0x804E << "Alt+N";
    // Case and blanks are ignored on the way in, and the text comes back with Shift written before
    // Ctrl, whatever order the input had.
    QTest::newRow("mixed case and blanks")
        << "ctrl + shift + f5" << (0x74 | 0x4000 | 0x2000) << "Shift+Ctrl+F5";
    QTest::newRow("digit") << "Alt+1" << (0x31 | 0x8000) << "Alt+1";
    // Text that yields no key gives 0, and 0 turns back into an empty string.
    QTest::newRow("no key") << "ALT+" << 0 << "";
    QTest::newRow("unknown key") << "Alt+Foo" << 0 << "";
}

void TestShortcut::fromText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, back);
    QCOMPARE(ShortcutFromText(text), value);
    QCOMPARE(ShortcutToText(value), back);
}

void TestShortcut::modifierFlags_data()
{
    QTest::addColumn<int>("shortcut");
    QTest::addColumn<int>("flags");
    QTest::newRow("alt") << 0x804E << 1;
    QTest::newRow("ctrl") << 0x404E << 2;
    QTest::newRow("shift") << 0x204E << 4;
    // The flags add up as Alt 1, Ctrl 2 and Shift 4, so 0xE04E with all three bits gives 7.
    QTest::newRow("all three") << 0xE04E << 7;
    QTest::newRow("none") << 0x4E << 0;
}

void TestShortcut::modifierFlags()
{
    QFETCH(int, shortcut);
    QFETCH(int, flags);
    QCOMPARE(HotKeyModifierFlags(shortcut), flags);
    // Whatever modifier bits are set, the key part stays 0x4E.
    QCOMPARE(ShortcutKey(shortcut), 0x4E);
}

void TestShortcut::qtKeyRoundTrip_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("shortcut");
    QTest::newRow("alt+n") << (Qt::AltModifier | Qt::Key_N).toCombined() << 0x804E;
    QTest::newRow("ctrl+f12") << (Qt::ControlModifier | Qt::Key_F12).toCombined() << (0x7B | 0x4000);
    QTest::newRow("shift+home") << (Qt::ShiftModifier | Qt::Key_Home).toCombined() << (0x24 | 0x2000);
}

void TestShortcut::qtKeyRoundTrip()
{
    QFETCH(int, qtKey);
    QFETCH(int, shortcut);
    QCOMPARE(ShortcutFromQtKey(qtKey), shortcut);
    // Each row is checked both ways, so for these keys the conversion must lose nothing.
    QCOMPARE(QtKeyFromShortcut(shortcut), qtKey);
}

QTEST_GUILESS_MAIN(TestShortcut)
#include "test_shortcut.moc"
