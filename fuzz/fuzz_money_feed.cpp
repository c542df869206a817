// NetEase's money feed: the stepping reader must agree with a full JSON parse on every text.
#include "decimal_text.h"
#include "fuzz_support.h"
#include "money_feed.h"
#include "money_feed_reader.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace
{

using Entries = std::optional<std::vector<std::optional<MoneyFeedEntry>>>;
// The two keys the test looks up. Their order gives the slot index used by both the stepping
// reader's slot map and the reference's output vector.
const QStringList kCodes = {QStringLiteral("0600000"), QStringLiteral("1000001")};

// A field counts when the JSON holds a number, or a string that ReadDecimal accepts. Null, bool,
// object, array or a missing key give no value.
std::optional<double> referenceNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return ReadDecimal(v.toString());
    return std::nullopt;
}

// deep: set when the full parse gave up on nesting, which the stepping reader has no limit for.
Entries referenceRead(const QString &json, bool *deep)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    *deep = error.error == QJsonParseError::DeepNesting;
    // Any parse error, or a top level that is not an object, gives no answer at all, and the
    // stepping reader must then give none either.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    std::vector<std::optional<MoneyFeedEntry>> out(size_t(kCodes.size()));
    const QJsonObject feed = doc.object();
    for (int slot = 0; slot < kCodes.size(); ++slot) {
        // A missing key leaves its slot empty. A key whose value is not an object still yields an
        // entry with every field empty, because toObject() returns an empty object.
        if (!feed.contains(kCodes[slot]))
            continue;
        const QJsonObject o = feed.value(kCodes[slot]).toObject();
        MoneyFeedEntry e;
        if (o.value(QLatin1String("name")).isString())
            e.name = o.value(QLatin1String("name")).toString();
        e.price = referenceNumber(o.value(QLatin1String("price")));
        e.percent = referenceNumber(o.value(QLatin1String("percent")));
        out[size_t(slot)] = e;
    }
    return out;
}

bool sameNumber(const std::optional<double> &a, const std::optional<double> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Two values match when both are absent, are numerically equal, or are both NaN. NaN never
    // compares equal to itself.
    return !a || *a == *b || (std::isnan(*a) && std::isnan(*b));
}

bool same(const Entries &a, const Entries &b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    for (size_t i = 0; i < a->size(); ++i) {
        const auto &x = (*a)[i], &y = (*b)[i];
        if (x.has_value() != y.has_value())
            return false;
        if (x &&
            (x->name != y->name || !sameNumber(x->price, y->price) || !sameNumber(x->percent, y->percent)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString json = FuzzText(data, size);
    // Maps each key's UTF-16 view onto its slot number. The views point into kCodes' own storage,
    // which lives for the whole run, so they never dangle.
    MoneyFeedSlots slots;
    for (int i = 0; i < kCodes.size(); ++i)
        slots.emplace(std::u16string_view(QStringView(kCodes[i]).utf16(), size_t(kCodes[i].size())), i);
    const Entries read = ReadMoneyFeedObject(json, slots, int(kCodes.size()));
    bool deep = false;
    const Entries reference = referenceRead(json, &deep);
    // The comparison is skipped only when the full parse stopped at its nesting limit. Any other
    // difference aborts the run.
    if (!deep)
        FUZZ_CHECK(same(read, reference));

    // The whole reply as the watch list reads it.
    const QuoteStep step = ParseMoneyFeed(json, QStringLiteral("0600000,1000001,"));
    // The list names two codes, so no more than two rows may come back.
    FUZZ_CHECK(step.rows.size() <= 2);
    return 0;
}
