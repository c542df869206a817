/*
 * A dialog for one code's trades in the StockAmount table. Each list row is a buy or sell with its
 * date, shares, price and fee rate in per mille, and its table ID is kept in the number column's
 * data. Init loads the rows for FCode, so FCode must be set before it runs. Add and Modify write
 * the inputs to the table, Delete removes the current row, and a click on a row copies it into the
 * inputs. Every second Timer1 takes the price and name from FrameStock's row for FCode, and
 * Compute recomputes the figures from the listed rows.
 */
#include "form_income.h"

#include "check_stock_code.h"
#include "decimal_text.h"
#include "frame_stock.h"
#include "list_builders.h"
#include "profit.h"
#include "store.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The table ID of a trade, stored on the number column.
constexpr int kIdRole = Qt::UserRole + 3;
// The profit figures keep this grey until Compute first knows whether there is a gain.
const QColor kUncolouredFigure(0x43, 0x4C, 0x58);

// The combo box items, the Type column and the comparisons in Trades and LoadRow all use these
// strings. They must stay identical, and index 0 (buy) and 1 (sell) match the stored Type values 0
// and non-zero.
QString buyText()
{
    return QStringLiteral("买入");
}

QString sellText()
{
    return QStringLiteral("卖出");
}

// A stored date as the list shows it; a text that is no date is shown as it stands.
QString dateText(const QString &stored)
{
    // Only the first ten characters, the ISO date, are read, so a stored date with a time part
    // still parses.
    const QDate d = QDate::fromString(stored.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QLatin1String(TFormIncome::kDateFormat)) : stored;
}

double readOr0(const QString &text)
{
    // Empty or unreadable text counts as 0.
    return ReadDecimal(text).value_or(0);
}

QLabel *readOut(QGridLayout *grid, int row, int column, const QString &caption)
{
    // The caption goes in column and the value in column + 1, so callers step columns by two.
    grid->addWidget(new QLabel(caption), row, column, Qt::AlignRight);
    auto *value = new QLabel(QStringLiteral("0"));
    value->setMinimumWidth(70);
    grid->addWidget(value, row, column + 1);
    return value;
}

void setColour(QLabel *label, const QColor &colour)
{
    // The figures are coloured through the WindowText role of the label's own palette.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

TFormIncome::TFormIncome(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("股票收益"));

    sListView1 = new QTreeWidget;
    sListView1->setRootIsDecorated(false);
    sListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    sListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sListView1->setSortingEnabled(false);
    sListView1->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("类型"), QStringLiteral("日期"),
                                 QStringLiteral("股数"), QStringLiteral("价格"),
                                 QStringLiteral("交易费率‰")});
    QHeaderView *header = sListView1->header();
    header->setStretchLastSection(false);
    // A width of 0 marks the date column, which takes up the remaining space. The others scale
    // with the layout, but never narrower than their header text.
    const int widths[] = {40, 80, 0, 100, 100, 100};
    const double scale = LayoutScale(sListView1);
    for (int c = 0; c < 6; ++c) {
        if (widths[c] == 0)
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        else
            header->resizeSection(c, std::max(int(widths[c] * scale),
                                              HeaderLeastWidth(header, sListView1->headerItem()->text(c))));
    }
    // Clicks on rows reach eventFilter, which loads the clicked trade into the inputs.
    sListView1->viewport()->installEventFilter(this);

    sComboBox1 = new QComboBox;
    sComboBox1->addItems({buyText(), sellText()});
    sComboBox1->setCurrentIndex(0);
    // activated fires only on the user's choice, not on setCurrentIndex from LoadRow. So loading a
    // row never overwrites its fee with the default.
    connect(sComboBox1, &QComboBox::activated, this, &TFormIncome::sComboBox1Change);

    sEdit1 = new QLineEdit;
    sEdit1->setAlignment(Qt::AlignRight);
    // Shares are up to nine digits with no sign or decimal point. The validator needs the whole
    // text to match.
    sEdit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), sEdit1));

    sDateEdit1 = new QDateEdit;
    sDateEdit1->setDisplayFormat(QLatin1String(kDateFormat));
    sDateEdit1->setCalendarPopup(true);
    sDateEdit1->setDate(QDate::currentDate());

    // Prices and fee rates are up to nine digits with at most four decimals. An empty text is
    // allowed, and CheckTradeInput has to reject it.
    const QRegularExpression decimal(QStringLiteral("\\d{0,9}(\\.\\d{0,4})?"));
    sCalcEdit1 = new QLineEdit;
    sCalcEdit1->setAlignment(Qt::AlignRight);
    sCalcEdit1->setValidator(new QRegularExpressionValidator(decimal, sCalcEdit1));
    // 1.5 is the buy default that sComboBox1Change also sets, since the combo box starts on buy.
    sCalcEdit2 = new QLineEdit(QStringLiteral("1.5"));
    sCalcEdit2->setAlignment(Qt::AlignRight);
    sCalcEdit2->setValidator(new QRegularExpressionValidator(decimal, sCalcEdit2));

    sButton1 = new QPushButton(QStringLiteral("修改"));
    sButton3 = new QPushButton(QStringLiteral("新增"));
    sButton2 = new QPushButton(QStringLiteral("删除"));
    // Without this, Enter in any edit would press the dialog's default button.
    for (QPushButton *b : {sButton1, sButton3, sButton2})
        b->setAutoDefault(false);
    // Tag 1 modifies the current row and tag 0 adds a new trade.
    connect(sButton1, &QPushButton::clicked, this, [this] { sButton1Click(1); });
    connect(sButton3, &QPushButton::clicked, this, [this] { sButton1Click(0); });
    connect(sButton2, &QPushButton::clicked, this, &TFormIncome::sButton2Click);

    auto *inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("类型：")), 0, 0, Qt::AlignRight);
    inputs->addWidget(sComboBox1, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("股数：")), 0, 2, Qt::AlignRight);
    inputs->addWidget(sEdit1, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("日期：")), 0, 4, Qt::AlignRight);
    inputs->addWidget(sDateEdit1, 0, 5);
    inputs->addWidget(new QLabel(QStringLiteral("价格：")), 1, 0, Qt::AlignRight);
    inputs->addWidget(sCalcEdit1, 1, 1);
    inputs->addWidget(new QLabel(QStringLiteral("交易费率‰：")), 1, 2, Qt::AlignRight);
    inputs->addWidget(sCalcEdit2, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sButton1);
    buttons->addWidget(sButton3);
    buttons->addWidget(sButton2);
    inputs->addLayout(buttons, 1, 4, 1, 2);

    auto *figures = new QGridLayout;
    lblName = readOut(figures, 0, 0, QStringLiteral("名称："));
    lblPrice = readOut(figures, 0, 2, QStringLiteral("当前价："));
    lblHeld = readOut(figures, 0, 4, QStringLiteral("持有量："));
    lblAverage = readOut(figures, 0, 6, QStringLiteral("买入均价："));
    lblMarketValue = readOut(figures, 1, 0, QStringLiteral("当前市值："));
    lblPerShare = readOut(figures, 1, 2, QStringLiteral("每股盈亏："));
    lblTotal = readOut(figures, 1, 4, QStringLiteral("总盈亏："));
    lblRate = readOut(figures, 1, 6, QStringLiteral("盈亏率："));
    for (QLabel *l : {lblPerShare, lblTotal, lblRate})
        setColour(l, kUncolouredFigure);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(sListView1, 1);
    layout->addLayout(inputs);
    layout->addLayout(figures);
    // The designed size is at the design font; never less than the captions and figures need.
    setFixedSize((QSizeF(538, 329) * LayoutScale(this)).toSize().expandedTo(layout->minimumSize()));

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    // Runs for the dialog's whole life, so the figures follow the watch list while the dialog is
    // open.
    connect(Timer1, &QTimer::timeout, this, &TFormIncome::Timer1Timer);
    Timer1->start();
}

void TFormIncome::Init()
{
    sListView1->clear();
    // Without MyDm the list stays empty and nothing is stored.
    if (!MyDm)
        return;
    TDataSet &ds = MyDm->GetDs(QStringLiteral("SELECT * FROM StockAmount WHERE Code=? ORDER BY ID"), {FCode});
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Type 0 is a buy and any other value a sell. Rows come in ID order, numbered from 0.
        AddTradeRow(ds.FieldByName(QStringLiteral("Type")).toInt() != 0 ? sellText() : buyText(),
                    dateText(ds.FieldByName(QStringLiteral("AddDate")).toString()),
                    ds.FieldByName(QStringLiteral("Count")).toString(),
                    ds.FieldByName(QStringLiteral("Price")).toString(),
                    ds.FieldByName(QStringLiteral("Charge")).toString(),
                    ds.FieldByName(QStringLiteral("ID")).toLongLong());
    }
    ds.Close();
}

void TFormIncome::AddTradeRow(const QString &type, const QString &date, const QString &shares,
                              const QString &price, const QString &fee, qint64 id)
{
    auto *row = new QTreeWidgetItem(sListView1);
    // Numbered in the order listed; deleting a row leaves the numbers as they are.
    row->setText(NumberColumn, QString::number(sListView1->topLevelItemCount() - 1));
    row->setText(TypeColumn, type);
    row->setText(DateColumn, date);
    row->setText(SharesColumn, shares);
    row->setText(PriceColumn, price);
    row->setText(FeeColumn, fee);
    row->setData(NumberColumn, kIdRole, id);
}

qint64 TFormIncome::IdOf(const QTreeWidgetItem *row)
{
    return row ? row->data(NumberColumn, kIdRole).toLongLong() : 0;
}

void TFormIncome::sComboBox1Change()
{
    // A buy defaults to 1.5 ‰ and a sell to 2.5 ‰.
    sCalcEdit2->setText(sComboBox1->currentIndex() == 0 ? QStringLiteral("1.5") : QStringLiteral("2.5"));
}

void TFormIncome::sButton1Click(int tag)
{
    // Inputs are checked before anything is written, and focus goes to the faulty field. The
    // shares text fits in a qint64 because the validator allows at most nine digits.
    const TradeInputProblem problem = CheckTradeInput(sEdit1->text(), sCalcEdit1->text());
    if (!problem.message.isEmpty()) {
        ShowHint(this, problem.message, QMessageBox::NoIcon);
        (problem.field == TradeInputProblem::Shares ? sEdit1 : sCalcEdit1)->setFocus();
        return;
    }
    const int type = sComboBox1->currentIndex();
    const QDate date = sDateEdit1->date();
    const qint64 shares = sEdit1->text().toLongLong();
    const double price = readOr0(sCalcEdit1->text());
    const double fee = readOr0(sCalcEdit2->text());
    if (!MyDm)
        return;
    // A new trade is inserted and the list reloaded, so the new row receives its table ID from
    // Init.
    if (tag == 0) {
        MyDm->ExecuteSql(QStringLiteral("INSERT INTO StockAmount (Code,[Type],AddDate,[Count],Price,Charge) "
                                        "VALUES (?,?,?,?,?,?)"),
                         {FCode, type, date, shares, price, fee});
        Init();
        return;
    }
    // Modify needs a current row; without one nothing is written. Its displayed texts change
    // first, then the table row with the same ID.
    QTreeWidgetItem *row = sListView1->currentItem();
    if (!row)
        return;
    row->setText(TypeColumn, sComboBox1->currentText());
    row->setText(DateColumn, date.toString(QLatin1String(kDateFormat)));
    row->setText(SharesColumn, sEdit1->text());
    row->setText(PriceColumn, sCalcEdit1->text());
    row->setText(FeeColumn, sCalcEdit2->text());
    MyDm->ExecuteSql(QStringLiteral("UPDATE StockAmount SET [Type]=?,AddDate=?,[Count]=?,Price=?,Charge=? "
                                    "WHERE ID=?"),
                     {type, date, shares, price, fee, IdOf(row)});
}

void TFormIncome::sButton2Click()
{
    // Without a current row the user is told to pick one and nothing is deleted.
    QTreeWidgetItem *row = sListView1->currentItem();
    if (!row) {
        ShowHint(this, QStringLiteral("请选择要删除的记录!"), QMessageBox::Information);
        return;
    }
    if (MyDm)
        MyDm->ExecuteSql(QStringLiteral("DELETE FROM StockAmount WHERE ID=?"), {IdOf(row)});
    // The row leaves the list even when MyDm is missing, while the table stays unchanged. Its ID
    // is read before the delete.
    delete row;
}

void TFormIncome::LoadRow(const QTreeWidgetItem *row)
{
    // A click below the last row gives no item.
    if (!row)
        return;
    // An unknown type text or an unparsable date leaves those controls as they were.
    const int type = sComboBox1->findText(row->text(TypeColumn));
    if (type >= 0)
        sComboBox1->setCurrentIndex(type);
    const QDate date = QDate::fromString(row->text(DateColumn), QLatin1String(kDateFormat));
    if (date.isValid())
        sDateEdit1->setDate(date);
    sEdit1->setText(row->text(SharesColumn));
    sCalcEdit1->setText(row->text(PriceColumn));
    sCalcEdit2->setText(row->text(FeeColumn));
}

bool TFormIncome::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == sListView1->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto *me = static_cast<QMouseEvent *>(e);
        LoadRow(sListView1->itemAt(me->position().toPoint()));
    }
    // The press is not consumed, so the view still selects the clicked row.
    return QDialog::eventFilter(watched, e);
}

void TFormIncome::Timer1Timer()
{
    // Without FrameStock, or when FCode is not in the watch list, the labels keep their values.
    const QTreeWidgetItem *row = FrameStock ? FrameStock->GetItem(FCode) : nullptr;
    if (!row)
        return;
    lblPrice->setText(row->text(TFrameStock::PriceColumn));
    lblName->setText(TFrameStock::QuotedName(row));
    Compute();
}

// Built from the list's texts, not the table, so a modified or deleted row counts at once. Shares
// are truncated to whole numbers.
QList<TradeRow> TFormIncome::Trades() const
{
    QList<TradeRow> trades;
    for (int i = 0; i < sListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = sListView1->topLevelItem(i);
        TradeRow t;
        t.buy = row->text(TypeColumn) == buyText();
        t.shares = qint64(readOr0(row->text(SharesColumn)));
        t.price = readOr0(row->text(PriceColumn));
        t.feeRate = readOr0(row->text(FeeColumn));
        trades.append(t);
    }
    return trades;
}

void TFormIncome::Compute()
{
    // Before the first quote the watch list has no price: the figures keep their values.
    const std::optional<double> current = ReadDecimal(lblPrice->text());
    if (!current)
        return;
    const ProfitFigures f = ComputeProfit(Trades(), *current);
    lblHeld->setText(QString::number(f.held));
    lblMarketValue->setText(f.marketValue);
    lblAverage->setText(f.averageCost);
    lblPerShare->setText(f.perShare);
    lblTotal->setText(f.total);
    lblRate->setText(f.rate);
    // Without a known gain the colours stay as they were. A gain shows red and a loss green.
    if (f.gain) {
        const QColor colour = *f.gain ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x80, 0x00);
        for (QLabel *l : {lblPerShare, lblTotal, lblRate})
            setColour(l, colour);
    }
}

void ShowProfitCalculator(const QString &quoteCode, QWidget *parent)
{
    // The dialog sits on the parent's window, runs modally and lives on the stack until exec
    // returns.
    TFormIncome dialog(parent ? parent->window() : nullptr);
    dialog.FCode = quoteCode;
    dialog.Init();
    dialog.exec();
}
