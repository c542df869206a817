#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;
class TsEditEx;

// The full-screen snapshot viewer: a code box, picture buttons and menus over the image panel.
// It borrows the image panel when one exists (the DDX panel's) and gives it back on leaving;
// otherwise it makes its own and deletes it on leaving.
class TFormTopView : public QDialog
{
    Q_OBJECT
public:
    explicit TFormTopView(QWidget *parent = nullptr);
    ~TFormTopView() override;

    void sSpeedButton6Click(); // 超 赢
    void sSpeedButton2Click(); // 全 赢
    void sSpeedButton7Click(); // 退出&Q

    void done(int result) override;

    QFrame *sPanel1 = nullptr;
    TsEditEx *edtEx = nullptr;
    QToolButton *sSpeedButton6 = nullptr;
    QToolButton *sSpeedButton2 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QToolButton *sSpeedButton5 = nullptr;
    QToolButton *sSpeedButton4 = nullptr;
    QToolButton *sSpeedButton3 = nullptr;
    QToolButton *sSpeedButton7 = nullptr;
    QMenu *pm1 = nullptr;
    QMenu *pm2 = nullptr;
    QMenu *pm3 = nullptr;
    QMenu *pm4 = nullptr;
    QPointer<QWidget> OldParent;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void CheckedLoad(int type);
    void GiveBackImagePanel();

    QVBoxLayout *m_layout = nullptr;
    bool m_left = false;
};

// Opens the viewer with the code text in its code box; it is window-modal to nothing else the user
// can reach and deletes itself when closed. Returns it (for tests).
TFormTopView *ShowSnapshotViewer(const QString &code);
