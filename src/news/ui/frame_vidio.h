#pragma once

#include <QFrame>

class QMenu;
class QTimer;
class QToolButton;
class QUrl;
class QWebEngineView;
class TOwnServiceGuard;

// The "视频" tab: the own service's player page, a radio menu built from the music table, the TV
// page in a separate window, and a pop-out window for the player.
class TFrameVidio : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameVidio(QWidget *parent = nullptr);
    ~TFrameVidio() override;

    // Opens the player page, then builds the radio menu.
    void Init();
    // One submenu of pmMusic per group, in table order; built once.
    void BuildRadioMenu();
    // Hands the channel's Fn to the page's loadVidio. Returns false, doing nothing, before the page
    // has a document, or when the channel has no row or an empty Fn.
    bool PlayChannel(const QString &name);
    // "弹窗": moves the player into the TV window (created when there is none) and shows it.
    void PopOut();
    // Puts the player back into the panel (the TV window calls this when it closes).
    void TakeBackPlayer();

    QToolButton *sBitBtn6;      // 电视
    QToolButton *sSpeedButton6; // 电台
    QToolButton *sBitBtn1;      // 弹窗
    QMenu *pmMusic;
    QWidget *sPanel1; // holds the player while it is not popped out
    QWebEngineView *MyWeb = nullptr;
    // The pane around MyWeb: the part that moves between the panel and the TV window.
    QWidget *playerPane() const;
    // The player page has finished loading once: channels can be played.
    bool HasDocument() const { return m_hasDocument; }

private:
    void LoadPlayerAgain();
    static bool IsPlayerAddress(const QUrl &url);

    bool m_hasDocument = false;
    bool m_playerLoaded = false; // the player page itself, not the blank page after a failure
    QTimer *m_retry = nullptr;
    TOwnServiceGuard *m_guard = nullptr;
    int m_retryPauseMs = 1000;
};

extern TFrameVidio *FrameVidio;

// Closes the TV window if there is one (shutdown).
void CloseVideoWindow();
