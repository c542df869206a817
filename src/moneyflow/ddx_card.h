#pragma once

#include <QString>

#include <optional>

// The DDX card of one stock from the DDX data site's comma-separated reply: latest price,
// turnover and the buy and sell shares by order size, with the buy-minus-sell differences.
// Returns an empty text for an empty reply; a reply without a comma (a short error text) as it
// stands, HTML-escaped; and nothing (card not built) when any of fields 6 to 19 is missing or not a
// number, so a short reply never shows a card with holes. Every text put into the card is
// HTML-escaped; price may be empty, and so may name (a code missing from the directory).
std::optional<QString> DDXCardFromReply(const QString &reply, const QString &marketCode, const QString &price,
                                        const QString &name);

// The DDX data site's address of one stock's DDX figures.
QString DDXCardPath(const QString &marketCode);

// Fetches the stock's figures from the DdxCard sources (the living daily money flow, the DDX data
// site; blocking: workers only) and builds its card, with the stock's name
// from the code directory.
std::optional<QString> BuildDDXCard(const QString &marketCode, const QString &price);
