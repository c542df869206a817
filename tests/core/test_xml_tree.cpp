/*
 * Checks ReadXmlTree, which turns an XML document, given as a QString or as bytes, into an
 * XmlValue tree of texts, objects, lists or nothing. Each result goes through describe, which
 * flattens it into one short string, so a whole tree compares with a single QCOMPARE against the
 * expected string in the data rows. The cases cover how children merge into members and lists, how
 * attributes are either ignored or turned into members, lookup by dotted path, and encoding taken
 * from the XML declaration. They also check that damaged or hostile bytes give either a value or
 * nothing, with entity expansion bounded.
 */
#include "xml_tree.h"

#include <QRandomGenerator>
#include <QtTest>

namespace
{

// A compact picture of a tree: text as 'x', objects as {name:value,...}, lists as [v,...], none as -.
QString describe(const XmlValue &v)
{
    // Recurses by kind. Object members appear in the order memberNames yields them, so expected
    // strings depend on that order: the repeated-apart row expects F before G because F is met
    // first.
    switch (v.kind()) {
    case XmlValue::Kind::None:
        return QStringLiteral("-");
    case XmlValue::Kind::Text:
        // The quotes tell an empty text '' apart from a missing value, which prints as -.
        return QLatin1Char('\'') + v.text() + QLatin1Char('\'');
    case XmlValue::Kind::List: {
        QStringList parts;
        for (const XmlValue &item : v.items())
            parts << describe(item);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case XmlValue::Kind::Object: {
        QStringList parts;
        for (const QString &name : v.memberNames())
            parts << name + QLatin1Char(':') + describe(v.member(name));
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    }
    // Reached only for a kind outside the four enumerators; the empty result is what
    // anyBytesGiveValueOrNothing rejects for a value that is not none.
    return QString();
}

// Wraps x in depth nested a elements, the outermost being the root; for example, depth 2 gives
// <a><a>x</a></a>.
QString nested(int depth)
{
    return QStringLiteral("<a>").repeated(depth) + QStringLiteral("x") +
           QStringLiteral("</a>").repeated(depth);
}

} // namespace

class TestXmlTree : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shapes_data();
    void shapes();
    void attributesAsMembers_data();
    void attributesAsMembers();
    void dottedPath();
    void encodingFromDeclaration();
    void anyBytesGiveValueOrNothing();
};

void TestXmlTree::shapes_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("tree");
    // The root element itself leaves no trace: the tree is its contents, so the single child File
    // becomes member File.
    QTest::newRow("single child stays a member") << "<r><File><Name>a</Name></File></r>"
                                                 << "{File:{Name:'a'}}";
    QTest::newRow("repeated children become a list in order")
        << "<r><File>1</File><File>2</File><File>3</File></r>"
        << "{File:['1','2','3']}";
    // Children of one name join one list even when another element sits between them, and the list
    // keeps document order.
    QTest::newRow("repeats apart still join one list") << "<r><F>1</F><G>x</G><F>2</F></r>"
                                                       << "{F:['1','2'],G:'x'}";
    // Both the self-closing form and an open/close pair give an empty text, not none.
    QTest::newRow("empty element is an empty text") << "<r><Name/><N2></N2></r>"
                                                    << "{Name:'',N2:''}";
    QTest::newRow("text keeps its blanks") << "<r><V> 7 </V></r>"
                                           << "{V:' 7 '}";
    QTest::newRow("root name not examined") << "<anything><a>1</a></anything>"
                                            << "{a:'1'}";
    // A root holding only text becomes a bare text value, not an object.
    QTest::newRow("text root") << "<r>plain</r>"
                               << "'plain'";
    // Once an element has child elements, its loose text before and after them is discarded.
    QTest::newRow("text beside children is dropped") << "<r>lead<a>1</a>tail</r>"
                                                     << "{a:'1'}";
    QTest::newRow("entities and CDATA") << "<r><a>x &amp; &lt;y&gt;</a><b><![CDATA[<z>]]></b></r>"
                                        << "{a:'x & <y>',b:'<z>'}";
    QTest::newRow("attributes ignored") << "<r><a k=\"v\">1</a></r>"
                                        << "{a:'1'}";
    // The processing instruction inside the root is skipped just like the declaration and comment
    // before it.
    QTest::newRow("declaration, comment, instruction")
        << "<?xml version=\"1.0\"?><!-- c --><r><?pi x?><a>1</a></r>"
        << "{a:'1'}";
    // The root counts as one level, so kXmlTreeMaxDepth levels give kXmlTreeMaxDepth-1 objects
    // around 'x'; with a limit of 3, <a><a><a>x</a></a></a> gives {a:{a:'x'}}.
    QTest::newRow("deepest allowed nesting") << nested(kXmlTreeMaxDepth)
                                             << QString("{a:").repeated(kXmlTreeMaxDepth - 1) + "'x'" +
                                                    QString("}").repeated(kXmlTreeMaxDepth - 1);
    // One level past the limit fails the whole document rather than cutting the tree short.
    QTest::newRow("too deep") << nested(kXmlTreeMaxDepth + 1) << "-";
    QTest::newRow("empty document") << ""
                                    << "-";
    QTest::newRow("plain text") << "BuildVersion=8"
                                << "-";
    QTest::newRow("unclosed") << "<r><a>1</a>"
                              << "-";
    QTest::newRow("mismatched") << "<r><a>1</b></r>"
                                << "-";
    QTest::newRow("two roots") << "<r>1</r><r>2</r>"
                               << "-";
    // The p and br elements are never closed, so the page is not well-formed and reads as none.
    QTest::newRow("html error page") << "<html><body><p>Not found<br></body></html>"
                                     << "-";
}

void TestXmlTree::shapes()
{
    QFETCH(QString, document);
    QFETCH(QString, tree);
    // Both overloads must agree: the text form and its UTF-8 bytes give the same tree.
    QCOMPARE(describe(ReadXmlTree(document)), tree);
    QCOMPARE(describe(ReadXmlTree(document.toUtf8())), tree);
}

void TestXmlTree::attributesAsMembers_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("tree");
    // With AsMembers, an element holding only attributes becomes an object of text members.
    QTest::newRow("attributes only") << "<r><i a=\"1\" b=\"2\"/></r>"
                                     << "{i:{a:'1',b:'2'}}";
    QTest::newRow("attributes and children") << "<r><i a=\"1\"><b>2</b></i></r>"
                                             << "{i:{a:'1',b:'2'}}";
    // An attribute and a child of the same name merge into one list, attribute first.
    QTest::newRow("attribute and child of one name") << "<r><i a=\"1\"><a>2</a></i></r>"
                                                     << "{i:{a:['1','2']}}";
    // Non-blank text beside attributes is kept under the member name #text.
    QTest::newRow("attributes and text") << "<r><h c=\"x\">title</h></r>"
                                         << "{h:{c:'x',#text:'title'}}";
    // Whitespace-only text beside attributes is dropped, although plain text keeps its blanks (see
    // the shapes row "text keeps its blanks").
    QTest::newRow("blank text beside attributes dropped") << "<r><h c=\"x\">  </h></r>"
                                                          << "{h:{c:'x'}}";
    QTest::newRow("root attributes") << "<r error=\"busy\"/>"
                                     << "{error:'busy'}";
    // Each repeated element becomes its own object inside the list.
    QTest::newRow("repeated items with attributes") << "<r><i a=\"1\"/><i a=\"2\"/></r>"
                                                    << "{i:[{a:'1'},{a:'2'}]}";
    QTest::newRow("no attributes: as before") << "<r><a>1</a></r>"
                                              << "{a:'1'}";
}

void TestXmlTree::attributesAsMembers()
{
    QFETCH(QString, document);
    QFETCH(QString, tree);
    QCOMPARE(describe(ReadXmlTree(document, XmlAttributes::AsMembers)), tree);
    QCOMPARE(describe(ReadXmlTree(document.toUtf8(), XmlAttributes::AsMembers)), tree);
}

void TestXmlTree::dottedPath()
{
    const XmlValue t = ReadXmlTree(QStringLiteral(
        "<Update><Details><BuildVersion>8</BuildVersion></Details><I><F>1</F><F>2</F></I></Update>"));
    QCOMPARE(t.path(u"Details.BuildVersion").text(), QString("8"));
    QVERIFY(t.path(u"Details.BuildVersion").isText());
    QVERIFY(t.path(u"I.F").isList());
    QVERIFY(t.path(u"Details.Missing").isNone());
    QVERIFY(t.path(u"Details.BuildVersion.More").isNone()); // a text has no members
    QVERIFY(t.path(u"I.F.0").isNone());                     // nor has a list
    // An empty path gives none rather than the root.
    QVERIFY(t.path(u"").isNone());
}

void TestXmlTree::encodingFromDeclaration()
{
    // The declaration names GBK, so these raw bytes must be decoded by that encoding to match the
    // string expected below.
    const QByteArray gbk = QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?><r><n>") +
                           QByteArray::fromHex("d5fdcec4") + QByteArray("</n></r>"); // 正文
    QCOMPARE(ReadXmlTree(gbk).member(u"n").text(), QString::fromUtf8("正文"));
    // Without a declaration, bytes are read as UTF-8.
    QCOMPARE(ReadXmlTree(QString::fromUtf8("<r><n>正文</n></r>").toUtf8()).member(u"n").text(),
             QString::fromUtf8("正文"));
}

void TestXmlTree::anyBytesGiveValueOrNothing()
{
    const QByteArray good = "<?xml version=\"1.0\"?><Update><Details><BuildVersion>8</BuildVersion></Details>"
                            "<Instructions><File><Name>a.zip</Name></File><File><Name/></File></Instructions>"
                            "</Update>";
    // A fixed seed makes all 3000 rounds repeat exactly, so any failure reproduces.
    QRandomGenerator rng(20240607);
    for (int i = 0; i < 3000; ++i) {
        // Each round keeps a random prefix of 0 to size bytes, then overwrites up to three random
        // positions with random bytes.
        QByteArray doc = good.left(int(rng.bounded(good.size() + 1)));
        for (int flips = int(rng.bounded(4)); flips > 0 && !doc.isEmpty(); --flips)
            doc[int(rng.bounded(doc.size()))] = char(rng.bounded(256));
        // Every round must return without crashing; any value that is not none must have a known
        // kind, so that describe is non-empty.
        const XmlValue v = ReadXmlTree(doc);
        if (!v.isNone())
            QVERIFY(!describe(v).isEmpty());
    }
    // Entity expansion is bounded by the reader, so a tiny document cannot grow without end.
    QByteArray laughs = "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
    // Entity a holds ten characters, and each entity from b to j is four references to the one
    // before it, so the size grows fourfold per level.
    for (char c = 'b'; c <= 'j'; ++c)
        laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&") + char(c - 1) + ";" +
                  QByteArray("&") + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";\">";
    // The root's only content is &j;, so whatever expansion happens ends up in the root text.
    laughs += "]><r>&j;</r>";
    const XmlValue bomb = ReadXmlTree(laughs);
    QVERIFY(bomb.text().size() < 10 * 1024 * 1024);
}

QTEST_GUILESS_MAIN(TestXmlTree)
#include "test_xml_tree.moc"
