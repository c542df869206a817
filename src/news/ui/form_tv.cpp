#include "form_tv.h"

#include "frame_vidio.h"
#include "setting_class.h"
#include "store.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

TFormTV *FormTV = nullptr;

namespace
{

// The window's design size, used where the stored size is missing (it reads as 1) or unusable.
constexpr int kDesignWidth = 422;
constexpr int kDesignHeight = 315;
constexpr int kSmallestSide = 50;

} // namespace

TFormTV::TFormTV(TFrameVidio *home) : QWidget(nullptr, Qt::Window), m_home(home)
{
    setObjectName(QStringLiteral("FormTV"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("视频"));
    resize(kDesignWidth, kDesignHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TFormTV::~TFormTV()
{
    givePlayerBack();
    if (FormTV == this)
        FormTV = nullptr;
}

void TFormTV::TakePlayer(QWidget *pane)
{
    if (!pane || pane == m_player)
        return;
    m_player = pane;
    layout()->addWidget(pane);
    pane->show();
}

void TFormTV::showEvent(QShowEvent *e)
{
    if (!m_placed) {
        m_placed = true;
        const int top = ReadSetting(SettingClass::TvTop);
        const int left = ReadSetting(SettingClass::TvLeft);
        const int height = ReadSetting(SettingClass::TvHeight);
        const int width = ReadSetting(SettingClass::TvWidth);
        const bool usable = height >= kSmallestSide && width >= kSmallestSide;
        move(left, top);
        resize(usable ? width : kDesignWidth, usable ? height : kDesignHeight);
    }
    QWidget::showEvent(e);
}

void TFormTV::closeEvent(QCloseEvent *e)
{
    givePlayerBack();
    // Update only: a missing row stays missing.
    UpdateSetting(y(), SettingClass::TvTop);
    UpdateSetting(x(), SettingClass::TvLeft);
    UpdateSetting(height(), SettingClass::TvHeight);
    UpdateSetting(width(), SettingClass::TvWidth);
    // Deleted later; "弹窗" from now on makes a new window.
    if (FormTV == this)
        FormTV = nullptr;
    e->accept();
}

void TFormTV::givePlayerBack()
{
    if (!m_player)
        return;
    m_player = nullptr;
    // Without its panel the player goes down with this window.
    if (m_home)
        m_home->TakeBackPlayer();
}
