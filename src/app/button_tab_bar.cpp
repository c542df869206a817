/*
 * A left press on a tab registered with setButtonTab emits buttonClicked and stops there; other
 * presses switch tabs as usual.
 */
#include "button_tab_bar.h"

#include <QMouseEvent>

void ButtonTabBar::mousePressEvent(QMouseEvent *e)
{
    const int index = tabAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && m_buttons.contains(index)) {
        Q_EMIT buttonClicked(index);
        return;
    }
    QTabBar::mousePressEvent(e);
}
