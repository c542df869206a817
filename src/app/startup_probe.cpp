#include "startup_probe.h"

#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace
{

class FirstPaintFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void ReportFirstPaint(QWidget *window)
{
    // The central widget paints once the whole window has been laid out.
    QWidget *target = window->findChild<QWidget *>(QStringLiteral("pcMain"));
    (target ? target : window)->installEventFilter(new FirstPaintFilter(window));
}
