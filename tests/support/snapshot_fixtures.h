#pragma once

#include "fixture_files.h"
#include "snapshot_page.h"

#include <QList>

namespace fixture_files
{

// The recorded three-page quote list read whole, as a complete market snapshot holds it.
inline QList<SnapshotStock> snapshotOfFixtures()
{
    QList<SnapshotStock> stocks;
    for (int page = 1; page <= 3; ++page)
        stocks += ReadSnapshotPage(
                      fixtureText(QStringLiteral("eastmoney_quote_list/snapshot_page%1_of_3.json").arg(page)))
                      .stocks;
    return stocks;
}

} // namespace fixture_files
