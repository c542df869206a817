#pragma once

#include <QPointer>
#include <QWidget>

class TFrameVidio;

// The pop-out window of the video panel: a top-level window that holds the panel's player while
// it is out. It takes the place and size of settings 33 to 36 when shown, and when closed it gives
// the player back and stores its place and size there. At most one exists; it deletes itself on
// close.
class TFormTV : public QWidget
{
    Q_OBJECT
public:
    // home: the panel that takes the player back.
    explicit TFormTV(TFrameVidio *home);
    ~TFormTV() override;

    // Moves the player pane into this window; the page goes on playing.
    void TakePlayer(QWidget *pane);
    QWidget *player() const { return m_player; }
    // Forgets the panel: the player is no longer given back and goes down with this window.
    void Orphan() { m_home = nullptr; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void givePlayerBack();

    QPointer<TFrameVidio> m_home;
    QPointer<QWidget> m_player;
    bool m_placed = false;
};

// The one TV window, null when there is none (cleared as soon as it closes).
extern TFormTV *FormTV;
