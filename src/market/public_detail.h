#pragma once

#include <QString>

// The public data centre's page for what a market-data row opens on the own web service, for
// when no own service is set: "qgqp.aspx?s=<code>&d=<date>" becomes the stock's dragon-tiger page
// of that day (or its dragon-tiger history without a date), "AgencyRanking.aspx?s=<branch>" a
// search for the branch. Values come percent-encoded, as the panel builds the page. "" for
// anything else.
QString PublicDetailAddress(const QString &ownServicePage);
