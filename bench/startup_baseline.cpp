// The yardstick of the start-up benchmark: a bare Qt window holding one web view, started and
// painted the way tarsel starts its main window. It prints "first-paint" like tarsel's probe.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWebEngineView>

#include <cstdio>

namespace
{

class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QMainWindow window;
    auto *web = new QWebEngineView(&window);
    window.setCentralWidget(web);
    FirstPaint probe;
    window.installEventFilter(&probe);
    window.showMaximized();
    return QApplication::exec();
}
