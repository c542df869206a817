// The video panel: the player page, the radio menu, channels handed to the page's script and the
// pop-out window.

#include "fixture_server.h"
#include "form_tv.h"
#include "frame_vidio.h"
#include "music_table.h"
#include "setting_class.h"
#include "shell.h"
#include "store.h"
#include "video_panel.h"
#include "web_test_support.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <atomic>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(QList<RadioChannel>)

namespace
{

// The video panel in a shown window, as the left tab's sheet would hold it.
struct VideoSheet {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TFrameVidio *frame = nullptr;

    VideoSheet()
    {
        window->resize(235, 400);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        frame = qobject_cast<TFrameVidio *>(LeftPanelFactory(LeftTab::Video)(window.get()));
        layout->addWidget(frame);
        window->show();
    }
};

// "A:a1,a2|B:b1" from the menu as the user sees it.
QString describeMenu(QMenu *menu)
{
    QStringList parts;
    for (QAction *group : menu->actions()) {
        QStringList items;
        for (QAction *item : group->menu()->actions())
            items << item->text();
        parts << group->text() + QLatin1Char(':') + items.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char('|'));
}

// A window's place as stored: the frame's top-left and the client size.
QRect placeOf(const QWidget *w)
{
    return QRect(w->pos(), w->size());
}

QAction *findItem(QMenu *menu, const QString &caption)
{
    for (QAction *group : menu->actions())
        for (QAction *item : group->menu()->actions())
            if (item->text() == caption)
                return item;
    return nullptr;
}

} // namespace

class TestVideoPanel : public QObject
{
    Q_OBJECT

private:
    FixtureServer m_srv;
    QTemporaryDir m_dir;
    TMyDm m_dm;

    QString playerUrl() const { return m_srv.baseUrl() + QStringLiteral("/1/Vidio2.aspx"); }
    // The page is loaded and the panel has seen its load signal, which may come after the page idles.
    bool waitForPlayer(TFrameVidio *frame)
    {
        return WaitForPage(frame->MyWeb, playerUrl()) && WaitUntil([frame] { return frame->HasDocument(); });
    }

    // What the page's loadVidio has been given so far, as a JSON text of [fn, option] pairs.
    QString played(QWebEngineView *web)
    {
        return RunJs(web, QStringLiteral("JSON.stringify(played)")).toString();
    }

    void setTvGeometry(int top, int left, int height, int width)
    {
        QVERIFY(UpdateSetting(top, SettingClass::TvTop));
        QVERIFY(UpdateSetting(left, SettingClass::TvLeft));
        QVERIFY(UpdateSetting(height, SettingClass::TvHeight));
        QVERIFY(UpdateSetting(width, SettingClass::TvWidth));
    }

    QRect storedTvGeometry()
    {
        return QRect(ReadSetting(SettingClass::TvLeft), ReadSetting(SettingClass::TvTop),
                     ReadSetting(SettingClass::TvWidth), ReadSetting(SettingClass::TvHeight));
    }

private Q_SLOTS:
    void initTestCase()
    {
        UseTemporaryDataFolder();
        QVERIFY(m_srv.start());
        InstallSiteConfig(m_srv);
        ServeSitePage(m_srv, "/1/Vidio2.aspx", QStringLiteral("1/Vidio2.aspx"));
        ServeHtml(m_srv, "/tv.htm", "<html><body>tv</body></html>");
        QString error;
        QVERIFY2(m_dm.Open(m_dir.filePath(QStringLiteral("User.db")), "tsl", &error), qPrintable(error));
        MyDm = &m_dm;
        RegisterVideoPanel();
    }

    void cleanupTestCase() { MyDm = nullptr; }

    void cleanup()
    {
        m_srv.clearRequests();
        MyDm = &m_dm;
    }

    void registersTabAndShutdownHook()
    {
        QVERIFY(LeftPanelFactory(LeftTab::Video));
        QVERIFY(Shell().closeVideoWindow);
    }

    void menuHasOneSubmenuPerGroup_data()
    {
        QTest::addColumn<QList<RadioChannel>>("rows");
        QTest::addColumn<QString>("menu");
        QTest::newRow("A A B") << QList<RadioChannel>{{"B", "b1", "1"}, {"A", "a1", "2"}, {"A", "a2", "3"}}
                               << "A:a1,a2|B:b1";
        QTest::newRow("no rows") << QList<RadioChannel>{} << "";
        // "&" would mark a shortcut letter; it stays a visible "&".
        QTest::newRow("ampersand") << QList<RadioChannel>{{"R&B", "A&B", "1"}} << "R&&B:A&&B";
    }

    void menuHasOneSubmenuPerGroup()
    {
        QFETCH(QList<RadioChannel>, rows);
        QFETCH(QString, menu);
        QVERIFY(FillMusicTable(m_dm, rows));
        VideoSheet sheet;
        QCOMPARE(describeMenu(sheet.frame->pmMusic), menu);
        QCOMPARE(sheet.frame->sSpeedButton6->menu(), sheet.frame->pmMusic);
    }

    // The user picks a channel; the page's loadVidio receives its Fn exactly.
    void channelReachesThePage_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("fn");
        QTest::newRow("plain") << "中央一台"
                               << "cctv1";
        QTest::newRow("quotes in name and Fn") << "He said \"hi\", it's"
                                               << "x\"y'z\\');alert(1);//";
        QTest::newRow("ampersand in name") << "A&&B"
                                           << "a&b</script>\n";
    }

    void channelReachesThePage()
    {
        QFETCH(QString, caption);
        QFETCH(QString, fn);
        QVERIFY(FillMusicTable(m_dm, {{"电视", "中央一台", "cctv1"},
                                      {"电视", "He said \"hi\", it's", "x\"y'z\\');alert(1);//"},
                                      {"电视", "A&B", "a&b</script>\n"}}));
        VideoSheet sheet;
        QVERIFY(waitForPlayer(sheet.frame));
        QAction *item = findItem(sheet.frame->pmMusic, caption);
        QVERIFY(item);
        item->trigger();
        // Built by append: compilers differ on whether QJsonArray{QJsonArray{…}} nests or copies.
        QJsonArray pairs;
        pairs.append(QJsonArray{fn, QString()});
        const QString expected = QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact));
        QVERIFY(WaitUntil([&] { return played(sheet.frame->MyWeb) == expected; }, 5000));
    }

    void channelWithoutFnDoesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty Fn") << "静音";
        QTest::newRow("NULL Fn") << "无值";
        QTest::newRow("no row") << "不存在";
    }

    void channelWithoutFnDoesNothing()
    {
        QFETCH(QString, name);
        QVERIFY(FillMusicTable(m_dm,
                               {{"电台", "静音", ""}, {"电台", "无值", QString()}, {"电台", "有声", "fm1"}}));
        QVERIFY(m_dm.ExecuteSql(QStringLiteral("UPDATE music SET Fn=NULL WHERE Cn='无值'")));
        VideoSheet sheet;
        QVERIFY(waitForPlayer(sheet.frame));
        QVERIFY(!sheet.frame->PlayChannel(name));
        // A later channel is the first and only one the page gets.
        QVERIFY(sheet.frame->PlayChannel(QStringLiteral("有声")));
        QVERIFY(WaitUntil([&] { return played(sheet.frame->MyWeb) == QStringLiteral("[[\"fm1\",\"\"]]"); }));
    }

    void nothingBeforeThePageHasADocument()
    {
        QVERIFY(FillMusicTable(m_dm, {{"电台", "有声", "fm1"}}));
        QFile page(QStringLiteral(TARSEL_FIXTURES_DIR "/tarsel_site/1/Vidio2.aspx"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        m_srv.route("/1/Vidio2.aspx", FixtureReply{.body = page.readAll(),
                                                   .headers = {{"Content-Type", "text/html; charset=gb2312"}},
                                                   .delayMs = 1500});
        VideoSheet sheet;
        // The page is asked for but has not arrived.
        const bool asked = WaitForRequest(m_srv, "/1/Vidio2.aspx");
        const bool early = sheet.frame->PlayChannel(QStringLiteral("有声"));
        ServeSitePage(m_srv, "/1/Vidio2.aspx", QStringLiteral("1/Vidio2.aspx"));
        QVERIFY(asked);
        QVERIFY(!early);
        QVERIFY(waitForPlayer(sheet.frame));
        QCOMPARE(played(sheet.frame->MyWeb), QStringLiteral("[]"));
        QVERIFY(sheet.frame->PlayChannel(QStringLiteral("有声")));
    }

    void popOutKeepsThePageAndItsPlace()
    {
        QVERIFY(FillMusicTable(m_dm, {{"电台", "有声", "fm1"}}));
        setTvGeometry(100, 100, 300, 400);
        VideoSheet sheet;
        TFrameVidio *frame = sheet.frame;
        QWebEngineView *web = frame->MyWeb;
        QVERIFY(waitForPlayer(frame));
        QVERIFY(frame->PlayChannel(QStringLiteral("有声")));
        QVERIFY(WaitUntil([&] { return played(web) == QStringLiteral("[[\"fm1\",\"\"]]"); }));
        const int loads = RequestCount(m_srv, "/1/Vidio2.aspx");

        frame->sBitBtn1->click();
        QVERIFY(FormTV);
        QVERIFY(FormTV->isWindow());
        QCOMPARE(FormTV->windowTitle(), QStringLiteral("视频"));
        QVERIFY(FormTV->isAncestorOf(web));
        QCOMPARE(placeOf(FormTV), QRect(100, 100, 400, 300));
        // The same page goes on: what it was given is still there, nothing was fetched again.
        QCOMPARE(played(web), QStringLiteral("[[\"fm1\",\"\"]]"));
        QCOMPARE(RequestCount(m_srv, "/1/Vidio2.aspx"), loads);

        // "弹窗" again keeps the one window.
        TFormTV *first = FormTV;
        frame->sBitBtn1->click();
        QCOMPARE(FormTV, first);

        FormTV->move(150, 120);
        FormTV->resize(500, 350);
        QVERIFY(FormTV->close());
        QVERIFY(frame->sPanel1->isAncestorOf(web));
        QVERIFY(web->isVisible());
        QCOMPARE(storedTvGeometry(), QRect(150, 120, 500, 350));
        QVERIFY(FormTV == nullptr);

        frame->sBitBtn1->click();
        QVERIFY(FormTV);
        QCOMPARE(placeOf(FormTV), QRect(150, 120, 500, 350));
        QVERIFY(FormTV->isAncestorOf(web));

        // Shutdown closes it the same way.
        Shell().closeVideoWindow();
        QVERIFY(frame->sPanel1->isAncestorOf(web));
        QVERIFY(FormTV == nullptr);

        // "弹窗" before the closed window is deleted: the player stays in the new one.
        frame->sBitBtn1->click();
        QVERIFY(FormTV);
        Pause(100);
        QVERIFY(FormTV);
        QVERIFY(FormTV->isAncestorOf(web));
        CloseVideoWindow();
        QVERIFY(frame->sPanel1->isAncestorOf(web));
        QCOMPARE(played(web), QStringLiteral("[[\"fm1\",\"\"]]"));
        QCOMPARE(RequestCount(m_srv, "/1/Vidio2.aspx"), loads);
        QVERIFY(frame->PlayChannel(QStringLiteral("有声")));
    }

    // A missing setting reads as 1: the window still opens at a usable size.
    void popOutWithoutStoredPlace()
    {
        MyDm = nullptr;
        VideoSheet sheet;
        QCOMPARE(describeMenu(sheet.frame->pmMusic), QString());
        QVERIFY(waitForPlayer(sheet.frame));
        QVERIFY(!sheet.frame->PlayChannel(QStringLiteral("有声")));
        sheet.frame->sBitBtn1->click();
        QVERIFY(FormTV);
        QCOMPARE(FormTV->size(), QSize(422, 315));
        CloseVideoWindow();
        QVERIFY(sheet.frame->sPanel1->isAncestorOf(sheet.frame->MyWeb));
        QVERIFY(FormTV == nullptr);
    }

    // The panel going away while the player is out takes the window with it.
    void panelGoneClosesTheWindow()
    {
        auto sheet = std::make_unique<VideoSheet>();
        QVERIFY(waitForPlayer(sheet->frame));
        sheet->frame->sBitBtn1->click();
        QVERIFY(FormTV);
        sheet.reset();
        QVERIFY(FormTV == nullptr);
        QVERIFY(FrameVidio == nullptr);
    }

    void tvButtonOpensTheTvPage()
    {
        VideoSheet sheet;
        sheet.frame->sBitBtn6->click();
        QVERIFY(WaitForRequest(m_srv, "/tv.htm"));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("TarselBrowserWindow"))
                w->close();
    }

    // A player page that failed to load is asked for again until it loads.
    void failedPlayerPageIsAskedForAgain()
    {
        QVERIFY(FillMusicTable(m_dm, {{"电台", "有声", "fm1"}}));
        m_srv.route("/1/Vidio2.aspx", FixtureReply{.status = 503});
        VideoSheet sheet;
        QVERIFY(WaitForRequest(m_srv, "/1/Vidio2.aspx"));
        ServeSitePage(m_srv, "/1/Vidio2.aspx", QStringLiteral("1/Vidio2.aspx"));
        QVERIFY(waitForPlayer(sheet.frame));
        QVERIFY(RequestCount(m_srv, "/1/Vidio2.aspx") >= 2);
        QVERIFY(sheet.frame->PlayChannel(QStringLiteral("有声")));
    }

    // Opened again and again on a busy machine, the tab loads its player page every time.
    void playerPageLoadsEveryTimeUnderLoad()
    {
        QVERIFY(FillMusicTable(m_dm, {{"电台", "有声", "fm1"}}));
        std::atomic<bool> stop{false};
        std::vector<std::thread> burners;
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            burners.emplace_back([&stop] {
                volatile unsigned spin = 0;
                while (!stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        const auto joinBurners = qScopeGuard([&] {
            stop = true;
            for (std::thread &t : burners)
                t.join();
        });
        for (int run = 0; run < 16; ++run) {
            const int before = RequestCount(m_srv, "/1/Vidio2.aspx");
            VideoSheet sheet;
            QVERIFY2(WaitForRequest(m_srv, "/1/Vidio2.aspx", before + 1, 10000),
                     qPrintable(QString::number(run)));
            QVERIFY2(waitForPlayer(sheet.frame), qPrintable(QString::number(run)));
        }
    }

    void tabIsPainted()
    {
        QVERIFY(FillMusicTable(m_dm, {{"电台", "有声", "fm1"}}));
        VideoSheet sheet;
        QVERIFY(waitForPlayer(sheet.frame));
        // The player's black screen shows in a grab of the window.
        QImage shot;
        const bool painted = WaitUntil(
            [&] {
                shot = sheet.window->grab().toImage();
                const QPoint probe = sheet.frame->MyWeb->mapTo(sheet.window.get(), QPoint(20, 20));
                return shot.pixel(probe) == qRgb(0, 0, 0);
            },
            10000);
        if (const QByteArray dir = qgetenv("TARSEL_SCREENSHOT_DIR"); !dir.isEmpty())
            shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/video_tab.png"));
        QVERIFY(painted);
    }
};

QTEST_MAIN(TestVideoPanel)
#include "test_video_panel.moc"
