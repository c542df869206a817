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
    bool m_told = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_told) {
            m_told = true;
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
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
    // The view's own widget does not paint (its page is drawn by a child), so the first paint of
    // any widget counts.
    FirstPaint probe;
    app.installEventFilter(&probe);
    window.showMaximized();
    return QApplication::exec();
}
