#pragma once

#include <QSet>
#include <QTabBar>

// A tab bar some of whose tabs are buttons: clicking one emits buttonClicked and does not make it
// the current tab.
class ButtonTabBar : public QTabBar
{
    Q_OBJECT
public:
    using QTabBar::QTabBar;
    void setButtonTab(int index) { m_buttons.insert(index); }
    bool isButtonTab(int index) const { return m_buttons.contains(index); }

Q_SIGNALS:
    void buttonClicked(int index);

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    QSet<int> m_buttons;
};

#include <QTabWidget>

// A tab widget on a ButtonTabBar.
class ButtonTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit ButtonTabWidget(QWidget *parent = nullptr) : QTabWidget(parent), m_bar(new ButtonTabBar)
    {
        setTabBar(m_bar);
    }
    ButtonTabBar *buttonBar() const { return m_bar; }

private:
    ButtonTabBar *m_bar;
};
