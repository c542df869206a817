#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// One value of an XML document read as a tree of named members: an element with child elements
// is an object whose members are named after the children, an element without child elements is
// a text value, and children that share a name become one list member in document order.
// A single child stays a single member, never a one-entry list. Attributes are read only when
// asked for (XmlAttributes::AsMembers).
class XmlValue
{
public:
    enum class Kind { None, Text, Object, List };

    XmlValue() = default;
    static XmlValue fromText(const QString &text);

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::None; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isObject() const { return m_kind == Kind::Object; }
    bool isList() const { return m_kind == Kind::List; }

    // The text of a text value; empty for every other kind.
    QString text() const { return m_text; }

    // Member of an object by name; a None value when this is no object or has no such member.
    const XmlValue &member(QStringView name) const;
    // Members along a dotted path ("Details.BuildVersion"); a None value when any step is missing.
    const XmlValue &path(QStringView dottedPath) const;
    QStringList memberNames() const { return m_names; }

    // Entries of a list, in document order; empty for every other kind.
    const std::vector<XmlValue> &items() const { return m_items; }

    // Adds a member to an object (a None value becomes an empty object first). A second member of
    // the same name turns that member into a list; later ones are appended to it.
    void addMember(const QString &name, XmlValue value);

private:
    Kind m_kind = Kind::None;
    QString m_text;
    QStringList m_names;               // object: member names, in order of first appearance
    QHash<QString, qsizetype> m_index; // object: name -> position in m_names
    std::vector<XmlValue> m_items;     // object: member values, parallel to m_names; list: entries
};

// AsMembers: an element's attributes become members of its object, like child elements (an
// attribute and a child of one name make a list); such an element's own non-blank text, when it
// has no child elements, is the member "#text".
enum class XmlAttributes { Skip, AsMembers };
inline constexpr QStringView kXmlTextMember = u"#text";

// Reads a whole XML document and returns the value of its root element (the root's own name is
// not examined). Anything that is not one well-formed document, or that nests deeper than
// kXmlTreeMaxDepth elements, gives a None value.
constexpr int kXmlTreeMaxDepth = 64;
XmlValue ReadXmlTree(const QString &document, XmlAttributes attributes = XmlAttributes::Skip);
// Encoding from the declaration, UTF-8 by default.
XmlValue ReadXmlTree(const QByteArray &document, XmlAttributes attributes = XmlAttributes::Skip);
