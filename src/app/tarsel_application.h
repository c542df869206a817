#pragma once

#include <QApplication>

// The application object: an exception that escapes a handler on the user-interface thread is
// shown by the standard error report, and the program goes on.
class TarselApplication : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *e) override;
};

// The sentence the standard error report shows for an escaped exception.
QString ErrorSentence(const std::exception *e);
