#include "main_window.h"

#include "app_title.h"

TFormTarsel *FormTarsel = nullptr;

TFormTarsel::TFormTarsel(QWidget *parent) : QMainWindow(parent)
{
    FormTarsel = this;
    setObjectName(QStringLiteral("TFormTarsel"));
    setWindowTitle(QString::fromUtf8(kAppTitle));
    resize(1008, 730);
    setCentralWidget(new QWidget(this));
}

TFormTarsel::~TFormTarsel()
{
    FormTarsel = nullptr;
}
