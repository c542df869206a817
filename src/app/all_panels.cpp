/*
 * Registers every area's panels in one fixed order, then sets two Shell() hooks. The first opens
 * an address in its own window through OpenInIeWindow, and the second shows source health through
 * ShowSourceHealth. Both hooks are lambdas that capture nothing, so they hold no state of their
 * own.
 */
#include "all_panels.h"

#include "bbd_panel.h"
#include "browser_helpers.h"
#include "data_panel.h"
#include "ddx_panels.h"
#include "eye_panel.h"
#include "form_msg.h"
#include "frame_favorites.h"
#include "kline_panel.h"
#include "news_panels.h"
#include "pool_panel.h"
#include "quotes_panels.h"
#include "report_panel.h"
#include "search_panel.h"
#include "shell.h"
#include "source_health.h"
#include "video_panel.h"
#include "web_panels.h"

void RegisterAllPanels()
{
    RegisterQuotesPanels();
    RegisterKlinePanel();
    RegisterWebPanels();
    RegisterVideoPanel();
    RegisterPoolPanel();
    RegisterEyePanel();
    RegisterNewsPanel();
    RegisterMessagePopup();
    RegisterDdxPanel();
    RegisterBbdPanel();
    RegisterReportPanel();
    RegisterFavoritesPanel();
    RegisterSearchPanel();
    RegisterDataPanel();
    Shell().openInOwnWindow = [](const QString &address) { OpenInIeWindow(address); };
    Shell().showSourceHealth = [](QWidget *parent) { ShowSourceHealth(parent); };
}
