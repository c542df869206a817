#pragma once

#include <QMainWindow>

#include <functional>
#include <vector>

class GlobalHotKey;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class ButtonTabBar;

// The main window: the left tab strip, the splitter and the main tab strip, the tray icon, the
// hot key and the "更多" menu. One per process, reached through FormTarsel.
class TFormTarsel : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormTarsel(QWidget *parent = nullptr);
    ~TFormTarsel() override;

    QTabWidget *pcLeft() const { return m_pcLeft; }
    QTabWidget *pcMain() const { return m_pcMain; }
    QMenu *pmOther() const { return m_pmOther; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }

    // Makes a main tab active from code; with createPanel also builds its panel when missing.
    void ShowMainTab(int index, bool createPanel);
    // A splitter step to the proposed left-pane width: at least 235, stored at once.
    void SetLeftPaneWidth(int proposed);
    bool LeftPaneVisible() const;
    void ToggleLeftPane();

    void ShowTrayIcon(bool visible);
    bool RegisterAppHotKey(int shortcut);
    void UnregisterAppHotKey();
    int RegisteredHotKey() const { return m_hotKeyShortcut; }

    void ShowMainForm();
    void HotKeyDown();

    // Runs work once the window has first been painted (at once when it has been): what the
    // first sight of the window does not need waits until the user sees it.
    void RunAfterFirstPaint(std::function<void()> work);

    // What ends the process after shutdown; tests replace it.
    void setExitAction(std::function<void()> action) { m_exit = std::move(action); }

protected:
    bool event(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildTabs();
    void buildMoreMenu();
    void createPanelsAtStart();
    void mainTabChanged(int index);
    void leftTabChanged(int index);
    void ensureMainPanel(int index);
    void ensureLeftPanel(int index);
    void openQuoteSite(int cls);
    void openOptions();
    void shutdown();

    QTabWidget *m_pcLeft = nullptr;
    QTabWidget *m_pcMain = nullptr;
    ButtonTabBar *m_mainBar = nullptr;
    QSplitter *m_splitter = nullptr;
    QMenu *m_pmOther = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    GlobalHotKey *m_hotKey = nullptr;
    int m_hotKeyShortcut = 0;
    int m_lastMainIndex = 1;
    bool m_wasMaximized = true;
    bool m_shutDown = false;
    bool m_painted = false;
    std::vector<std::function<void()>> m_afterPaint;
    std::function<void()> m_exit;
};

extern TFormTarsel *FormTarsel;

// Setting 44, or "ALT+N" when the row is missing.
int ReadHotKey();
