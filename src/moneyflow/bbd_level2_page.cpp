/*
 * Builds the address of the level-2 BBD page and cuts the two data-file paths out of its text.
 * Each path then becomes a full address on the GzvipLevel2 service.
 */
#include "bbd_level2_page.h"

#include "config.h"
#include "text_cut.h"

QString Level2PagePath()
{
    return QStringLiteral("/level2/?do=level2_net&enter=trade&code=1A0001&css=level2");
}

Level2Paths ParseLevel2Paths(const QString &page)
{
    Level2Paths paths;
    paths.bbd = CutBetween(page, QStringLiteral("var datapath_bbd = escape(\""), QStringLiteral("\");"));
    paths.history = CutBetween(page, QStringLiteral("var datapath = escape(\""), QStringLiteral("\");"));
    return paths;
}

QString Level2DataAddress(const QString &path)
{
    return ServiceUrl(Service::GzvipLevel2, QStringLiteral("/level2/") + path);
}

QString Level2FailureTitle()
{
    return QStringLiteral("通讯故障!");
}
