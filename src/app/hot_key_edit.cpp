/*
 * A read-only line edit that turns each key press into a shortcut value and shows it as text. A
 * combination that gives 0 keeps the previous value.
 */
#include "hot_key_edit.h"

#include "shortcut.h"

#include <QKeyEvent>

HotKeyEdit::HotKeyEdit(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void HotKeyEdit::setShortcut(int shortcut)
{
    m_shortcut = shortcut;
    setText(ShortcutToText(shortcut));
}

void HotKeyEdit::keyPressEvent(QKeyEvent *e)
{
    const int shortcut = ShortcutFromQtKey(e->key() | int(e->modifiers()));
    if (shortcut)
        setShortcut(shortcut);
    e->accept();
}
