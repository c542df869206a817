/*
 * Builds the settings dialog, whose tray, pop-up, skin and hot-key controls act at once through
 * the OptionTargets callbacks or global settings, and which edits the rows of the Search table.
 * The constructor lays out the widgets and loads the engine list from the store, and the caller
 * then passes the current values to Fill before showing the dialog. Clicking a row copies it into
 * the edit fields, and the modify, add and delete buttons write those fields back to both the
 * table and the list. Closing the dialog through done, whatever its result, stores the tray, skin
 * and hot-key settings once and registers the hot key again.
 */
#include "option_dialog.h"

#include "check_stock_code.h"
#include "hot_key_edit.h"
#include "list_builders.h"
#include "setting_class.h"
#include "store.h"

#include "app_flags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// These two strings are the combo items and also the text of the 前缀 column, so a row's prefix is
// matched back to a combo index by comparing its text with kYes.
const QString kYes = QStringLiteral("有");
const QString kNo = QStringLiteral("无");

QSlider *makeSlider(int min, int max, QWidget *parent)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setRange(min, max);
    s->setTickPosition(QSlider::NoTicks);
    return s;
}

} // namespace

TFormOption::TFormOption(OptionTargets targets, QWidget *parent)
    : QDialog(parent), m_targets(std::move(targets))
{
    setObjectName(QStringLiteral("TFormOption"));
    setWindowTitle(QStringLiteral("软件设置"));
    // Removes the title-bar help button, which this dialog has no use for.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    resize(620, 480);

    auto *top = new QVBoxLayout(this);
    auto *switches = new QHBoxLayout;
    sCheckBox1 = new QCheckBox(QStringLiteral("在任务栏上显示图标"), this);
    sCheckBox2 = new QCheckBox(QStringLiteral("新消息弹窗提示"), this);
    HotKey1 = new HotKeyEdit(this);
    switches->addWidget(sCheckBox1);
    switches->addWidget(sCheckBox2);
    switches->addStretch();
    switches->addWidget(new QLabel(QStringLiteral("快捷键："), this));
    switches->addWidget(HotKey1);
    top->addLayout(switches);

    auto *looks = new QGroupBox(QStringLiteral("外观"), this);
    auto *looksGrid = new QGridLayout(looks);
    sTrackBar1 = makeSlider(-100, 100, looks);
    sTrackBar2 = makeSlider(0, 360, looks);
    sLabel7 = new QLabel(QStringLiteral("0"), looks);
    sLabel8 = new QLabel(QStringLiteral("0"), looks);
    looksGrid->addWidget(new QLabel(QStringLiteral("饱和度："), looks), 0, 0);
    looksGrid->addWidget(sTrackBar1, 0, 1);
    looksGrid->addWidget(sLabel7, 0, 2);
    looksGrid->addWidget(new QLabel(QStringLiteral("色彩："), looks), 1, 0);
    looksGrid->addWidget(sTrackBar2, 1, 1);
    looksGrid->addWidget(sLabel8, 1, 2);
    top->addWidget(looks);

    auto *search = new QGroupBox(QStringLiteral("搜索"), this);
    auto *searchBox = new QVBoxLayout(search);
    sListView1 = new QTreeWidget(search);
    sListView1->setRootIsDecorated(false);
    sListView1->setHeaderLabels({QStringLiteral("标题"), QStringLiteral("前缀"), QStringLiteral("网址")});
    // Wide enough for the longest seeded title and for the header at any font; the address takes
    // the rest.
    const QFontMetrics metrics = sListView1->fontMetrics();
    sListView1->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("东方财富网搜索")) + 16);
    sListView1->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("前缀")) + 24);
    sListView1->header()->setStretchLastSection(true);
    sListView1->setMinimumHeight(sListView1->header()->sizeHint().height() +
                                 5 * (metrics.height() + 4)); // five engines in view
    sListView1->header()->setSectionsClickable(false);
    sListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Mouse presses on a tree widget are delivered to its viewport rather than to the widget
    // itself, so the filter has to sit on the viewport.
    sListView1->viewport()->installEventFilter(this);
    searchBox->addWidget(sListView1);

    // Title and prefix on one row, the address alone on the next: an address must be readable and
    // editable as a whole, and the list above keeps most of the height.
    auto *fields = new QGridLayout;
    sEdit1 = new QLineEdit(search);
    sEdit2 = new QLineEdit(search);
    sComboBox1 = new QComboBox(search);
    // The order matters: the combo index is stored as IsAdd, so 0 stands for 无 and 1 for 有.
    sComboBox1->addItems({kNo, kYes});
    sComboBox1->setCurrentIndex(0);
    auto *modify = new QPushButton(QStringLiteral("修改"), search);
    auto *add = new QPushButton(QStringLiteral("新增"), search);
    auto *remove = new QPushButton(QStringLiteral("删除"), search);
    modify->setObjectName(QStringLiteral("sButtonModify"));
    add->setObjectName(QStringLiteral("sButtonAdd"));
    remove->setObjectName(QStringLiteral("sButtonDelete"));
    sEdit1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("东方财富网站内搜索")) + 16);
    // Leaves room for about 48 characters of an address.
    sEdit2->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
    fields->addWidget(new QLabel(QStringLiteral("标题："), search), 0, 0);
    fields->addWidget(sEdit1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("前缀："), search), 0, 2);
    fields->addWidget(sComboBox1, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("网址："), search), 1, 0);
    // The address spans columns 1 to 3, so it is as wide as the title, the prefix label and the
    // combo together.
    fields->addWidget(sEdit2, 1, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(modify);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    fields->addLayout(buttons, 2, 0, 1, 4);
    fields->setColumnStretch(1, 1);
    searchBox->addLayout(fields);
    searchBox->addWidget(
        new QLabel(QStringLiteral("注：股票代码请用[%]代替,如需加上SH/SZ,请选择有前缀"), search));
    top->addWidget(search, 1);

    fillEngines();

    // This listens to clicked rather than toggled, so the setChecked call in Fill does not show
    // the tray icon again or write the setting; only the user's own clicks do.
    connect(sCheckBox1, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_targets.showTrayIcon)
            m_targets.showTrayIcon(checked);
        UpdateSetting(checked ? 1 : 0, SettingClass::TrayIconShown);
    });
    // Sets the global flag at once, so the change takes effect without waiting for the dialog to
    // close.
    connect(sCheckBox2, &QCheckBox::clicked, this, [](bool checked) {
        PopupEnabled = checked;
        SaveSetting(checked ? 1 : 0, SettingClass::PopupsEnabled);
    });
    // Both sliders share one handler, which recolours the windows live as either slider moves.
    connect(sTrackBar1, &QSlider::valueChanged, this, &TFormOption::sliderChanged);
    connect(sTrackBar2, &QSlider::valueChanged, this, &TFormOption::sliderChanged);
    connect(modify, &QPushButton::clicked, this, &TFormOption::sButtonModifyClick);
    connect(add, &QPushButton::clicked, this, &TFormOption::sButtonAddClick);
    connect(remove, &QPushButton::clicked, this, &TFormOption::sButtonDeleteClick);
}

// Clears the list first so that it always mirrors the table. Without a store the list stays empty.
// Each row's ID is handed to AddListRow, and the modify and delete handlers read it back through
// kItemDataRole on column 0.
void TFormOption::fillEngines()
{
    sListView1->clear();
    if (!StoreConnected())
        return;
    TDataSet &ds = MyDm->GetDs(QStringLiteral("SELECT * FROM Search ORDER BY rowid"));
    for (; !ds.Eof(); ds.Next()) {
        AddListRow(sListView1,
                   {ds.FieldByName(QStringLiteral("Title")).toString(),
                    ds.FieldByName(QStringLiteral("IsAdd")).toInt() ? kYes : kNo,
                    ds.FieldByName(QStringLiteral("Url")).toString()},
                   ds.FieldByName(QStringLiteral("ID")), 0);
    }
    // The dataset is closed once every row has been read.
    ds.Close();
}

// The signal blockers keep setValue from calling sliderChanged, which would apply the skin a
// second time. Because of that, the labels are set by hand afterwards. They show the sliders'
// values rather than the arguments, so an out-of-range saturation of 150 shows as 100.
void TFormOption::Fill(int saturation, int hueOffset, bool trayVisible, bool popupsEnabled, int hotKey)
{
    {
        const QSignalBlocker b1(sTrackBar1);
        const QSignalBlocker b2(sTrackBar2);
        sTrackBar1->setValue(saturation);
        sTrackBar2->setValue(hueOffset);
    }
    sLabel7->setNum(sTrackBar1->value());
    sLabel8->setNum(sTrackBar2->value());
    sCheckBox1->setChecked(trayVisible);
    sCheckBox2->setChecked(popupsEnabled);
    HotKey1->setShortcut(hotKey);
}

// Sends both slider values to applySkinColour each time, because a recolour needs the saturation
// and the hue together.
void TFormOption::sliderChanged()
{
    if (m_targets.applySkinColour)
        m_targets.applySkinColour(sTrackBar1->value(), sTrackBar2->value());
    sLabel7->setNum(sTrackBar1->value());
    sLabel8->setNum(sTrackBar2->value());
}

// The result comes from the base class and the press is never consumed, so the tree still handles
// it and selects the row as usual.
bool TFormOption::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == sListView1->viewport() && e->type() == QEvent::MouseButtonPress)
        sListView1MouseDown(static_cast<QMouseEvent *>(e)->position().toPoint());
    return QDialog::eventFilter(watched, e);
}

void TFormOption::sListView1MouseDown(const QPoint &pos)
{
    // A click on empty space clears both fields and puts the prefix back to 无.
    if (QTreeWidgetItem *item = sListView1->itemAt(pos)) {
        sEdit1->setText(item->text(0));
        sEdit2->setText(item->text(2));
        sComboBox1->setCurrentIndex(item->text(1) == kYes ? 1 : 0);
    } else {
        sEdit1->clear();
        sEdit2->clear();
        sComboBox1->setCurrentIndex(0);
    }
}

// The list is reloaded instead of having a row appended, so the new row shows with the ID the
// table gave it.
void TFormOption::sButtonAddClick()
{
    if (MyDm)
        MyDm->ExecuteSql(QStringLiteral("INSERT INTO Search (Title,Url,IsAdd) VALUES (?,?,?)"),
                         {sEdit1->text(), sEdit2->text(), sComboBox1->currentIndex()});
    fillEngines();
}

// The handler needs a current item that is also selected. The visible texts are updated first, and
// then the table row with that item's ID. The prefix column takes the combo text, which is kYes or
// kNo.
void TFormOption::sButtonModifyClick()
{
    QTreeWidgetItem *item = sListView1->currentItem();
    if (!item || !item->isSelected())
        return;
    item->setText(0, sEdit1->text());
    item->setText(1, sComboBox1->currentText());
    item->setText(2, sEdit2->text());
    if (MyDm)
        MyDm->ExecuteSql(
            QStringLiteral("UPDATE Search SET [Title]=?,Url=?,IsAdd=? WHERE ID=?"),
            {sEdit1->text(), sEdit2->text(), sComboBox1->currentIndex(), item->data(0, kItemDataRole)});
}

// The table row is deleted by ID before its list item is destroyed, because the ID is read from
// that item.
void TFormOption::sButtonDeleteClick()
{
    QTreeWidgetItem *item = sListView1->currentItem();
    if (!item || !item->isSelected()) {
        ShowHint(this, QStringLiteral("请选择要删除的记录!"), QMessageBox::Information);
        return;
    }
    if (MyDm)
        MyDm->ExecuteSql(QStringLiteral("DELETE FROM Search WHERE ID=?"), {item->data(0, kItemDataRole)});
    delete item;
}

// m_closed makes sure the settings are saved and the hot key registered again only once, even if
// done runs again. This happens for both accept and reject. The old hot key is unregistered before
// the new one is registered, so the old key is released first.
void TFormOption::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        UpdateSetting(sCheckBox1->isChecked() ? 1 : 0, SettingClass::TrayIconShown);
        UpdateSetting(sTrackBar1->value(), SettingClass::SkinSaturation);
        UpdateSetting(sTrackBar2->value(), SettingClass::SkinHueOffset);
        // The 0xFFFF mask keeps the key byte and the modifier bits 0x2000 to 0x8000, so "ALT+N" is
        // stored as 0x804E.
        SaveSetting(HotKey1->shortcut() & 0xFFFF, SettingClass::HotKey);
        if (m_targets.unregisterHotKey)
            m_targets.unregisterHotKey();
        if (m_targets.registerHotKey)
            m_targets.registerHotKey(HotKey1->shortcut());
    }
    QDialog::done(result);
}
