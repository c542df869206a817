/*
 * Two dialogs over an AlertBook. TFormAlert edits the three bounds of one code: it fills its ticks
 * and spin boxes from the book's alerts for that code and writes all three back in one SetBounds
 * call on OK. TFormAlertList shows every alert and re-arms or removes the selected ones by id. It
 * keeps each alert's id in the first column's item data and rebuilds itself from the book after
 * every change.
 */
#include "alert_dialogs.h"

#include "alert_book.h"
#include "check_stock_code.h"
#include "price_alert.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Holds each alert's id on the first column of its list item.
constexpr int kIdRole = Qt::UserRole;

// The minimum of 0.01 keeps a bound of zero out. The box starts disabled to match its unticked
// check box.
QDoubleSpinBox *newSpin(double maximum, const QString &suffix)
{
    auto *spin = new QDoubleSpinBox;
    spin->setDecimals(2);
    spin->setRange(0.01, maximum);
    spin->setSuffix(suffix);
    spin->setEnabled(false);
    return spin;
}

// An unticked bound becomes nullopt, which is what SetBounds receives for it.
std::optional<double> valueOf(const QCheckBox *check, const QDoubleSpinBox *spin)
{
    return check->isChecked() ? std::optional<double>(spin->value()) : std::nullopt;
}

} // namespace

TFormAlert::TFormAlert(AlertBook &book, const QString &code, const QString &title, double lastPrice,
                       QWidget *parent)
    : QDialog(parent), m_book(book), m_code(code)
{
    setWindowTitle(QStringLiteral("提醒 - %1").arg(title));
    chkAbove = new QCheckBox(QStringLiteral("价格高于"));
    chkBelow = new QCheckBox(QStringLiteral("价格低于"));
    chkChange = new QCheckBox(QStringLiteral("涨跌幅超过"));
    edtAbove = newSpin(1e7, QString());
    edtBelow = newSpin(1e7, QString());
    edtChange = newSpin(100, QStringLiteral("%"));
    // Without a last price (0 or less), both price bounds start at 1, inside the spin range.
    edtAbove->setValue(lastPrice > 0 ? lastPrice : 1);
    edtBelow->setValue(lastPrice > 0 ? lastPrice : 1);
    edtChange->setValue(5);
    connect(chkAbove, &QCheckBox::toggled, edtAbove, &QWidget::setEnabled);
    connect(chkBelow, &QCheckBox::toggled, edtBelow, &QWidget::setEnabled);
    connect(chkChange, &QCheckBox::toggled, edtChange, &QWidget::setEnabled);

    // setChecked(true) emits toggled, so the connections made above enable the matching spin box;
    // they must be made before this loop. When the book holds two alerts of one kind, the later
    // one's value stays.
    for (const PriceAlert &a : book.AlertsFor(code)) {
        switch (a.kind) {
        case AlertKind::Above:
            chkAbove->setChecked(true);
            edtAbove->setValue(a.value);
            break;
        case AlertKind::Below:
            chkBelow->setChecked(true);
            edtBelow->setValue(a.value);
            break;
        case AlertKind::Change:
            chkChange->setChecked(true);
            edtChange->setValue(a.value);
            break;
        }
    }

    auto *form = new QFormLayout;
    form->addRow(chkAbove, edtAbove);
    form->addRow(chkBelow, edtBelow);
    form->addRow(chkChange, edtChange);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormAlert::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TFormAlert::accept()
{
    const auto above = valueOf(chkAbove, edtAbove);
    const auto below = valueOf(chkBelow, edtBelow);
    // Both bounds on one side of each other would never both be inside: one is always beyond.
    if (above && below && *above <= *below) {
        ShowHint(this, QStringLiteral("价格上限必须高于下限!"), QMessageBox::Information);
        return;
    }
    m_book.SetBounds(m_code, above, below, valueOf(chkChange, edtChange));
    QDialog::accept();
}

// Extended selection lets one click re-arm or remove several alerts.
TFormAlertList::TFormAlertList(AlertBook &book, NameOf nameOf, QWidget *parent)
    : QDialog(parent), m_book(book), m_nameOf(std::move(nameOf))
{
    setWindowTitle(QStringLiteral("价格提醒"));
    resize(420, 300);
    lvAlerts = new QTreeWidget;
    lvAlerts->setRootIsDecorated(false);
    lvAlerts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvAlerts->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("条件"), QStringLiteral("状态")});
    lvAlerts->header()->resizeSection(0, 140);
    lvAlerts->header()->resizeSection(1, 150);
    btnRearm = new QPushButton(QStringLiteral("重新启用"));
    btnRemove = new QPushButton(QStringLiteral("删除"));
    auto *btnClose = new QPushButton(QStringLiteral("关闭"));
    connect(btnRearm, &QPushButton::clicked, this, &TFormAlertList::RearmSelected);
    connect(btnRemove, &QPushButton::clicked, this, &TFormAlertList::RemoveSelected);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addWidget(btnRearm);
    row->addWidget(btnRemove);
    row->addStretch();
    row->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvAlerts);
    layout->addLayout(row);
    Reload();
}

void TFormAlertList::Reload()
{
    lvAlerts->clear();
    for (const PriceAlert &a : m_book.Alerts()) {
        // nameOf may be empty. A code without a name shows the code itself.
        const QString name = m_nameOf ? m_nameOf(a.code) : QString();
        auto *item =
            new QTreeWidgetItem(lvAlerts, {name.isEmpty() ? a.code : name, BoundText(a.kind, a.value),
                                           a.armed ? QStringLiteral("等待") : QStringLiteral("已提醒")});
        // The id, not the row, identifies the alert, so the book is addressed by id.
        item->setData(0, kIdRole, a.id);
    }
}

void TFormAlertList::RearmSelected()
{
    // The items stay alive until Reload clears the list, so reading each id while the book changes
    // is fine. Reload runs once, after the loop.
    for (const QTreeWidgetItem *item : lvAlerts->selectedItems())
        m_book.Rearm(item->data(0, kIdRole).toLongLong());
    Reload();
}

void TFormAlertList::RemoveSelected()
{
    // Same order as RearmSelected: every selected id is removed first, then the list is rebuilt
    // once.
    for (const QTreeWidgetItem *item : lvAlerts->selectedItems())
        m_book.Remove(item->data(0, kIdRole).toLongLong());
    Reload();
}
