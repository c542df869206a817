/*
 * Reports an error twice: a line prefixed with "tarsel:" on standard error, and a critical message
 * box that is opened without blocking and deletes itself when closed.
 */
#include "error_report.h"

#include "app_title.h"

#include <QMessageBox>

#include <cstdio>

void ShowErrorReport(const QString &sentence, QWidget *parent)
{
    std::fprintf(stderr, "tarsel: %s\n", qPrintable(sentence));
    auto *box = new QMessageBox(QMessageBox::Critical, QString::fromUtf8(kAppTitle), sentence,
                                QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
