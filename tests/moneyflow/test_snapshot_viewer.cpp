// The snapshot viewer and the image panel: borrowing and giving back, a private panel, code
// checks, menus, the last request winning, bodies that are no picture and dragging.
#include "config.h"
#include "ddx_test_support.h"
#include "edit_ex.h"
#include "fixture_server.h"
#include "form_top_view.h"
#include "frame_image.h"
#include "living_test_support.h"
#include "web_test_support.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace ddx_test;

Q_DECLARE_METATYPE(FixtureReply)

namespace
{

QSize shownSize()
{
    return FrameImage ? FrameImage->Image1->pixmap().size() : QSize();
}

// Runs the deletion the closed viewer asked for, as the event loop it was closed from would.
bool deleted(const QPointer<TFormTopView> &view)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return view.isNull();
}

QAction *menuItem(QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

} // namespace

class TestSnapshotViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void borrowsTheExistingPanelAndGivesItBack();
    void makesAndDeletesItsOwnPanel();
    void checkedButtonsRefuseAnEmptyCode_data();
    void checkedButtonsRefuseAnEmptyCode();
    void menuItemsAskWithTheBoxTextUnchecked_data();
    void menuItemsAskWithTheBoxTextUnchecked();
    void lastRequestWinsNotLastToArrive();
    void failureReplacesTheWaitingText_data();
    void failureReplacesTheWaitingText();
    void dragStopsAtTheScrollRange();

private:
    std::unique_ptr<FixtureServer> m_srv;
    QPointer<QWidget> m_host;
};

void TestSnapshotViewer::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    for (int s = 0; s < int(Service::Count); ++s)
        c.setServiceBase(Service(s), m_srv->baseUrl());
    c.ownServiceBase = m_srv->baseUrl() + QStringLiteral("/1/");
    c.publicSiteRoot = m_srv->baseUrl() + QStringLiteral("/");
    living_test::UsePartsOnly(c); // the Parts' requests, as before the living sources
    TarselConfig::install(c);
    QVERIFY(living_test::PointLivingAt(m_srv->baseUrl()));
    m_srv->setFallback(FixtureReply{.status = 404});
}

void TestSnapshotViewer::cleanup()
{
    delete m_host;
    QCOMPARE(FrameImage, nullptr);
    Pause(50);
    m_srv.reset();
}

void TestSnapshotViewer::borrowsTheExistingPanelAndGivesItBack()
{
    m_srv->route("/1/stockimg.aspx?type=1&s=600000",
                 FixtureReply{.body = fixtureBytes("tarsel_site/1/snapshot.gif")});
    m_host = new QWidget;
    CreateImagePanel(m_host);
    TFrameImage *panel = FrameImage;
    LoadSnapshot(QStringLiteral("600000"), 1);
    QVERIFY(WaitUntil([] { return shownSize() == QSize(320, 180); }));

    QPointer<TFormTopView> view = ShowSnapshotViewer(QStringLiteral("600000"));
    QCOMPARE(view->edtEx->text(), QStringLiteral("600000"));
    QVERIFY(view->isModal());
    QCOMPARE(FrameImage, panel);
    QCOMPARE(panel->window(), view.data());
    QCOMPARE(shownSize(), QSize(320, 180)); // the DDX panel's picture, full screen
    QCOMPARE(view->OldParent.data(), m_host.data());

    view->sSpeedButton7->click(); // 退出&Q
    QVERIFY(deleted(view));
    QCOMPARE(FrameImage, panel);
    QCOMPARE(panel->parentWidget(), m_host.data());
    QCOMPARE(shownSize(), QSize(320, 180));
}

void TestSnapshotViewer::makesAndDeletesItsOwnPanel()
{
    QVERIFY(!FrameImage);
    QPointer<TFormTopView> view = ShowSnapshotViewer(QString());
    QVERIFY(FrameImage);
    QCOMPARE(FrameImage->window(), view.data());
    QVERIFY(view->OldParent.isNull());
    view->reject(); // Escape leaves the same way
    QVERIFY(deleted(view));
    QCOMPARE(FrameImage, nullptr);
}

void TestSnapshotViewer::checkedButtonsRefuseAnEmptyCode_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("超 赢 empty") << "sSpeedButton6"
                                 << ""
                                 << "股票代码必须为六位数字!";
    QTest::newRow("全 赢 letters") << "sSpeedButton2"
                                   << "60000a"
                                   << "股票代码必须为数字!";
}

void TestSnapshotViewer::checkedButtonsRefuseAnEmptyCode()
{
    QFETCH(QString, button);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QPointer<TFormTopView> view = ShowSnapshotViewer(code);
    // Only message boxes are answered: the viewer itself is a modal dialog that must stay open.
    QStringList boxes;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->done(QMessageBox::Ok);
        }
    });
    poll.start(10);
    view->findChild<QToolButton *>(button)->click();
    QCOMPARE(boxes, QStringList{message});
    Pause(100);
    QVERIFY(m_srv->requests().isEmpty());
    view->sSpeedButton7->click();
    QVERIFY(deleted(view));
}

void TestSnapshotViewer::menuItemsAskWithTheBoxTextUnchecked_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("上证指数, empty box") << "pm1"
                                         << "上证指数"
                                         << "" << QByteArray("/1/stockimg.aspx?type=3&s=");
    QTest::newRow("深证指数") << "pm1"
                              << "深证指数"
                              << "1" << QByteArray("/1/stockimg.aspx?type=5&s=1");
    QTest::newRow("个股资金1日流出占比") << "pm2"
                                         << "个股资金1日流出占比"
                                         << "600000" << QByteArray("/1/stockimg.aspx?type=11&s=600000");
    QTest::newRow("散户1日减仓 of pm3") << "pm3"
                                        << "散户1日减仓"
                                        << "" << QByteArray("/1/stockimg.aspx?type=19&s=");
    QTest::newRow("主力1日增仓") << "pm4"
                                 << "主力1日增仓"
                                 << "a b" << QByteArray("/1/stockimg.aspx?type=20&s=a%20b");
    QTest::newRow("散户1日减仓 of pm4") << "pm4"
                                        << "散户1日减仓"
                                        << "" << QByteArray("/1/stockimg.aspx?type=29&s=");
}

void TestSnapshotViewer::menuItemsAskWithTheBoxTextUnchecked()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, code);
    QFETCH(QByteArray, target);
    QPointer<TFormTopView> view = ShowSnapshotViewer(code);
    QAction *action = menuItem(view->findChild<QMenu *>(menu), item);
    QVERIFY(action);
    action->trigger();
    QVERIFY(WaitForRequest(*m_srv, target));
    view->sSpeedButton7->click();
    QVERIFY(deleted(view));
}

void TestSnapshotViewer::lastRequestWinsNotLastToArrive()
{
    m_srv->route("/1/stockimg.aspx?type=1&s=600000",
                 FixtureReply{.body = fixtureBytes("tarsel_site/1/snapshot.gif"), .delayMs = 400});
    m_srv->route("/1/stockimg.aspx?type=2&s=600000",
                 FixtureReply{.body = fixtureBytes("tarsel_site/1/snapshot_small.gif")});
    m_host = new QWidget;
    CreateImagePanel(m_host);
    LoadSnapshot(QStringLiteral("600000"), 1);
    LoadSnapshot(QStringLiteral("600000"), 2);
    QVERIFY(WaitUntil([] { return shownSize() == QSize(40, 30); }));
    QVERIFY(WaitForRequest(*m_srv, "/1/stockimg.aspx?type=1&s=600000"));
    Pause(700); // the slow, earlier picture has arrived by now
    QCOMPARE(shownSize(), QSize(40, 30));
}

void TestSnapshotViewer::failureReplacesTheWaitingText_data()
{
    QTest::addColumn<FixtureReply>("reply");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("message");
    QTest::newRow("no picture in the body")
        << FixtureReply{.body = "<html>Server Error</html>"} << true << "截图无法显示：回复不是图片";
    QTest::newRow("error status") << FixtureReply{.status = 500, .body = "<html>Server Error</html>"} << true
                                  << "截图获取失败：HTTP 500";
    QTest::newRow("empty body") << FixtureReply{} << true << "截图获取失败：空回复";
    QTest::newRow("nobody listening") << FixtureReply{} << false << "截图获取失败：拒绝连接";
}

void TestSnapshotViewer::failureReplacesTheWaitingText()
{
    QFETCH(FixtureReply, reply);
    QFETCH(bool, serverUp);
    QFETCH(QString, message);
    m_srv->route("/1/stockimg.aspx?type=1&s=600000", reply);
    if (!serverUp)
        m_srv->stop();
    m_host = new QWidget;
    CreateImagePanel(m_host);
    LoadSnapshot(QStringLiteral("600000"), 1);
    const QSize waiting = SnapshotWaitingPicture().size();
    QCOMPARE(shownSize(), waiting);
    QCOMPARE(FrameImage->Message(), QStringLiteral("请稍候..."));
    QVERIFY(WaitUntil([&] { return FrameImage->Message() == message; }));
    QCOMPARE(shownSize(), waiting); // the same black, screen-sized ground
    const QImage picture = FrameImage->Image1->pixmap().toImage();
    QCOMPARE(picture.pixelColor(picture.width() - 1, picture.height() - 1), QColor(Qt::black));
}

void TestSnapshotViewer::dragStopsAtTheScrollRange()
{
    m_host = new QWidget;
    m_host->resize(200, 150);
    CreateImagePanel(m_host);
    m_host->show();
    QPixmap big(600, 400);
    big.fill(Qt::darkBlue);
    FrameImage->ShowPicture(big);
    Pause(50);
    QScrollBar *h = FrameImage->ScrollBox1->horizontalScrollBar();
    QScrollBar *v = FrameImage->ScrollBox1->verticalScrollBar();
    QVERIFY(h->maximum() > 0);
    QLabel *image = FrameImage->Image1;
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(150, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 95), image->mapToGlobal(QPointF(140, 95)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    QCOMPARE(h->value(), 10);
    QCOMPARE(v->value(), 5);
    QMouseEvent far(QEvent::MouseMove, QPointF(-2000, -2000), image->mapToGlobal(QPointF(-2000, -2000)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &far);
    QCOMPARE(h->value(), h->maximum());
    QCOMPARE(v->value(), v->maximum());
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(0, 0));
}

QTEST_MAIN(TestSnapshotViewer)
#include "test_snapshot_viewer.moc"
