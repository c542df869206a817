#pragma once

#include "eye_request.h"

#include <QMap>
#include <QSet>
#include <QWidget>

#include <array>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TSourceFailureLine;

// The stock screens ("选股"): ready-made screens of the smartstock service and the 591hx
// investor tracker. Each 查询 runs one screen; the stocks of all screens share one list, kept in
// code order. A screen's new answer replaces its earlier rows (a failed fetch keeps them); 清空
// empties the list. The drop-down choices and the rating period are kept in the store.
class TFrameEye : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameEye(QWidget *parent = nullptr);
    ~TFrameEye() override;

    // Columns, investor names, the stored choices; then runs screens 1 to 9.
    void SetupScreens();
    // Builds screen n's request (1 to 10) from the current choices and starts its worker.
    void RunScreen(int n);
    // Screens 1 to 9 at once ("查询所有"); the investor screen is not among them.
    void RunAllScreens();
    void ClearResults(); // 清空

    // The choices as the request builder takes them.
    EyeChoices CurrentChoices() const;

    // Tabs of sPageControl1.
    enum Page {
        ActivePage,
        MoneyPage,
        RatingPage,
        DarePage,
        IndicatorPage,
        InvestorPage,
        RunAllPage,
        ClearPage
    };
    static constexpr int kPageHeight = 68;
    static constexpr int kIndicatorPageHeight = 105;

    void sComboBoxChange(int number); // a choice changed: stored
    void sRadioButtonClick();         // a rating period chosen: stored
    void sButtonClick(int screen);    // a 查询 button
    void sPageControl1Change(int index);
    void N1Click(); // 搜索

    QTabWidget *sPageControl1 = nullptr;
    QTabWidget *sPageControl2 = nullptr;                  // the indicator screens
    std::array<QComboBox *, kEyeComboCount> sComboBox{};  // drop-down lists 1 to 10 at [0] to [9]
    std::array<QRadioButton *, 3> sRadioButton{};         // rating periods 1 to 3
    std::array<QPushButton *, kEyeScreenCount> sButton{}; // 查询 of screens 1 to 10
    QTreeWidget *sListView6 = nullptr;
    TSourceFailureLine *StateLine = nullptr; // waiting, empty, or the screens that failed
    QMenu *pm = nullptr;
    QAction *N1 = nullptr;
    QAction *NKline = nullptr; // K线, beside 搜索

protected:
    bool event(QEvent *e) override;

private:
    void AddResult(const QStringList &cells, int screen);
    void TakeAnswer(int screen, qint32 run);
    void ScreenDone(int screen, qint32 run, const QString &failure);
    void UpdateStateLine();
    void RestoreChoices();
    int CheckedRadio() const;

    int m_lastPage = ActivePage;
    // Per screen (index 1 to 10): the latest run started, and the run whose rows are listed.
    std::array<qint32, kEyeScreenCount + 1> m_started{};
    std::array<qint32, kEyeScreenCount + 1> m_shown{};
    QSet<int> m_waiting;           // screens whose latest run has not answered yet
    QMap<int, QString> m_failures; // screens whose latest run failed, and why
    bool m_answered = false;       // some screen answered since the list was last cleared
};

// The one screens panel; null until its tab has been shown.
extern TFrameEye *FrameEye;
