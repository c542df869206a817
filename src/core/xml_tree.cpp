/*
 * Turns an XML document into an XmlValue tree in one iterative pass. readTree keeps a stack of
 * OpenElement entries: a start tag pushes one and may add its attributes as members, and character
 * data builds up in the innermost entry. An end tag pops the entry, turns it into a text or object
 * value, and adds that value to its parent through addMember, which merges repeated names into
 * lists. Example: <a><b>1</b><b>2</b><c>x</c></a> gives an object whose member b is the list
 * ["1","2"] and whose member c is the text "x".
 */
#include "xml_tree.h"

#include <QXmlStreamReader>

namespace
{

// Lookups return this one static value by reference, so a missing member can be chained on and its
// reference never dangles.
const XmlValue &noneValue()
{
    static const XmlValue none;
    return none;
}

// An element being read: its name, the members of its children so far and its own text.
struct OpenElement {
    QString name;
    XmlValue members;
    QString text;
    bool hasChildren = false;
    bool hasAttributes = false;
};

// Builds the tree without recursion, so that nesting costs heap, not stack.
XmlValue readTree(QXmlStreamReader &reader, XmlAttributes attributes)
{
    std::vector<OpenElement> open;
    XmlValue root;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Reaching the depth limit discards the whole document rather than cutting the tree
            // short.
            if (open.size() >= size_t(kXmlTreeMaxDepth))
                return XmlValue();
            open.push_back(OpenElement{reader.name().toString(), XmlValue(), QString(), false, false});
            if (attributes == XmlAttributes::AsMembers) {
                for (const QXmlStreamAttribute &a : reader.attributes()) {
                    open.back().members.addMember(a.name().toString(), XmlValue::fromText(a.value().toString()));
                    open.back().hasAttributes = true;
                }
            }
            break;
        case QXmlStreamReader::Characters:
            // Text counts only until the element's first child closes; after that it is cleared
            // and any later text in the same element is ignored.
            if (!open.empty() && !open.back().hasChildren)
                open.back().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (open.empty())
                return XmlValue();
            OpenElement done = std::move(open.back());
            open.pop_back();
            // A "#text" member is added only for an element that has attributes, no children and
            // text that is not blank.
            if (done.hasAttributes && !done.hasChildren && !done.text.trimmed().isEmpty())
                done.members.addMember(kXmlTextMember.toString(), XmlValue::fromText(done.text));
            // An element with neither children nor attributes always becomes text, empty text
            // included, so <e/> is the text "".
            XmlValue value = done.hasChildren || done.hasAttributes ? std::move(done.members)
                                                                    : XmlValue::fromText(done.text);
            // An empty stack means this was the outermost element, so its value becomes the
            // result.
            if (open.empty()) {
                root = std::move(value);
                haveRoot = true;
            } else {
                open.back().hasChildren = true;
                open.back().text.clear();
                open.back().members.addMember(done.name, std::move(value));
            }
            break;
        }
        default:
            break;
        }
    }
    // After a parse error the reader reports atEnd, so the loop stops and this check turns any
    // error into None.
    if (reader.hasError() || !haveRoot)
        return XmlValue();
    return root;
}

} // namespace

XmlValue XmlValue::fromText(const QString &text)
{
    XmlValue v;
    v.m_kind = Kind::Text;
    v.m_text = text;
    return v;
}

const XmlValue &XmlValue::member(QStringView name) const
{
    if (m_kind != Kind::Object)
        return noneValue();
    const auto it = m_index.constFind(name.toString());
    // m_index stores the member's position, which also indexes the parallel m_items.
    return it == m_index.constEnd() ? noneValue() : m_items[size_t(*it)];
}

const XmlValue &XmlValue::path(QStringView dottedPath) const
{
    const XmlValue *v = this;
    // Each step is a plain member lookup, so a path can't step into a list; an empty path or an
    // empty step such as "a..b" looks up the name "".
    for (const QStringView step : dottedPath.split(QLatin1Char('.'))) {
        v = &v->member(step);
        if (v->isNone())
            return noneValue();
    }
    return *v;
}

void XmlValue::addMember(const QString &name, XmlValue value)
{
    // A Text or List value silently ignores addMember.
    if (m_kind == Kind::None)
        m_kind = Kind::Object;
    if (m_kind != Kind::Object)
        return;
    const auto it = m_index.constFind(name);
    // A new name is stored in all three containers at the same position, which keeps m_names,
    // m_index and m_items in step.
    if (it == m_index.constEnd()) {
        m_index.insert(name, m_names.size());
        m_names.append(name);
        m_items.push_back(std::move(value));
        return;
    }
    // An element's own value is never a list, so a list member can only come from repetition.
    XmlValue &existing = m_items[size_t(*it)];
    // The first value is moved into a new list before the repeated one is appended, and m_names
    // keeps the name only once.
    if (!existing.isList()) {
        XmlValue list;
        list.m_kind = Kind::List;
        list.m_items.push_back(std::move(existing));
        existing = std::move(list);
    }
    existing.m_items.push_back(std::move(value));
}

XmlValue ReadXmlTree(const QString &document, XmlAttributes attributes)
{
    QXmlStreamReader reader(document);
    return readTree(reader, attributes);
}

XmlValue ReadXmlTree(const QByteArray &document, XmlAttributes attributes)
{
    QXmlStreamReader reader(document);
    return readTree(reader, attributes);
}
