// The XML member tree, with and without attributes as members.
#include "fuzz_support.h"
#include "xml_tree.h"

#include <QSet>

namespace
{

// Lists hold at least two entries, objects name each member once, nothing nests too deep.
void checkValue(const XmlValue &v, int depth)
{
    // Depth grows only through object members, so a list and its items share their parent's depth.
    // One level beyond kXmlTreeMaxDepth is allowed.
    FUZZ_CHECK(depth <= kXmlTreeMaxDepth + 1);
    switch (v.kind()) {
    case XmlValue::Kind::None:
        // A None value holds no items.
        FUZZ_CHECK(v.items().empty());
        break;
    case XmlValue::Kind::Text:
        FUZZ_CHECK(v.items().empty() && v.memberNames().isEmpty());
        break;
    case XmlValue::Kind::List:
        // A list holds two or more items, and no item may itself be a list.
        FUZZ_CHECK(v.items().size() >= 2);
        for (const XmlValue &item : v.items()) {
            FUZZ_CHECK(!item.isList());
            checkValue(item, depth);
        }
        break;
    case XmlValue::Kind::Object: {
        const QStringList names = v.memberNames();
        // Member names are unique, and there is exactly one item per name.
        FUZZ_CHECK(QSet<QString>(names.begin(), names.end()).size() == names.size());
        FUZZ_CHECK(size_t(names.size()) == v.items().size());
        for (const QString &name : names) {
            // Every named member resolves to a value that is not None.
            FUZZ_CHECK(!v.member(name).isNone());
            checkValue(v.member(name), depth + 1);
        }
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    // Each attribute mode is tried on the raw bytes and again on the same bytes decoded as UTF-8
    // text.
    for (XmlAttributes a : {XmlAttributes::Skip, XmlAttributes::AsMembers}) {
        const XmlValue fromBytes = ReadXmlTree(bytes, a);
        checkValue(fromBytes, 0);
        checkValue(ReadXmlTree(FuzzText(data, size), a), 0);
        (void)fromBytes.path(u"Details.BuildVersion");
    }
    return 0;
}
