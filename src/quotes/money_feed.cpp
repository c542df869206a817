#include "money_feed.h"

#include "money_feed_reader.h"
#include "quote_name.h"

QString MoneyFeedCodeText(const QStringList &watchCodes)
{
    QString text;
    for (qsizetype i = 3; i < watchCodes.size(); ++i)
        text += watchCodes.at(i) + QLatin1Char(',');
    return text;
}

QString MoneyFeedRequestPath(const QString &codeText)
{
    return QStringLiteral("/data/feed/%1money.api?%2").arg(codeText, QStringLiteral("11111"));
}

QuoteStep ParseMoneyFeed(const QString &body, const QString &codeText)
{
    QuoteStep step;
    if (body.isEmpty())
        return step;
    // Every piece of the code text in order (the empty last piece included), each with a slot.
    std::vector<QStringView> pieces;
    std::vector<int> slotOfPiece;
    MoneyFeedSlots slots;
    for (QStringView piece : QStringView(codeText).split(QLatin1Char(','))) {
        const auto [it, added] =
            slots.try_emplace(std::u16string_view(piece.utf16(), size_t(piece.size())), int(slots.size()));
        pieces.push_back(piece);
        slotOfPiece.push_back(it->second);
    }
    // The object is the callback's argument, between the first "(" and the closing ")".
    const qsizetype open = body.indexOf(QLatin1Char('('));
    const qsizetype start = open < 0 ? 0 : open + 1;
    const qsizetype close = body.lastIndexOf(QLatin1Char(')'));
    const qsizetype end = close < start ? body.size() : close;
    const auto feed =
        ReadMoneyFeedObject(QStringView(body).mid(start, end - start), slots, int(slots.size()));
    if (!feed)
        return step;
    step.rows.reserve(qsizetype(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::optional<MoneyFeedEntry> &entry = (*feed)[size_t(slotOfPiece[i])];
        // A code the feed lacks or cannot fully give keeps its last values; the others go on.
        if (!entry || !entry->name || !entry->price || !entry->percent)
            continue;
        step.rows.append(QuoteRow{pieces[i].toString(), QuoteDisplayName(*entry->name), *entry->price,
                                  *entry->percent * 100});
    }
    return step;
}
