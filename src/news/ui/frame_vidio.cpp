#include "frame_vidio.h"

#include "browser_helpers.h"
#include "config.h"
#include "form_tv.h"
#include "frame_web.h"
#include "image_list.h"
#include "own_service_guard.h"
#include "radio_channels.h"
#include "web_profile.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>

TFrameVidio *FrameVidio = nullptr;

namespace
{

// Pictures of the shared image list.
enum VidioIcon { kIconTv = 8, kIconPopOut = 31, kIconRadio = 39 };

// How long the first load may take to start, and the longest pause between retries.
constexpr int kFirstLoadWaitMs = 3000;
constexpr int kMaxRetryPauseMs = 60000;

QToolButton *addButton(QWidget *parent, QHBoxLayout *row, const char *name, const QString &caption, int icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(ImageList::shared().icon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    row->addWidget(button);
    return button;
}

// A menu caption shows the name as it is: "&" would otherwise mark a shortcut letter.
QString menuCaption(const QString &name)
{
    QString caption = name;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TFrameVidio::TFrameVidio(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    sBitBtn6 = addButton(this, row, "sBitBtn6", QStringLiteral("电视"), kIconTv);
    sSpeedButton6 = addButton(this, row, "sSpeedButton6", QStringLiteral("电台"), kIconRadio);
    sBitBtn1 = addButton(this, row, "sBitBtn1", QStringLiteral("弹窗"), kIconPopOut);
    row->addStretch(1);
    layout->addLayout(row);

    pmMusic = new QMenu(this);
    pmMusic->setObjectName(QStringLiteral("pmMusic"));
    sSpeedButton6->setMenu(pmMusic);
    sSpeedButton6->setPopupMode(QToolButton::InstantPopup);

    sPanel1 = new QWidget(this);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    layout->addWidget(sPanel1, 1);

    connect(sBitBtn6, &QToolButton::clicked, this, [] { OpenInIeWindow(TvLiveAddress()); });
    connect(sBitBtn1, &QToolButton::clicked, this, &TFrameVidio::PopOut);
}

TFrameVidio::~TFrameVidio()
{
    // The window would otherwise outlive the panel it gives the player back to. The panel's own
    // window may be half torn down by now, so the player goes down with the TV window instead.
    if (FormTV && FormTV->player() == playerPane()) {
        FormTV->Orphan();
        delete FormTV;
    }
    if (FrameVidio == this)
        FrameVidio = nullptr;
}

void TFrameVidio::Init()
{
    MyWeb = NewWeb(sPanel1, QString());
    m_guard = new TOwnServiceGuard(MyWeb, VideoPane());
    m_guard->onRetry = [this] {
        m_retryPauseMs = 1000;
        LoadPlayerAgain();
    };
    m_guard->Go(VidioAddress());
    // A failed load still leaves a document (the blank page); until then there is none.
    connect(MyWeb, &QWebEngineView::loadFinished, this, [this] { m_hasDocument = true; });
    // A player page that failed to load (the pane shows the blank page instead) or never started
    // is asked for again, after a pause that grows, until it has loaded once.
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &TFrameVidio::LoadPlayerAgain);
    connect(MyWeb->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (m_playerLoaded || !IsPlayerAddress(info.url()))
            return;
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_retry->stop();
        } else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
            m_playerLoaded = true;
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            m_retry->start(m_retryPauseMs);
            m_retryPauseMs = std::min(m_retryPauseMs * 2, kMaxRetryPauseMs);
        }
    });
    if (HasOwnService()) // with none there is nothing to ask again
        m_retry->start(kFirstLoadWaitMs);
    BuildRadioMenu();
}

void TFrameVidio::LoadPlayerAgain()
{
    if (m_playerLoaded || !MyWeb || !HasOwnService())
        return;
    m_guard->Go(VidioAddress());
    // Should this one not start either, the watch goes on.
    m_retry->start(std::max(m_retryPauseMs, kFirstLoadWaitMs));
}

bool TFrameVidio::IsPlayerAddress(const QUrl &url)
{
    return url.matches(BrowserUrl(VidioAddress()), QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
}

void TFrameVidio::BuildRadioMenu()
{
    for (const RadioGroup &group : GroupRadioChannels(ReadRadioChannels())) {
        QMenu *sub = pmMusic->addMenu(menuCaption(group.caption));
        for (const QString &name : group.channels) {
            QAction *item = sub->addAction(menuCaption(name));
            connect(item, &QAction::triggered, this, [this, name] { PlayChannel(name); });
        }
    }
}

bool TFrameVidio::PlayChannel(const QString &name)
{
    if (!MyWeb || !m_hasDocument)
        return false;
    const QString fn = FindChannelFn(name);
    if (fn.isEmpty())
        return false;
    MyWeb->page()->runJavaScript(LoadVidioScript(fn));
    return true;
}

QWidget *TFrameVidio::playerPane() const
{
    return MyWeb ? WebPaneOf(MyWeb) : nullptr;
}

void TFrameVidio::PopOut()
{
    QWidget *pane = playerPane();
    if (!pane)
        return;
    if (!FormTV)
        FormTV = new TFormTV(this);
    FormTV->TakePlayer(pane);
    FormTV->show();
    FormTV->raise();
    FormTV->activateWindow();
}

void TFrameVidio::TakeBackPlayer()
{
    QWidget *pane = playerPane();
    if (!pane || pane->parentWidget() == sPanel1)
        return;
    sPanel1->layout()->addWidget(pane);
    pane->show();
}

void CloseVideoWindow()
{
    if (FormTV)
        FormTV->close();
}
