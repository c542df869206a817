#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

// The three members the watch list reads from one entry of the money feed, as the reply has them.
struct MoneyFeedEntry {
    std::optional<QString> name; // set only when "name" is a text
    std::optional<double> price;
    std::optional<double> percent;
};

// Wanted quote codes, each with the slot its entry lands in.
using MoneyFeedSlots = std::unordered_map<std::u16string_view, int>;

// Reads a JSON object keyed by quote code, keeping only the entries whose key is wanted and only
// their "name", "price" and "percent" members; everything else is stepped over without being
// built. Returns one element per slot (empty where the reply lacks the code), or nothing when
// the text is not exactly one well-formed JSON object. A later duplicate key replaces an earlier
// one. Numbers sent as text are read as decimals.
std::optional<std::vector<std::optional<MoneyFeedEntry>>>
ReadMoneyFeedObject(QStringView json, const MoneyFeedSlots &wanted, int slotCount);
