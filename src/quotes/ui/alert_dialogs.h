#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class AlertBook;
class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QTreeWidget;

// "提醒": the bounds of one watch-list row, an upper price, a lower price and a change in percent,
// each used when ticked.
class TFormAlert : public QDialog
{
    Q_OBJECT
public:
    TFormAlert(AlertBook &book, const QString &code, const QString &title, double lastPrice,
               QWidget *parent = nullptr);

    // Checks the bounds; stores them in the book and closes, or says what is wrong.
    void accept() override;

    QCheckBox *chkAbove = nullptr;
    QDoubleSpinBox *edtAbove = nullptr;
    QCheckBox *chkBelow = nullptr;
    QDoubleSpinBox *edtBelow = nullptr;
    QCheckBox *chkChange = nullptr;
    QDoubleSpinBox *edtChange = nullptr;

private:
    AlertBook &m_book;
    QString m_code;
};

// "价格提醒": every alert with its state; re-arm or remove the selected ones.
class TFormAlertList : public QDialog
{
    Q_OBJECT
public:
    using NameOf = std::function<QString(const QString &code)>;
    TFormAlertList(AlertBook &book, NameOf nameOf, QWidget *parent = nullptr);

    void Reload();
    void RearmSelected();
    void RemoveSelected();

    QTreeWidget *lvAlerts = nullptr;
    QPushButton *btnRearm = nullptr;
    QPushButton *btnRemove = nullptr;

private:
    AlertBook &m_book;
    NameOf m_nameOf;
};
