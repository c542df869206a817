// An exception that escapes a handler on the user-interface thread shows one error dialog with a
// plain sentence, and the program goes on.
#include "store.h"
#include "tarsel_application.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace
{

// Posting a QEvent::User to it throws a StoreError from inside event delivery, so the exception
// escapes a handler while the event loop is running.
class ThrowingObject : public QObject
{
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw StoreError(QStringLiteral("数据库未打开"));
        return QObject::event(e);
    }
};

// Gives the first visible top-level message box, or null while none is shown.
QMessageBox *shownBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class TestErrorReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void escapedExceptionIsReported();
    void sentences();
};

void TestErrorReport::escapedExceptionIsReported()
{
    ThrowingObject thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // The posted event is delivered only once the loop runs, so the dialog is polled for up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(shownBox() != nullptr, 10000);
    QMessageBox *box = shownBox();
    // A StoreError's text follows its own prefix, unlike the general prefix ErrorSentence puts
    // before a plain std::runtime_error below.
    QCOMPARE(box->text(), QString("数据库操作失败：数据库未打开"));
    box->accept();
    // The event loop goes on.
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
}

void TestErrorReport::sentences()
{
    const std::runtime_error plain("boom");
    QCOMPARE(ErrorSentence(&plain), QString("操作失败：boom"));
    QCOMPARE(ErrorSentence(nullptr), QString("操作失败：发生了未知错误。"));
}

int main(int argc, char *argv[])
{
    // The test runs under TarselApplication, not the plain application QTEST_MAIN would build, so
    // its handling of escaped exceptions is in place.
    TarselApplication app(argc, argv);
    TestErrorReport test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_error_report.moc"
