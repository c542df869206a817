/*
 * Reads stock and sector rankings from two sources into DdxRankEntry rows, then orders and
 * captions them for display. The home page is cut by regular expressions: title divs number the
 * sections, the ul elements after a heading row are rows, and li elements are cells that StripTags
 * reduces to text. The sector service's JSON array is read member by member into text.
 * DdxRankOrder sorts only the cells that read as numbers and leaves every other cell in place.
 */
#include "ddx_rank_reader.h"

#include "json_text.h"
#include "text_cut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

// The item's markup from its 37th character on holds the market code (eight characters).
constexpr int kCodeOffset = 36;
constexpr int kCodeLength = 8;

const QRegularExpression &sectionPattern()
{
    static const QRegularExpression re(QStringLiteral("<div class=\"HomePageTitle\">(.+?)</div>"));
    return re;
}

// These patterns are built once, on first use. Without DotMatchesEverythingOption, a ul or li
// element that spans a line break is not matched.
const QRegularExpression &rowPattern()
{
    static const QRegularExpression re(QStringLiteral("<ul.*?>(.*?)</ul>"));
    return re;
}

const QRegularExpression &itemPattern()
{
    static const QRegularExpression re(QStringLiteral("<li.*?>(.*?)</li>"));
    return re;
}

void readSection(QStringView section, std::vector<DdxRankEntry> &rows)
{
    bool heading = true;
    // The first ul match is the heading row and is skipped. Cells are taken from the whole ul
    // match and keep their li tags (group 0), which StripTags removes below.
    for (const QRegularExpressionMatch &ul : rowPattern().globalMatch(section)) {
        if (heading) {
            heading = false;
            continue;
        }
        QStringList items;
        for (const QRegularExpressionMatch &li : itemPattern().globalMatch(ul.capturedView(0)))
            items << li.captured(0);
        // items[0] is skipped; a row needs the four that follow it.
        if (items.size() < 5)
            continue;
        DdxRankEntry row;
        // The code is cut from cell 1's raw markup, tags included, before the name is stripped
        // from the same cell.
        row.code = items.at(1).mid(kCodeOffset, kCodeLength);
        row.name = StripTags(items.at(1));
        row.price = StripTags(items.at(2));
        row.change = StripTags(items.at(3));
        row.value = StripTags(items.at(4));
        rows.push_back(std::move(row));
    }
}

// Numbers print with up to 15 significant digits, so 12.5 reads "12.5"; null, arrays, objects and
// absent members give an empty text.
QString memberText(const QJsonObject &o, const QString &name)
{
    const QJsonValue v = o.value(name);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

struct SectorRanking {
    const char *member;
};

// Entry x-1 holds the member for sector ranking x, so x runs from 1 to 9.
constexpr SectorRanking kSectorRankings[] = {{"dxDDX"}, {"dxDDY"},  {"dxDDZ"},   {"dxLianXi"}, {"five"},
                                             {"Ten"},   {"dxSix"},  {"dxddBuy"}, {"dxtd"}};

} // namespace

std::vector<int> DdxHomeSections(int tab)
{
    if (tab < 0 || tab >= kDdxStockTabs)
        return {};
    if (tab == kDdxStockTabs - 1)
        return {55, 58};
    // Tab t takes three consecutive sections from 3t+1 and three from 3t+28: tab 2 gives 7, 8, 9,
    // 34, 35 and 36.
    const int t = 3 * tab;
    return {t + 1, t + 2, t + 3, t + 28, t + 29, t + 30};
}

std::vector<DdxRankEntry> ReadDdxHomePage(const QString &page, int tab)
{
    std::vector<DdxRankEntry> rows;
    const std::vector<int> wanted = DdxHomeSections(tab);
    if (wanted.empty() || page.isEmpty())
        return rows;
    // Sections are counted in page order, and the scan stops once the last wanted one is reached:
    // tab 0 reads sections 1 to 3 and 28 to 30 and stops at 30.
    const int last = wanted.back();
    int number = 0;
    for (const QRegularExpressionMatch &m : sectionPattern().globalMatch(QStringView(page))) {
        ++number;
        if (std::find(wanted.begin(), wanted.end(), number) != wanted.end())
            readSection(m.capturedView(0), rows);
        if (number >= last)
            break;
    }
    return rows;
}

DdxSectorRequest DdxSectorRequestOf(int x)
{
    if (x < 1 || x > int(std::size(kSectorRankings)))
        return {};
    return {QStringLiteral("/ListDataHandlerFive.ashx?x=%1&type=5&r=0.34047505128371164").arg(x),
            QString::fromLatin1(kSectorRankings[x - 1].member)};
}

std::optional<std::vector<DdxRankEntry>> ReadDdxSectorReply(const QString &body, const QString &member)
{
    // The reply is a bare array; wrapped as the member of an object it reads like any JSON text.
    const QJsonDocument doc =
        QJsonDocument::fromJson(QStringLiteral("{\"site\":\"ddx\",\"json\":%1}").arg(body).toUtf8());
    // Wrapping lets fromJson accept a top-level array. A body that is not valid JSON leaves an
    // empty object, so json is undefined and the reply counts as unrecognized.
    const QJsonValue json = doc.object().value(QStringLiteral("json"));
    if (!json.isArray())
        return std::nullopt;
    std::vector<DdxRankEntry> rows;
    const QJsonArray array = json.toArray();
    rows.reserve(size_t(array.size()));
    for (const QJsonValue &v : array) {
        // An array entry that is not an object gives a row of empty texts.
        const QJsonObject o = v.toObject();
        rows.push_back({memberText(o, QStringLiteral("dxCodeName")), memberText(o, QStringLiteral("dxZuiXin")),
                        memberText(o, QStringLiteral("dxDF")), memberText(o, member),
                        memberText(o, QStringLiteral("dxCode"))});
    }
    return rows;
}

std::vector<int> DdxRankOrder(const std::vector<QString> &values)
{
    std::vector<int> order(values.size());
    std::vector<std::pair<double, int>> numbers; // value, position
    std::vector<int> slots;                      // places the numbers fill
    // With values "3", "--", "5", "1", the numbers fill slots 0, 2 and 3 in descending order (5,
    // 3, 1), so the order is 2, 1, 0, 3. NaN is kept out because it cannot be compared.
    for (size_t i = 0; i < values.size(); ++i) {
        bool ok = false;
        const double v = values[i].trimmed().toDouble(&ok);
        if (ok && !std::isnan(v)) {
            numbers.emplace_back(v, int(i));
            slots.push_back(int(i));
        } else {
            order[i] = int(i);
        }
    }
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t k = 0; k < slots.size(); ++k)
        order[size_t(slots[k])] = numbers[k].second;
    return order;
}

QString DdxValueCaption(const QString &tabText)
{
    QString caption = tabText;
    // Two characters are removed, the length of the searched text; a text without it is returned
    // unchanged.
    const qsizetype at = caption.indexOf(QStringLiteral("排名"));
    if (at >= 0)
        caption.remove(at, 2);
    return caption;
}
