#pragma once

#include <QWidget>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

// The query row of a market-data page: "按时间段" (checked) or "个股查询", one or two date boxes
// with their labels, the hidden "股票代码：" label (the code box is placed beside it) and 查询.
class DataQueryBar : public QWidget
{
    Q_OBJECT
public:
    // twoDates: "日期从：" and "至：" with two boxes; otherwise "日期：" with one.
    DataQueryBar(bool twoDates, QWidget *parent = nullptr);

    bool ByCode() const;
    // 按时间段 shows the date labels and boxes and hides the code label; 个股查询 the reverse.
    void ShowChoice();
    // Where the code box goes: right of the code label.
    QPoint CodeEditPlace() const;

    QRadioButton *sRadioButton1 = nullptr; // 按时间段
    QRadioButton *sRadioButton2 = nullptr; // 个股查询
    QLabel *sLabel1 = nullptr;             // 日期从： / 日期：
    QDateEdit *sDateEdit1 = nullptr;
    QLabel *sLabel2 = nullptr; // 至：
    QDateEdit *sDateEdit2 = nullptr;
    QLabel *sLabel3 = nullptr; // 股票代码：
    QPushButton *sButton1 = nullptr; // 查询

Q_SIGNALS:
    void choiceClicked();
    void queryClicked();
};

// A row of grouped toggle buttons, one of them down; clicking one emits its tag.
class DataToggleRow : public QWidget
{
    Q_OBJECT
public:
    DataToggleRow(const QStringList &captions, const QList<int> &tags, int down, QWidget *parent = nullptr);
    QPushButton *Button(int i) const;
    int Count() const;

Q_SIGNALS:
    void toggled(int tag);

private:
    QButtonGroup *m_group;
};
