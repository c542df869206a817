#pragma once

#include <QWidget>

#include <vector>

class QToolButton;

// Tabs drawn as flat buttons that wrap into as many rows as the width needs, so every tab stays
// in view (a tab bar would hide the last ones behind scroll arrows). One is current at a time.
class TFlatTabs : public QWidget
{
    Q_OBJECT
public:
    explicit TFlatTabs(QWidget *parent = nullptr);

    int addTab(const QString &text);
    void removeTab(int index);
    int count() const { return int(m_buttons.size()); }
    QString tabText(int index) const;
    QToolButton *button(int index) const;
    int currentIndex() const { return m_current; }
    // Emits currentChanged when the current tab changes.
    void setCurrentIndex(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    // Places the buttons in rows within width; returns the height used.
    int Arrange(int width, bool move) const;
    void Mark();

    std::vector<QToolButton *> m_buttons;
    int m_current = -1;
};
