/*
 * Checks a stock code with StockCodeProblem and shows any problem it reports in a modal hint box.
 */
#include "check_stock_code.h"

#include "stock_code.h"

#include <QMessageBox>

void ShowHint(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QStringLiteral("提示"), text, QMessageBox::Ok, parent);
    box.exec();
}

bool CheckStockCode(const QString &text, QWidget *parent)
{
    const QString problem = StockCodeProblem(text);
    // An empty problem text means the code passed.
    if (problem.isEmpty())
        return true;
    ShowHint(parent, problem);
    return false;
}
