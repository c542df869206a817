/*
 * Tests the options dialog TFormOption against a temporary database. Switches and sliders should
 * act as soon as they change, search engine rows should be added, changed and deleted, and closing
 * should store settings and register the hot key again. init builds the dialog with OptionTargets
 * whose callbacks each append a line to m_calls, fills it with fixed values, sizes it and shows
 * it; cleanup destroys it. Each check reads back m_calls, a setting through ReadSetting, or the
 * Search table through m_dm.
 */
#include "app_flags.h"
#include "hot_key_edit.h"
#include "list_builders.h"
#include "option_dialog.h"
#include "setting_class.h"
#include "store.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

class TestOptionDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void switchesActAtOnce();
    void enginesReadableAtTheDialogsOwnSize();
    void slidersRecolourAtOnce();
    void enginesAddModifyDelete();
    void deleteWithoutSelectionWarns();
    void clickingListFillsFields();
    void closingStoresAndRegistersInOrder();

private:
    // Returns the first row whose column 0 matches title exactly, or null if there is none.
    QTreeWidgetItem *rowTitled(const QString &title) const;
    QPushButton *button(const char *name) const { return m_dialog->findChild<QPushButton *>(name); }

    QTemporaryDir m_dir;
    TMyDm m_dm;
    std::unique_ptr<TFormOption> m_dialog;
    // One line per OptionTargets callback, in call order; cleared by init and by cases that need a
    // fresh log.
    QStringList m_calls;
};

void TestOptionDialog::initTestCase()
{
    QString error;
    QVERIFY2(m_dm.Open(m_dir.filePath("User.db"), "tsl", &error), qPrintable(error));
    MyDm = &m_dm;
}

void TestOptionDialog::init()
{
    m_calls.clear();
    OptionTargets t;
    t.showTrayIcon = [this](bool v) { m_calls.append(QString("tray %1").arg(v)); };
    t.applySkinColour = [this](int s, int h) { m_calls.append(QString("skin %1 %2").arg(s).arg(h)); };
    t.registerHotKey = [this](int k) {
        // The key is logged in hex without a prefix: 0x4046 becomes "register 4046".
        m_calls.append(QString("register %1").arg(k, 0, 16));
        return true;
    };
    t.unregisterHotKey = [this] { m_calls.append("unregister"); };
    m_dialog = std::make_unique<TFormOption>(t);
    // As the checks show, 10 appears in sLabel7, 20 is the second value passed to applySkinColour,
    // and the last value shows as Alt+N.
    m_dialog->Fill(10, 20, true, true, 0x804E);
    m_dialog->resize(600, 700); // room below the rows for a click on empty space
    m_dialog->show();
}

void TestOptionDialog::enginesReadableAtTheDialogsOwnSize()
{
    // As a user opens it: its own size, not the one the other cases give it.
    TFormOption dialog{OptionTargets{}};
    dialog.Fill(10, 20, true, true, 0x804E);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *list = dialog.sListView1;
    QVERIFY(list->topLevelItemCount() >= 5);
    const QFontMetrics metrics = list->fontMetrics();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString title = list->topLevelItem(i)->text(0);
        // Each title plus 8 pixels must fit in column 0.
        QVERIFY2(metrics.horizontalAdvance(title) + 8 <= list->columnWidth(0), qPrintable(title));
    }
    // Five engines in view, and the longest seeded address whole in the address box.
    QVERIFY(list->visualItemRect(list->topLevelItem(4)).bottom() <= list->viewport()->height());
    const QString address = QStringLiteral("http://stockdata.stock.hexun.com/[%].shtml");
    // The longest seeded address plus 12 pixels must fit the width of the address box.
    QVERIFY2(dialog.sEdit2->fontMetrics().horizontalAdvance(address) + 12 <= dialog.sEdit2->width(),
             qPrintable(QString::number(dialog.sEdit2->width())));
    QVERIFY(dialog.fontMetrics().horizontalAdvance(QStringLiteral("东方财富")) + 12 <=
            dialog.sEdit1->width());
}

void TestOptionDialog::cleanup()
{
    m_dialog.reset();
}

QTreeWidgetItem *TestOptionDialog::rowTitled(const QString &title) const
{
    const auto items = m_dialog->sListView1->findItems(title, Qt::MatchExactly, 0);
    return items.isEmpty() ? nullptr : items.first();
}

void TestOptionDialog::switchesActAtOnce()
{
    QCOMPARE(m_dialog->sLabel7->text(), QString("10"));
    QCOMPARE(m_dialog->HotKey1->text(), QString("Alt+N"));
    // The click acts at once: the tray callback gets 0 and the setting is stored as 0.
    m_dialog->sCheckBox1->click();
    QCOMPARE(m_calls, QStringList{"tray 0"});
    QCOMPARE(ReadSetting(SettingClass::TrayIconShown), 0);
    m_dialog->sCheckBox2->click();
    QVERIFY(!PopupEnabled);
    QCOMPARE(ReadSetting(SettingClass::PopupsEnabled), 0);
    // Setting 37 is saved even where its row was missing.
    QVERIFY(m_dm.ExecuteSql("DELETE FROM ReportTitle WHERE Class=37"));
    m_dialog->sCheckBox2->click();
    QVERIFY(PopupEnabled);
    QCOMPARE(ReadSetting(SettingClass::PopupsEnabled), 1);
}

void TestOptionDialog::slidersRecolourAtOnce()
{
    // Each slider move calls applySkinColour with both current values, and the slider's label
    // follows the new value.
    m_dialog->sTrackBar1->setValue(-40);
    QCOMPARE(m_calls.last(), QString("skin -40 20"));
    m_dialog->sTrackBar2->setValue(180);
    QCOMPARE(m_calls.last(), QString("skin -40 180"));
    QCOMPARE(m_dialog->sLabel7->text(), QString("-40"));
    QCOMPARE(m_dialog->sLabel8->text(), QString("180"));
}

void TestOptionDialog::enginesAddModifyDelete()
{
    const int before = m_dialog->sListView1->topLevelItemCount();
    // Quotes in the title and address check that both are stored and shown unchanged.
    const QString title = "搜 \"quoted\" 'x'";
    m_dialog->sEdit1->setText(title);
    m_dialog->sEdit2->setText("http://h/?q=[%]&a=\"b\"");
    // Index 1 of the combo shows as 有 in column 1; index 0 shows as 无.
    m_dialog->sComboBox1->setCurrentIndex(1);
    button("sButtonAdd")->click();
    QCOMPARE(m_dialog->sListView1->topLevelItemCount(), before + 1);
    QTreeWidgetItem *row = rowTitled(title);
    QVERIFY(row);
    QCOMPARE(row->text(1), QString("有"));
    QCOMPARE(row->text(2), QString("http://h/?q=[%]&a=\"b\""));

    m_dialog->sListView1->setCurrentItem(row);
    m_dialog->sEdit1->setText("改名");
    m_dialog->sComboBox1->setCurrentIndex(0);
    button("sButtonModify")->click();
    QCOMPARE(row->text(0), QString("改名"));
    QCOMPARE(row->text(1), QString("无"));
    // The row's database id is kept under kItemDataRole and is used to read the Search table
    // directly.
    const QVariant id = row->data(0, kItemDataRole);
    QCOMPARE(m_dm.GetFieldValue("SELECT Title FROM Search WHERE ID=?", {id}), QString("改名"));
    QCOMPARE(m_dm.GetFieldValue("SELECT IsAdd FROM Search WHERE ID=?", {id}), QString("0"));

    m_dialog->sListView1->setCurrentItem(row);
    button("sButtonDelete")->click();
    QCOMPARE(m_dialog->sListView1->topLevelItemCount(), before);
    QCOMPARE(m_dm.GetFieldValue("SELECT count(*) FROM Search WHERE ID=?", {id}), QString("0"));
}

void TestOptionDialog::deleteWithoutSelectionWarns()
{
    const int before = m_dialog->sListView1->topLevelItemCount();
    m_dialog->sListView1->clearSelection();
    m_dialog->sListView1->setCurrentItem(nullptr);
    QString shown;
    // The warning is modal, so a zero-delay timer reads and accepts it from inside its own loop,
    // which lets the click below return.
    QTimer::singleShot(0, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->windowTitle() + "|" + box->text();
            box->accept();
        }
    });
    button("sButtonDelete")->click();
    QCOMPARE(shown, QString("提示|请选择要删除的记录!"));
    QCOMPARE(m_dialog->sListView1->topLevelItemCount(), before);
}

void TestOptionDialog::clickingListFillsFields()
{
    QTreeWidget *list = m_dialog->sListView1;
    QTreeWidgetItem *first = list->topLevelItem(0);
    const QPoint onRow = list->visualItemRect(first).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, onRow);
    QCOMPARE(m_dialog->sEdit1->text(), first->text(0));
    QCOMPARE(m_dialog->sEdit2->text(), first->text(2));
    QCOMPARE(m_dialog->sComboBox1->currentText(), first->text(1));
    // Pressing on empty space near the viewport's bottom clears the fields and resets the combo;
    // the 600 x 700 size set in init leaves that space.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    QCOMPARE(m_dialog->sEdit1->text(), QString());
    QCOMPARE(m_dialog->sComboBox1->currentIndex(), 0);
}

void TestOptionDialog::closingStoresAndRegistersInOrder()
{
    m_dialog->sTrackBar1->setValue(-30);
    m_dialog->sTrackBar2->setValue(90);
    m_dialog->HotKey1->setShortcut(0x4046); // Ctrl+F
    m_calls.clear();
    // Rejecting still stores the settings. It unregisters the old hot key before registering the
    // new one.
    m_dialog->reject();
    QCOMPARE(m_calls, (QStringList{"unregister", "register 4046"}));
    QCOMPARE(ReadSetting(SettingClass::SkinSaturation), -30);
    QCOMPARE(ReadSetting(SettingClass::SkinHueOffset), 90);
    QCOMPARE(ReadSetting(SettingClass::HotKey), 0x4046);
    QCOMPARE(ReadSetting(SettingClass::TrayIconShown), 1);
    // Closing a second time stores nothing again.
    m_calls.clear();
    // A second close calls nothing back.
    m_dialog->accept();
    QVERIFY(m_calls.isEmpty());
}

QTEST_MAIN(TestOptionDialog)
#include "test_option_dialog.moc"
