/*
 * Builds the market-data lists' query bar and a row of toggle buttons, placed by fixed geometry on
 * one 24-pixel row. The bar switches between a date (or date range) and a stock code: ShowChoice
 * shows the parts of the checked choice, and CodeEditPlace gives the point just right of the code
 * label where a code editor can go. DataToggleRow puts checkable buttons into an exclusive group
 * and reports the clicked button's tag.
 */
#include "data_query_bar.h"

#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace
{

constexpr int kRowTop = 3;
constexpr int kRowHeight = 24;

QDateEdit *dateBox(QWidget *parent, int left)
{
    // Every date box opens on today's date.
    auto *box = new QDateEdit(QDate::currentDate(), parent);
    // Written as the services read dates, whatever the locale.
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    box->setGeometry(left, kRowTop, 110, kRowHeight);
    return box;
}

QLabel *label(const QString &text, QWidget *parent, int left, int width)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(left, kRowTop, width, kRowHeight);
    return l;
}

} // namespace

DataQueryBar::DataQueryBar(bool twoDates, QWidget *parent) : QWidget(parent)
{
    sRadioButton1 = new QRadioButton(QStringLiteral("按时间段"), this);
    sRadioButton1->setGeometry(6, kRowTop, 84, kRowHeight);
    sRadioButton1->setChecked(true);
    sRadioButton2 = new QRadioButton(QStringLiteral("个股查询"), this);
    sRadioButton2->setGeometry(92, kRowTop, 84, kRowHeight);
    sLabel1 = label(twoDates ? QStringLiteral("日期从：") : QStringLiteral("日期："), this, 186, 60);
    sDateEdit1 = dateBox(this, 246);
    // The query button sits 10 pixels right of the last date box: at 366 with one date, at 510
    // with two.
    int right = 356;
    if (twoDates) {
        sLabel2 = label(QStringLiteral("至："), this, 362, 28);
        sDateEdit2 = dateBox(this, 390);
        right = 500;
    }
    // The code label shares the date label's place at 186 and starts hidden, matching the date
    // choice that starts checked.
    sLabel3 = label(QStringLiteral("股票代码："), this, 186, 72);
    sLabel3->hide();
    sButton1 = new QPushButton(QStringLiteral("查询"), this);
    sButton1->setGeometry(right + 10, kRowTop, 60, kRowHeight);
    connect(sRadioButton1, &QRadioButton::clicked, this, &DataQueryBar::choiceClicked);
    connect(sRadioButton2, &QRadioButton::clicked, this, &DataQueryBar::choiceClicked);
    connect(sButton1, &QPushButton::clicked, this, &DataQueryBar::queryClicked);
}

bool DataQueryBar::ByCode() const
{
    return sRadioButton2->isChecked();
}

void DataQueryBar::ShowChoice()
{
    const bool byTime = !ByCode();
    // sLabel2 and sDateEdit2 stay null on a one-date bar, hence the check.
    for (QWidget *w : {static_cast<QWidget *>(sLabel1), static_cast<QWidget *>(sDateEdit1),
                       static_cast<QWidget *>(sLabel2), static_cast<QWidget *>(sDateEdit2)})
        if (w)
            w->setVisible(byTime);
    sLabel3->setVisible(!byTime);
}

QPoint DataQueryBar::CodeEditPlace() const
{
    // Example: the label at 186 and 72 wide gives the point (258, 3).
    return QPoint(sLabel3->x() + sLabel3->width(), kRowTop);
}

DataToggleRow::DataToggleRow(const QStringList &captions, const QList<int> &tags, int down, QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions.at(i), this);
        button->setCheckable(true);
        // A down outside the captions' range leaves every button unchecked.
        button->setChecked(i == down);
        // Each button is 82 wide on an 86-pixel pitch, so the third starts at 178.
        button->setGeometry(6 + i * 86, kRowTop, 82, kRowHeight);
        // tags.value gives 0 for a missing tag, so buttons past the end of tags are added with id
        // 0.
        m_group->addButton(button, tags.value(i));
    }
    connect(m_group, &QButtonGroup::idClicked, this, &DataToggleRow::toggled);
}

QPushButton *DataToggleRow::Button(int i) const
{
    // Buttons are counted in the group's order; an index out of range gives null.
    return qobject_cast<QPushButton *>(m_group->buttons().value(i));
}

int DataToggleRow::Count() const
{
    return int(m_group->buttons().size());
}
