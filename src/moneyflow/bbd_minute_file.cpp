/*
 * Turns the day's BBD minute file into a BbdMinuteFile. The body is read as a tree whose
 * attributes count as members. An unreadable tree or an "error" member only sets retry. Otherwise
 * the header is kept and each item's ddjc and ddje are read in order until one fails, with ddje
 * reprinted with three decimals.
 */
#include "bbd_minute_file.h"

#include "bbd_points.h"
#include "decimal_text.h"
#include "xml_tree.h"

namespace
{

// A member's text, whether it came as an attribute, a text element or an element with attributes.
QString memberText(const XmlValue &v)
{
    return v.isObject() ? v.member(kXmlTextMember).text() : v.text();
}

} // namespace

BbdMinuteFile ParseBbdMinuteFile(const QString &body)
{
    BbdMinuteFile file;
    const XmlValue root = ReadXmlTree(body, XmlAttributes::AsMembers);
    if (root.isNone() || root.memberNames().contains(QStringLiteral("error"))) {
        file.retry = true;
        return file;
    }
    file.header = memberText(root.member(u"header"));

    const XmlValue &item = root.path(u"items.item");
    if (item.isNone())
        return file;
    file.hasItems = true;
    // A lone item element is not a list, so it is wrapped in a one-element vector to share the
    // loop below.
    const std::vector<XmlValue> single{item};
    const std::vector<XmlValue> &items = item.isList() ? item.items() : single;
    file.itemCount = int(items.size());
    file.items.reserve(items.size());
    for (const XmlValue &it : items) {
        const std::optional<double> ddjc = ReadDecimal(memberText(it.member(u"ddjc")));
        const std::optional<double> ddje = ReadDecimal(memberText(it.member(u"ddje")));
        // Stopping at the first unreadable item keeps items a gapless prefix of the file, so the
        // rank each item is later posted under stays its rank in the file.
        if (!ddjc || !ddje) {
            file.complete = false;
            break;
        }
        file.items.push_back(BbdMinuteItem{*ddjc, FormatFixed3(*ddje)});
    }
    return file;
}
