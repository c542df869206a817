#pragma once

#include <QDialog>

#include <functional>

class HotKeyEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTreeWidget;

// What the settings dialog acts on at once (the main window's tray icon, skin and hot key).
struct OptionTargets {
    std::function<void(bool)> showTrayIcon;
    std::function<void(int saturation, int hueOffset)> applySkinColour;
    std::function<bool(int shortcut)> registerHotKey;
    std::function<void()> unregisterHotKey;
};

// "软件设置": tray and pop-up switches, skin colour, hot key and the search-engine list.
class TFormOption : public QDialog
{
    Q_OBJECT
public:
    explicit TFormOption(OptionTargets targets, QWidget *parent = nullptr);

    // Before showing: the current skin, tray icon, pop-up switch and hot key.
    void Fill(int saturation, int hueOffset, bool trayVisible, bool popupsEnabled, int hotKey);

    QCheckBox *sCheckBox1 = nullptr; // tray icon
    QCheckBox *sCheckBox2 = nullptr; // pop-ups
    HotKeyEdit *HotKey1 = nullptr;
    QSlider *sTrackBar1 = nullptr; // saturation
    QSlider *sTrackBar2 = nullptr; // hue
    QLabel *sLabel7 = nullptr;
    QLabel *sLabel8 = nullptr;
    QTreeWidget *sListView1 = nullptr; // engines: 标题, 前缀, 网址; the ID as item data
    QLineEdit *sEdit1 = nullptr;       // title
    QLineEdit *sEdit2 = nullptr;       // address
    QComboBox *sComboBox1 = nullptr;   // 无 / 有

    void sButtonModifyClick();
    void sButtonAddClick();
    void sButtonDeleteClick();
    void sListView1MouseDown(const QPoint &pos);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void fillEngines();
    void sliderChanged();

    OptionTargets m_targets;
    bool m_closed = false;
};
