#pragma once

#include <QMainWindow>

// The main window: one per process, reached through FormTarsel.
class TFormTarsel : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormTarsel(QWidget *parent = nullptr);
    ~TFormTarsel() override;
};

extern TFormTarsel *FormTarsel;
