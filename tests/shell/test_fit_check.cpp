// The layout check itself: each case builds a small window with one widget that does or does not
// fit, and the check must name exactly the text that does not.
#include "fit_check.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace
{

using Build = std::function<QWidget *(QWidget *window)>;

// Places w at the parent's origin and returns it, so each builder stays one expression.
QWidget *placed(QWidget *w, int width, int height)
{
    w->setGeometry(0, 0, width, height);
    return w;
}

// Stretching of the last section is turned off, so all three columns are fixed-width: 80,
// nameWidth and 60 pixels, with one row. The cases pass 40 where the name is expected cut and 90
// where it is expected whole.
QTreeWidget *list(QWidget *window, int nameWidth)
{
    auto *l = new QTreeWidget(window);
    l->setGeometry(0, 0, 400, 200);
    l->setRootIsDecorated(false);
    l->setHeaderLabels({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("说明")});
    l->header()->setStretchLastSection(false);
    l->setColumnWidth(0, 80);
    l->setColumnWidth(1, nameWidth);
    l->setColumnWidth(2, 60);
    new QTreeWidgetItem(l, {QStringLiteral("600519"), QStringLiteral("贵州茅台"), QStringLiteral("短")});
    return l;
}

// Rows go in newest first and sorting is never enabled, so they keep that order whatever the
// header's indicator holds. The cases expect a fault for Qt::DescendingOrder shown and none for
// Qt::AscendingOrder shown; by their names, Qt::DescendingOrder is drawn as an ascending mark.
QTreeWidget *dated(QWidget *window, Qt::SortOrder order, bool markShown)
{
    auto *l = new QTreeWidget(window);
    l->setGeometry(0, 0, 400, 200);
    l->setHeaderLabels({QStringLiteral("日期"), QStringLiteral("名称")});
    l->setColumnWidth(0, 150);
    for (const char *day : {"2012-07-16", "2012-07-15", "2012-07-13"})
        new QTreeWidgetItem(l, {QString::fromLatin1(day), QStringLiteral("某股")});
    l->header()->setSortIndicator(0, order);
    l->header()->setSortIndicatorShown(markShown);
    return l;
}

struct Case {
    const char *name;
    Build build;
    QString fault; // the text named, or empty when everything fits
};

} // namespace

class TestFitCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A fixed style and a 14 px font with the CJK family first keep the measured widths from
        // depending on the platform's default style and font.
        QApplication::setStyle(QStringLiteral("Fusion"));
        QFont font = QApplication::font();
        font.setFamilies({QStringLiteral("Noto Sans CJK SC"), font.family()});
        font.setPixelSize(14);
        QApplication::setFont(font);
    }

    void namesWhatDoesNotFit()
    {
        // The 200-pixel box cuts this address and the 420-pixel box holds it whole.
        const QString url = QStringLiteral("http://stockdata.stock.hexun.com/[%].shtml");
        // An empty expected fault allows no fault at all. Otherwise only the first reported fault
        // is compared, so the expected text is the one the checks name first. The empty line edit
        // expects 000000, the text named when a box is too narrow to type in.
        const QList<Case> cases = {
            {"label with room",
             [](QWidget *w) { return placed(new QLabel(QStringLiteral("买入均价："), w), 120, 24); },
             {}},
            {"label cut",
             [](QWidget *w) { return placed(new QLabel(QStringLiteral("买入均价："), w), 50, 24); },
             QStringLiteral("买入均价：")},
            {"label outside its parent",
             [](QWidget *w) {
                 // The label's own 120 pixels would hold its text, but its 60-pixel parent clips
                 // it, so the check must measure the room that is actually visible.
                 auto *box = placed(new QWidget(w), 60, 24);
                 return placed(new QLabel(QStringLiteral("买入均价："), box), 120, 24);
             },
             QStringLiteral("买入均价：")},
            {"wrapping label high enough",
             [](QWidget *w) {
                 // At 150 by 90 the wrapped lines fit; the 20-pixel-high copy below leaves room
                 // for only part of them.
                 auto *l = new QLabel(QStringLiteral("关建字请用空格区分，如：国信 泰然九路"), w);
                 l->setWordWrap(true);
                 return placed(l, 150, 90);
             },
             {}},
            {"wrapping label cut below",
             [](QWidget *w) {
                 auto *l = new QLabel(QStringLiteral("关建字请用空格区分，如：国信 泰然九路"), w);
                 l->setWordWrap(true);
                 return placed(l, 150, 20);
             },
             QStringLiteral("关建字请用空格区分，如：国信 泰然九路")},
            {"button cut",
             [](QWidget *w) { return placed(new QPushButton(QStringLiteral("最近10日"), w), 40, 28); },
             QStringLiteral("最近10日")},
            {"button with room",
             [](QWidget *w) { return placed(new QPushButton(QStringLiteral("最近10日"), w), 120, 28); },
             {}},
            {"empty box too narrow to type in", [](QWidget *w) { return placed(new QLineEdit(w), 45, 24); },
             QStringLiteral("000000")},
            {"address cut in its box", [url](QWidget *w) { return placed(new QLineEdit(url, w), 200, 24); },
             url},
            {"address whole in its box",
             [url](QWidget *w) { return placed(new QLineEdit(url, w), 420, 24); },
             {}},
            {"name cut in a fixed column", [](QWidget *w) { return list(w, 40); },
             QStringLiteral("贵州茅台 (column 1 \"名称\")")},
            {"name whole in a fixed column", [](QWidget *w) { return list(w, 90); }, {}},
            {"name cut in the column that takes the rest",
             [](QWidget *w) {
                 QTreeWidget *l = list(w, 40);
                 // The property marks column 1 as the column that takes the rest of the width, and
                 // the case expects its cut name not to be reported.
                 l->setProperty("tarselFillColumn", 1);
                 return l;
             },
             {}},
            {"caption wider than its section",
             [](QWidget *w) {
                 QTreeWidget *l = list(w, 90);
                 // The 60-pixel third section is too narrow for this caption, while its cell text
                 // stays short, so only the caption is named.
                 l->headerItem()->setText(2, QStringLiteral("与董监高关系"));
                 return l;
             },
             QStringLiteral("与董监高关系")},
            {"newest first under a mark drawn ascending",
             [](QWidget *w) { return dated(w, Qt::DescendingOrder, true); }, QStringLiteral("日期")},
            {"newest first under a mark drawn descending",
             [](QWidget *w) { return dated(w, Qt::AscendingOrder, true); },
             {}},
            {"newest first without a mark",
             [](QWidget *w) { return dated(w, Qt::DescendingOrder, false); },
             {}},
            {"selected text in the selection's own colour",
             [](QWidget *w) {
                 QTreeWidget *l = list(w, 90);
                 QPalette p = l->palette();
                 // Text drawn in the selection's own colour has a contrast of 1:1, below the 3:1
                 // floor, so the first cell, 600519, is named.
                 p.setColor(QPalette::HighlightedText, p.color(QPalette::Highlight));
                 l->setPalette(p);
                 return l;
             },
             QStringLiteral("600519")},
            {"rows lower than their font",
             [](QWidget *w) {
                 QTreeWidget *l = list(w, 90);
                 // 9-pixel rows are lower than the 14-pixel font, and the expected fault is again
                 // the first cell's text.
                 l->setStyleSheet(QStringLiteral("QTreeView::item { height: 9px; }"));
                 return l;
             },
             QStringLiteral("600519")},
            {"red row selected in the usual colours",
             [](QWidget *w) {
                 QTreeWidget *l = list(w, 90);
                 // Red text on every cell must still stand out from the default selection colours,
                 // so no fault is expected.
                 for (int c = 0; c < 3; ++c)
                     l->topLevelItem(0)->setForeground(c, QColor(Qt::red));
                 return l;
             },
             {}},
        };
        for (const Case &c : cases) {
            // Each case gets a fresh window that is destroyed with its children at the end of the
            // iteration, so no case sees another's widgets.
            QWidget window;
            window.resize(500, 300);
            c.build(&window);
            window.show();
            // Geometry and painting are only settled once the window is exposed, and the checks
            // read both.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The order of concatenation matters: text faults come before sort-mark faults, which
            // come before contrast faults, and only the first one is compared.
            QList<FitFault> faults = TextFitFaults(&window);
            faults += SortMarkFaults(&window);
            faults += SelectionContrastFaults(&window);
            QStringList lines;
            for (const FitFault &f : faults)
                lines << f.line();
            if (c.fault.isEmpty()) {
                QVERIFY2(faults.isEmpty(), qPrintable(QString::fromLatin1(c.name) + ": " + lines.join("; ")));
            } else {
                QVERIFY2(!faults.isEmpty() && faults.first().text == c.fault,
                         qPrintable(QString::fromLatin1(c.name) + ": " + lines.join("; ")));
            }
        }
    }
};

QTEST_MAIN(TestFitCheck)
#include "test_fit_check.moc"
