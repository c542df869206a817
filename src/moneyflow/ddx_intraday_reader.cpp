/*
 * Turns the two DDX intraday XML files and Sina's quote line into chart points, and scales an
 * order difference into a pie slice. Both file readers parse with ReadXmlTree and require a fixed
 * number of graphs under graphs.graph. They walk the series.value labels by position, so entry s
 * of each graph and label s describe the same minute. Every number passes through DdxNumber, so a
 * text that is not a finite number gives no point rather than a zero.
 */
#include "ddx_intraday_reader.h"

#include "ddx_number.h"

#include "xml_tree.h"

#include <QStringList>

#include <cmath>

namespace
{

// The entry at s of a list, or a None value past its end.
const XmlValue &at(const XmlValue &list, size_t s)
{
    // Static so the returned reference outlives the call; an index past the end reads as a
    // non-text value, and numberAt then gives nothing.
    static const XmlValue none;
    return s < list.items().size() ? list.items()[s] : none;
}

// A label element counts only when it holds text.
bool hasText(const XmlValue &v)
{
    return v.isText() && !v.text().isEmpty();
}

// A text entry read through DdxNumber; a missing or non-text entry gives nothing.
std::optional<double> numberAt(const XmlValue &list, size_t s)
{
    const XmlValue &v = at(list, s);
    return v.isText() ? DdxNumber(v.text()) : std::nullopt;
}

// Gives the graphs.graph list only when the tree is an object and the list has exactly count
// entries, so callers can index graphs 0 to count-1 without checks.
const XmlValue *graphsOf(const XmlValue &tree, size_t count)
{
    if (!tree.isObject())
        return nullptr;
    const XmlValue &graphs = tree.path(u"graphs.graph");
    if (!graphs.isList() || graphs.items().size() != count)
        return nullptr;
    return &graphs;
}

} // namespace

std::optional<double> ReadSinaPreviousClose(const QString &body)
{
    if (body.isEmpty())
        return std::nullopt;
    const QStringList fields = body.split(QLatin1Char(','));
    if (fields.size() < 3)
        return std::nullopt;
    // Field index 2 is the third field: a body "name,10.50,10.20,..." gives 10.2.
    return DdxNumber(fields.at(2));
}

std::vector<DdxIntradayPoint> ReadDdxPriceFile(const QString &xml, double previousClose)
{
    std::vector<DdxIntradayPoint> points;
    const XmlValue tree = ReadXmlTree(xml);
    const XmlValue *graphs = graphsOf(tree, 2);
    if (!graphs)
        return points;
    const XmlValue &ddx = graphs->items()[0].member(u"value");
    const XmlValue &change = graphs->items()[1].member(u"value");
    const XmlValue &labels = tree.path(u"series.value");
    if (!ddx.isList() || !change.isList() || !labels.isList())
        return points;
    for (size_t s = 0; s < ddx.items().size(); ++s) {
        const XmlValue &label = at(labels, s);
        if (!hasText(label))
            continue;
        if (const auto v = numberAt(ddx, s))
            points.push_back({1, *v, QString()});
        // With previousClose 10 and change 2.5 the price is 10 + 10 * 2.5 / 100 = 10.25.
        if (const auto p = numberAt(change, s))
            points.push_back({0, previousClose + previousClose * *p / 100, label.text()});
    }
    return points;
}

std::optional<std::vector<DdxIntradayPoint>> ReadDdxOrderFile(const QString &xml)
{
    const XmlValue tree = ReadXmlTree(xml);
    const XmlValue *graphs = graphsOf(tree, 4);
    if (!graphs)
        return std::nullopt;
    std::vector<DdxIntradayPoint> points;
    const XmlValue &labels = tree.path(u"series.value");
    // The labels drive the loop, and the four graphs are read at the same position. A graph whose
    // value member is not a list ends that minute, so the graphs after it give no point; only
    // graph 0 carries the time text.
    for (size_t s = 0; s < labels.items().size(); ++s) {
        const XmlValue &label = labels.items()[s];
        if (!hasText(label))
            continue;
        for (int g = 0; g < 4; ++g) {
            const XmlValue &values = graphs->items()[size_t(g)].member(u"value");
            if (!values.isList())
                break;
            if (const auto v = numberAt(values, s))
                points.push_back({g, *v, g == 0 ? label.text() : QString()});
        }
    }
    return points;
}

qint64 DdxPieSlice(double latest)
{
    const double scaled = latest * 100;
    // Outside what a slice can hold the value is no slice at all.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e15)
        return 0;
    // llround rounds half away from zero: 0.125 scales to 12.5 and gives 13.
    return std::llround(scaled);
}
