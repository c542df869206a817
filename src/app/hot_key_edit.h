#pragma once

#include <QLineEdit>

// Entry of one key combination, kept as a shortcut value; shows it as text such as "Alt+N".
class HotKeyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit HotKeyEdit(QWidget *parent = nullptr);
    int shortcut() const { return m_shortcut; }
    void setShortcut(int shortcut);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    int m_shortcut = 0;
};
