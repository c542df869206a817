/*
 * A tab strip made of checkable tool buttons, placed left to right and wrapped into rows. Arrange
 * is the one layout routine: with move false it only measures the height, and with move true it
 * also places the buttons. It runs after every add, remove and resize. m_current holds the index
 * of the checked tab, or -1, and Mark brings the checked states into line with it.
 */
#include "flat_tabs.h"

#include <QToolButton>

#include <algorithm>

namespace
{
constexpr int kGap = 2;
}

TFlatTabs::TFlatTabs(QWidget *parent) : QWidget(parent)
{
    // Not Fixed: a layout would then hold the tabs to one row, their size hint.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TFlatTabs::addTab(const QString &text)
{
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->show();
    // The button is looked up by pointer at click time, because removals shift the indexes after
    // the connection is made.
    connect(b, &QToolButton::clicked, this, [this, b] {
        const auto at = std::find(m_buttons.begin(), m_buttons.end(), b);
        if (at != m_buttons.end())
            setCurrentIndex(int(at - m_buttons.begin()));
        Mark(); // a click on the current tab keeps it pressed
    });
    m_buttons.push_back(b);
    const int index = count() - 1;
    if (m_current < 0)
        setCurrentIndex(index);
    else
        Mark();
    updateGeometry();
    Arrange(width(), true);
    return index;
}

void TFlatTabs::removeTab(int index)
{
    if (index < 0 || index >= count())
        return;
    delete m_buttons[size_t(index)];
    m_buttons.erase(m_buttons.begin() + index);
    // If the current tab was the last one, current moves to the new last tab, or to -1 when none
    // remain. Removing a tab before the current one shifts the index down with no signal. Removing
    // the current tab keeps its index, which now names the next tab, and emits currentChanged.
    if (m_current >= count())
        setCurrentIndex(count() - 1);
    else if (index < m_current)
        --m_current;
    else if (index == m_current)
        Q_EMIT currentChanged(m_current);
    Mark();
    updateGeometry();
    Arrange(width(), true);
}

QString TFlatTabs::tabText(int index) const
{
    const QToolButton *b = button(index);
    return b ? b->text() : QString();
}

QToolButton *TFlatTabs::button(int index) const
{
    return index >= 0 && index < count() ? m_buttons[size_t(index)] : nullptr;
}

void TFlatTabs::setCurrentIndex(int index)
{
    // -1 is accepted and means no tab is current.
    if (index < -1 || index >= count() || index == m_current)
        return;
    m_current = index;
    Mark();
    Q_EMIT currentChanged(index);
}

void TFlatTabs::Mark()
{
    for (int i = 0; i < count(); ++i)
        m_buttons[size_t(i)]->setChecked(i == m_current);
}

int TFlatTabs::Arrange(int width, bool move) const
{
    int x = 0, y = 0, rowHeight = 0;
    for (QToolButton *b : m_buttons) {
        const QSize size = b->sizeHint();
        // A button that would overflow starts a new row unless it is first in its row, so a button
        // wider than the width gets a row of its own.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        if (move)
            b->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + kGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight;
}

int TFlatTabs::heightForWidth(int width) const
{
    return Arrange(width, false);
}

QSize TFlatTabs::sizeHint() const
{
    int w = 0;
    for (QToolButton *b : m_buttons)
        w += b->sizeHint().width() + kGap;
    // Before the widget has any width, the height is taken from laying all tabs out on one row at
    // their total width.
    return QSize(w, width() > 0 ? Arrange(width(), false) : Arrange(w, false));
}

// The widest tab across, one row high: the height the width needs comes from heightForWidth, so
// a narrow minimum does not make a splitter keep room for a column of tabs.
QSize TFlatTabs::minimumSizeHint() const
{
    int w = 0, h = 0;
    for (QToolButton *b : m_buttons) {
        w = std::max(w, b->sizeHint().width());
        h = std::max(h, b->sizeHint().height());
    }
    return QSize(w, h);
}

void TFlatTabs::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Arrange(width(), true);
    // When the wrapped height differs from the actual height, the layout is asked to recompute.
    if (height() != heightForWidth(width()))
        updateGeometry();
}
