/*
 * Checks whether the text of each shown widget under a root fits the room its style gives it, and
 * runs two checks on tree views: whether a sort mark agrees with the order of the rows, and
 * whether selected rows keep readable text. TextFitFaults walks the root and all its descendants
 * and hands each widget to the check for its class. Each check asks the widget's style for a
 * content rect, subtracts icons, indicators and the width ancestors clip away, and compares the
 * rest with the font's measured width. Every finding becomes a FitFault of path, text and reason,
 * with the path built by WidgetPath. SelectionContrastFaults changes each view's selection and
 * scroll while grabbing pixels, then restores the selection and current index.
 */
#include "fit_check.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace
{

// Rows of a list looked at: those a window of these sizes can show.
constexpr int kRowsLooked = 40;

// Rich text is turned into plain text through a QTextDocument, so markup tags do not count toward
// the measured width.
QString plainText(const QString &text, Qt::TextFormat format)
{
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        return doc.toPlainText();
    }
    return text;
}

// A button's caption as drawn: "&&" is one "&", a lone "&" marks the shortcut and is not drawn.
QString captionText(QString text)
{
    // A control character holds each doubled ampersand while the lone ones are removed. For
    // example, "Save && &Quit" becomes "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// A multi-line caption needs the width of its longest line, not the width of the whole string.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The width of w that no ancestor clips away.
int unclippedWidth(const QWidget *w)
{
    // Each step adds the widget's position to offset, which puts the parent's rect in w's own
    // coordinates before intersecting. For example, a 100 px child at x = 50 in a 120 px parent
    // keeps 70 px. The walk stops at the window.
    QRect r = w->rect();
    QPoint offset;
    for (const QWidget *p = w; p->parentWidget() && !p->isWindow(); p = p->parentWidget()) {
        offset += p->pos();
        r = r.intersected(p->parentWidget()->rect().translated(-offset));
    }
    return std::max(0, r.width());
}

bool shown(const QWidget *w)
{
    // Hidden or zero-sized widgets are skipped by every check, since nothing of them is drawn.
    return w->isVisible() && w->width() > 0 && w->height() > 0;
}

struct Collector {
    QList<FitFault> faults;
    // Records a width fault in the shared "needs N px, has M" wording; the checks that report
    // height or contrast append their own text.
    void add(const QWidget *w, const QString &text, int need, int room)
    {
        faults.append({WidgetPath(w), text, QStringLiteral("needs %1 px, has %2").arg(need).arg(room)});
    }
};

void checkLabel(Collector &c, const QLabel *l)
{
    // Labels showing a pixmap, or with no text, have nothing to measure.
    if (l->pixmap().isNull() == false || l->text().isEmpty())
        return;
    const QString text = plainText(l->text(), l->textFormat()).trimmed();
    if (text.isEmpty())
        return;
    const QFontMetrics fm = l->fontMetrics();
    // The text's room is the contents rect minus the label's margin on every side.
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    // The visible width minus the label's own non-text width gives the room left after ancestors
    // clip it.
    room.setWidth(std::min(room.width(), unclippedWidth(l) - (l->width() - room.width())));
    if (l->wordWrap()) {
        // A label the layout lets wrap fits when its wrapped lines fit its height: wrapping is the
        // layout's choice, cutting lines off is not.
        const int need =
            fm.boundingRect(QRect(0, 0, std::max(1, room.width()), 100000), Qt::TextWordWrap, text).height();
        if (need > room.height())
            c.faults.append(
                {WidgetPath(l), text,
                 QStringLiteral("wrapped needs %1 px high, has %2").arg(need).arg(room.height())});
        return;
    }
    const int need = widestLine(fm, text);
    if (need > room.width())
        c.add(l, text, need, room.width());
}

// What the style is given to draw a button with: its text, icon and state.
QStyleOptionButton buttonOption(const QAbstractButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    return opt;
}

void checkPushButton(Collector &c, const QPushButton *b)
{
    const QString text = captionText(b->text());
    if (text.isEmpty())
        return;
    QStyleOptionButton opt = buttonOption(b);
    if (b->isFlat())
        opt.features |= QStyleOptionButton::Flat;
    if (b->menu())
        opt.features |= QStyleOptionButton::HasMenu;
    // The style's content rect, with the flat and menu features set as the button draws them,
    // gives the room before anything is subtracted.
    int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    // Whatever part of the button an ancestor clips away is taken off the room.
    room -= b->width() - std::min(b->width(), unclippedWidth(b));
    if (!b->icon().isNull())
        room -= b->iconSize().width() + 4;
    if (b->menu())
        room -= b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
    const int need = b->fontMetrics().horizontalAdvance(text);
    if (need > room)
        c.add(b, text, need, room);
}

void checkToolButton(Collector &c, const QToolButton *b)
{
    const QString text = captionText(b->text());
    // Tool buttons showing only an icon are skipped, and so are follow-style buttons that have an
    // icon.
    if (text.isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly ||
        (b->toolButtonStyle() == Qt::ToolButtonFollowStyle && !b->icon().isNull()))
        return;
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    // The visible width, minus the frame on both sides and 2 px more.
    int room = std::min(b->width(), unclippedWidth(b)) - 2 * frame - 2;
    if (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !b->icon().isNull())
        room -= b->iconSize().width() + 4;
    // Only a split button keeps a strip for its arrow; an instant pop-up draws it in a corner.
    if (b->popupMode() == QToolButton::MenuButtonPopup)
        room -= b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
    const int need = b->fontMetrics().horizontalAdvance(text);
    if (need > room)
        c.add(b, text, need, room);
}

void checkTickButton(Collector &c, const QAbstractButton *b, QStyle::SubElement contents)
{
    const QString text = captionText(b->text());
    if (text.isEmpty())
        return;
    const QStyleOptionButton opt = buttonOption(b);
    const QRect r = b->style()->subElementRect(contents, &opt, b);
    // QRect::right is inclusive, hence the +1. For example, a contents rect from 20 to 99 on a
    // button with 80 visible px gives min(99, 79) − 20 + 1 = 60.
    const int room = std::min(r.right(), unclippedWidth(b) - 1) - r.left() + 1;
    const int need =
        b->fontMetrics().horizontalAdvance(text) + (b->icon().isNull() ? 0 : opt.iconSize.width() + 4);
    if (need > room)
        c.add(b, text, need, room);
}

void checkTabs(Collector &c, const QTabBar *bar)
{
    const QFontMetrics fm = bar->fontMetrics();
    for (int i = 0; i < bar->count(); ++i) {
        const QRect r = bar->tabRect(i);
        // Tabs that are hidden, or scrolled out of the bar, are not drawn and are not checked.
        if (!bar->isTabVisible(i) || !r.intersects(bar->rect()))
            continue;
        const QString text = captionText(bar->tabText(i));
        if (text.isEmpty())
            continue;
        // Four pixels on either side of the caption: less and the tab's frame touches its text.
        int need = fm.horizontalAdvance(text) + 8;
        if (!bar->tabIcon(i).isNull())
            need += bar->iconSize().width() + 4;
        // On west and east tabs the text runs along the tab's height, so the height is the room.
        const int room = (bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast)
                             ? r.height()
                             : r.width();
        if (need > room)
            c.add(bar, text, need, room);
    }
}

void checkLineEdit(Collector &c, const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->contentsRect();
    // Only a framed edit gives up frame width to the style's contents rect.
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QMargins margins = e->textMargins();
    // QLineEdit keeps two pixels on either side of its text.
    int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - margins.left() -
               margins.right() - 4;
    room -= e->width() - std::min(e->width(), unclippedWidth(e));
    const QFontMetrics fm = e->fontMetrics();
    // displayText is what the box shows (masked for passwords). An empty box is measured by its
    // placeholder.
    QString text = e->displayText();
    if (text.isEmpty())
        text = e->placeholderText();
    // An empty box must still take a six-digit code, the shortest thing any box here asks for.
    const QString least = QStringLiteral("000000");
    // The box needs the wider of its text and the six digits. For example, an empty box with no
    // placeholder is reported with "000000" as its text.
    const int need = std::max(fm.horizontalAdvance(text), fm.horizontalAdvance(least));
    if (need > room)
        c.add(e, text.isEmpty() ? least : text, need, room);
}

void checkSpinBox(Collector &c, const QAbstractSpinBox *s)
{
    QStyleOptionSpinBox opt;
    opt.initFrom(s);
    opt.frame = s->hasFrame();
    opt.buttonSymbols = s->buttonSymbols();
    // Listing the up and down buttons only when they are drawn makes the style leave room for them
    // in the edit field.
    opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    if (s->buttonSymbols() != QAbstractSpinBox::NoButtons)
        opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const QRect field = s->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, s);
    // 4 px is kept out of the edit field for the text's inner margins.
    const int room = field.width() - 4;
    const QString text = s->text();
    const int need = s->fontMetrics().horizontalAdvance(text);
    if (!text.isEmpty() && need > room)
        c.add(s, text, need, room);
}

void checkComboBox(Collector &c, const QComboBox *b)
{
    QStyleOptionComboBox opt;
    opt.initFrom(b);
    opt.editable = b->isEditable();
    opt.frame = b->hasFrame();
    // With SC_All, the style places the edit field beside the drop-down arrow.
    opt.subControls = QStyle::SC_All;
    const QRect field =
        b->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, b);
    const QFontMetrics fm = b->fontMetrics();
    // Every choice, not only the current one: picking another must not cut it.
    for (int i = 0; i < b->count(); ++i) {
        const QString text = b->itemText(i);
        int room = field.width() - 4;
        if (!b->itemIcon(i).isNull())
            room -= b->iconSize().width() + 4;
        const int need = fm.horizontalAdvance(text);
        if (need > room)
            c.add(b, text, need, room);
    }
}

// Columns whose content is cut by design: the one the layout marks to take the rest of the width,
// a stretching last section, and columns that size themselves to their content.
bool elidedByDesign(const QTreeView *v, int column)
{
    const QHeaderView *h = v->header();
    // If the view sets tarselFillColumn, only that column counts as cut by design, whatever the
    // header's resize modes are.
    const QVariant fill = v->property("tarselFillColumn");
    if (fill.isValid())
        return fill.toInt() == column;
    // Stretch and ResizeToContents columns are left out: only Interactive and Fixed sections have
    // a width the layout set on purpose.
    if (h->sectionResizeMode(column) != QHeaderView::Interactive &&
        h->sectionResizeMode(column) != QHeaderView::Fixed)
        return true;
    int last = -1;
    // The last visible section is found by visual order from the right, since logical and visual
    // orders may differ.
    for (int i = h->count() - 1; i >= 0 && last < 0; --i)
        if (!h->isSectionHidden(h->logicalIndex(i)))
            last = h->logicalIndex(i);
    return h->stretchLastSection() && column == last;
}

void checkList(Collector &c, const QTreeView *v)
{
    const QHeaderView *h = v->header();
    const QAbstractItemModel *m = v->model();
    if (!m)
        return;
    QStyle *style = h->style();
    if (!h->isHidden()) {
        const QFontMetrics fm = h->fontMetrics();
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
                continue;
            const QString text = m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QStyleOptionHeader opt;
            opt.initFrom(h);
            opt.state |= QStyle::State_Horizontal;
            opt.rect = QRect(0, 0, h->sectionSize(i), h->height());
            opt.section = i;
            opt.text = text;
            // The sort arrow takes space from the header label, so it is set in the option as the
            // header has it before the label's rect is asked for.
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
                opt.sortIndicator = h->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? QStyleOptionHeader::SortDown
                                        : QStyleOptionHeader::SortUp;
            const int room = style->subElementRect(QStyle::SE_HeaderLabel, &opt, h).width();
            const int need = fm.horizontalAdvance(text);
            if (need > room)
                c.add(h, text, need, room);
        }
    }
    const QFontMetrics fm = v->fontMetrics();
    // What the item delegate keeps on either side of a cell's text.
    const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    const int iconWidth =
        (v->iconSize().isValid() ? v->iconSize().width()
                                 : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, v)) +
        4;
    // Only the first kRowsLooked rows are measured.
    const int rows = std::min(m->rowCount(), kRowsLooked);
    // Rows at least one line of the list's font high: lower ones cut the tops and tails of glyphs.
    if (rows > 0) {
        // Only the first row's height is checked, at the first visual column.
        const QRect first = v->visualRect(m->index(0, h->logicalIndex(0)));
        if (first.isValid() && first.height() < fm.height())
            c.faults.append(
                {WidgetPath(v), m->index(0, h->logicalIndex(0)).data().toString(),
                 QStringLiteral("row %1 px high, the font needs %2").arg(first.height()).arg(fm.height())});
    }
    for (int col = 0; col < m->columnCount(); ++col) {
        if (h->isSectionHidden(col) || elidedByDesign(v, col))
            continue;
        int room = h->sectionSize(col) - margin;
        // In a decorated tree, the first visual column also gives up the indentation of its branch
        // marks.
        if (col == h->logicalIndex(0) && v->rootIsDecorated())
            room -= v->indentation();
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = m->index(row, col);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            int need = fm.horizontalAdvance(text);
            // The icon's width is added only for cells that hold a non-null decoration.
            if (index.data(Qt::DecorationRole).isValid() && !index.data(Qt::DecorationRole).isNull())
                need += iconWidth;
            if (need > room) {
                c.faults.append({WidgetPath(v),
                                 QStringLiteral("%1 (column %2 \"%3\")")
                                     .arg(text)
                                     .arg(col)
                                     .arg(m->headerData(col, Qt::Horizontal).toString()),
                                 QStringLiteral("needs %1 px, has %2").arg(need).arg(room)});
                break; // one row tells the column is too narrow
            }
        }
    }
}

double luminance(QColor c)
{
    auto channel = [](double v) {
        v /= 255.0;
        // Each 0–255 channel is scaled to 0–1 and linearised: small values divide by 12.92, larger
        // ones follow the 2.4 power curve.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance goes on top, so the ratio is at least 1 whichever colour is passed
    // first.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QString FitFault::line() const
{
    // The finding as a single line: path: "text" reason.
    return QStringLiteral("%1: \"%2\" %3").arg(where, text, why);
}

QString WidgetPath(const QWidget *w)
{
    QStringList parts;
    // The widget itself appears as name:Class, or as its class alone if unnamed. Ancestors appear
    // by name, except names starting with qt_; unnamed windows appear by class, and other unnamed
    // ancestors are left out. For example, a label "price" in an unnamed frame inside a window
    // named "main" gives main/price:QLabel.
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        const QString cls = QString::fromLatin1(p->metaObject()->className());
        if (p == w)
            parts.prepend(p->objectName().isEmpty() ? cls : p->objectName() + QLatin1Char(':') + cls);
        else if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            parts.prepend(p->objectName());
        else if (p->isWindow())
            parts.prepend(cls);
    }
    return parts.join(QLatin1Char('/'));
}

QList<FitFault> TextFitFaults(QWidget *root)
{
    Collector c;
    QList<QWidget *> all = root->findChildren<QWidget *>();
    // The root itself is checked as well as its descendants.
    all.prepend(root);
    for (QWidget *w : all) {
        if (!shown(w))
            continue;
        // The first class that matches decides which check runs, so each widget gets one check.
        // Only QTreeView and its subclasses get the list check.
        if (auto *l = qobject_cast<QLabel *>(w))
            checkLabel(c, l);
        else if (auto *b = qobject_cast<QPushButton *>(w))
            checkPushButton(c, b);
        else if (auto *t = qobject_cast<QToolButton *>(w))
            checkToolButton(c, t);
        else if (auto *x = qobject_cast<QCheckBox *>(w))
            checkTickButton(c, x, QStyle::SE_CheckBoxContents);
        else if (auto *r = qobject_cast<QRadioButton *>(w))
            checkTickButton(c, r, QStyle::SE_RadioButtonContents);
        else if (auto *bar = qobject_cast<QTabBar *>(w))
            checkTabs(c, bar);
        else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // The edit inside a spin box or a combo box is checked as part of it.
            if (!qobject_cast<QAbstractSpinBox *>(e->parentWidget()) &&
                !qobject_cast<QComboBox *>(e->parentWidget()))
                checkLineEdit(c, e);
        } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            checkSpinBox(c, s);
        else if (auto *cb = qobject_cast<QComboBox *>(w))
            checkComboBox(c, cb);
        else if (auto *v = qobject_cast<QTreeView *>(w))
            checkList(c, v);
    }
    return c.faults;
}

QList<FitFault> SortMarkFaults(QWidget *root)
{
    QList<FitFault> faults;
    for (QTreeView *v : root->findChildren<QTreeView *>()) {
        const QHeaderView *h = v->header();
        // Only views that show a sort mark in a visible header and have a model are checked.
        if (!shown(v) || h->isHidden() || !h->isSortIndicatorShown() || !v->model())
            continue;
        const int col = h->sortIndicatorSection();
        const QAbstractItemModel *m = v->model();
        // Fewer than two rows have no order to contradict.
        if (col < 0 || col >= m->columnCount() || m->rowCount() < 2)
            continue;
        // Qt draws its "descending" order as an upward arrow here, which a user reads as smallest first.
        const bool drawnUp = h->sortIndicatorOrder() == Qt::DescendingOrder;
        QStringList texts;
        for (int row = 0; row < std::min(m->rowCount(), kRowsLooked); ++row)
            texts << m->index(row, col).data().toString();
        // The column compares as numbers when every text, with % removed, parses as a number or is
        // empty. A single word makes the whole column compare as text.
        bool numbers = true;
        for (const QString &t : texts) {
            bool ok = false;
            QString(t).remove(QLatin1Char('%')).toDouble(&ok);
            numbers = numbers && (ok || t.isEmpty());
        }
        auto less = [numbers](const QString &a, const QString &b) {
            if (numbers)
                return QString(a).remove(QLatin1Char('%')).toDouble() <
                       QString(b).remove(QLatin1Char('%')).toDouble();
            return a < b;
        };
        for (int i = 1; i < texts.size(); ++i) {
            // A fault is an adjacent pair out of the drawn order. For example, with the arrow
            // drawn up, "5%" followed by "3%" is wrong at row 1, since 3 < 5. Only the first wrong
            // pair is reported.
            const bool wrong = drawnUp ? less(texts[i], texts[i - 1]) : less(texts[i - 1], texts[i]);
            if (wrong) {
                faults.append({WidgetPath(v), m->headerData(col, Qt::Horizontal).toString(),
                               QStringLiteral("mark shows %1 but row %2 \"%3\" follows \"%4\"")
                                   .arg(drawnUp ? QStringLiteral("ascending") : QStringLiteral("descending"))
                                   .arg(i)
                                   .arg(texts[i], texts[i - 1])});
                break;
            }
        }
    }
    return faults;
}

QList<FitFault> SelectionContrastFaults(QWidget *root)
{
    QList<FitFault> faults;
    for (QTreeView *v : root->findChildren<QTreeView *>()) {
        QAbstractItemModel *m = v->model();
        if (!shown(v) || !m || m->rowCount() == 0 || !v->selectionModel() ||
            v->selectionMode() == QAbstractItemView::NoSelection)
            continue;
        // Each coloured row once: the first row of every text colour there is.
        QList<int> rows;
        QSet<QRgb> colours;
        for (int row = 0; row < std::min(m->rowCount(), kRowsLooked); ++row) {
            for (int col = 0; col < m->columnCount(); ++col) {
                const QVariant fg = m->index(row, col).data(Qt::ForegroundRole);
                // A cell with no foreground role counts as colour 0. The first row holding each
                // colour is kept, so every text colour is seen selected once.
                const QRgb rgb = fg.isValid() ? fg.value<QBrush>().color().rgb() : 0;
                if (!colours.contains(rgb)) {
                    colours.insert(rgb);
                    if (!rows.contains(row))
                        rows << row;
                }
            }
        }
        // The current index and the selection are saved here and restored after the loop, since
        // the check selects rows itself.
        const QModelIndex before = v->currentIndex();
        const QItemSelection kept = v->selectionModel()->selection();
        for (int row : rows) {
            const QModelIndex first = m->index(row, 0);
            v->selectionModel()->select(first,
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            v->scrollTo(first);
            QApplication::processEvents(); // the view lays out its rows late
            const QImage image = v->viewport()->grab().toImage();
            const qreal dpr = image.devicePixelRatio();
            if (!qEnvironmentVariableIsEmpty("FIT_DEBUG"))
                image.save(QStringLiteral("/tmp/fitdbg-%1-%2.png").arg(quintptr(v)).arg(row));
            for (int col = 0; col < m->columnCount(); ++col) {
                const QModelIndex index = m->index(row, col);
                if (index.data().toString().trimmed().isEmpty() || v->header()->isSectionHidden(col))
                    continue;
                // Inside the cell's lines, where only its background and its text are drawn.
                QRect cell = v->visualRect(index).adjusted(3, 3, -3, -3).intersected(v->viewport()->rect());
                if (cell.width() < 4 || cell.height() < 4)
                    continue;
                // Logical pixels are scaled by the grab's device pixel ratio. For example, at
                // ratio 2, cell.left() = 10 becomes image column 20.
                const QRect px(QPoint(int(cell.left() * dpr), int(cell.top() * dpr)),
                               QPoint(int(cell.right() * dpr), int(cell.bottom() * dpr)));
                QHash<QRgb, int> counts;
                for (int y = px.top(); y <= px.bottom() && y < image.height(); ++y)
                    for (int x = px.left(); x <= px.right() && x < image.width(); ++x)
                        ++counts[image.pixel(x, y) | 0xFF000000u];
                QRgb background = 0;
                int most = 0;
                // The colour covering the most pixels of the cell is taken as its background.
                for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                    if (it.value() > most)
                        most = it.value(), background = it.key();
                double best = 1.0;
                // best starts at 1.0, the ratio of a colour to itself. Colours covering fewer than
                // three pixels are not counted.
                for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                    if (it.value() >= 3)
                        best = std::max(best, contrast(QColor(it.key()), QColor(background)));
                // A ratio runs from 1 (same luminance) to 21 (black on white: 1.05 / 0.05).
                // Selected text must reach 3:1 against its background.
                if (best < 3.0)
                    faults.append({WidgetPath(v), index.data().toString(),
                                   QStringLiteral("selected, text stands out %1:1 from %2")
                                       .arg(best, 0, 'f', 2)
                                       .arg(QColor(background).name())});
            }
        }
        v->selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect);
        // NoUpdate puts the current index back without changing the selection that was just
        // restored.
        v->selectionModel()->setCurrentIndex(before, QItemSelectionModel::NoUpdate);
    }
    return faults;
}
