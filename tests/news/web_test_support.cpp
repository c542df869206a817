/*
 * Support code for the browser tests: bounded waits that keep the event loop running, site config
 * and pages on the fixture server, a synchronous wrapper for page scripts, and clicks sent as real
 * mouse input. WaitUntil underlies the rest: WaitForPage, RunJs, ClickSelector and WaitForRequest
 * all poll through it. RunJs is itself called inside WaitUntil conditions, so one wait can run
 * inside another; the poll timer is built to allow that.
 */
#include "web_test_support.h"

#include "config.h"
#include "fixture_server.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

bool WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // An already true condition returns at once, without running any events.
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    // A check may wait itself (a script's result): the poll stops meanwhile, or every tick inside
    // that wait would start another check and the waits would nest without end.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
        else
            poll.start();
    });
    // The deadline quits the loop whether or not the poll ever succeeds; the final check below
    // decides the result.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Single-shot, and restarted only after a check returns, so no new check can start while one
    // is still waiting inside RunJs.
    poll.setSingleShot(true);
    poll.start(5);
    loop.exec();
    // Checked once more, so a condition that becomes true right at the deadline still counts.
    return done();
}

void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void UseTemporaryDataFolder()
{
    // Static, so every call in the process points at the same folder, which lives until exit; the
    // variable must be set before a browser profile is created.
    static QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
}

void InstallSiteConfig(const FixtureServer &srv)
{
    TarselConfig c;
    c.ownServiceBase = srv.baseUrl() + QStringLiteral("/1/");
    c.publicSiteRoot = srv.baseUrl() + QStringLiteral("/");
    c.homeIsSite = true; // these panes are tested against the site's pages
    TarselConfig::install(c);
}

void ServeSitePage(FixtureServer &srv, const QByteArray &target, const QString &fixture)
{
    // TARSEL_FIXTURES_DIR is fixed at build time; a missing fixture ends the whole run through
    // qFatal rather than serving an empty page.
    QFile file(QStringLiteral(TARSEL_FIXTURES_DIR "/tarsel_site/") + fixture);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    // The gb2312 header makes the browser decode the stored GBK bytes as the site's own pages
    // would.
    srv.route(target, FixtureReply{.body = file.readAll(),
                                   .headers = {{"Content-Type", "text/html; charset=gb2312"}}});
}

void ServeHtml(FixtureServer &srv, const QByteArray &target, const QByteArray &html)
{
    srv.route(target, FixtureReply{.body = html, .headers = {{"Content-Type", "text/html; charset=utf-8"}}});
}

bool WaitForPage(QWebEngineView *web, const QString &url, int timeoutMs)
{
    // The url alone can match while the page is still loading, so both must hold at the same poll.
    return WaitUntil([&] { return web->url().toString() == url && !web->page()->isLoading(); }, timeoutMs);
}

QVariant RunJs(QWebEngineView *web, const QString &script, int timeoutMs)
{
    // Shared, because the callback can still run after a time-out has returned from this function;
    // the holder must outlive this frame, so the lambda captures the pointer by value.
    auto result = std::make_shared<std::optional<QVariant>>();
    web->page()->runJavaScript(script, [result](const QVariant &v) { *result = v; });
    if (!WaitUntil([&] { return result->has_value(); }, timeoutMs))
        return QVariant();
    return **result;
}

bool ClickElement(QWebEngineView *web, const QString &id)
{
    return ClickSelector(web, QLatin1Char('#') + id);
}

bool ClickSelector(QWebEngineView *web, const QString &selector)
{
    // A click before the page has drawn its first frames can miss: the engine routes input by
    // what it last drew.
    RunJs(web, QStringLiteral("window.tarselFramed=false;requestAnimationFrame(function(){"
                              "requestAnimationFrame(function(){window.tarselFramed=true;});});"));
    if (!WaitUntil([&] { return RunJs(web, QStringLiteral("window.tarselFramed")).toBool(); }, 5000))
        return false;
    const QVariant rect =
        RunJs(web, QStringLiteral("(function(){var e=document.querySelector('%1');if(!e)return null;"
                                  "var r=e.getBoundingClientRect();"
                                  "return [r.left+r.width/2,r.top+r.height/2];})()")
                       .arg(selector));
    const QVariantList xy = rect.toList();
    // A null result, or anything other than a two-number list, gives false, as does a view without
    // an input widget after 5 s.
    if (xy.size() != 2 || !WaitUntil([&] { return web->focusProxy() != nullptr; }, 5000))
        return false;
    const QPoint at(qRound(xy.at(0).toDouble()), qRound(xy.at(1).toDouble()));
    QTest::mouseClick(web->focusProxy(), Qt::LeftButton, {}, at);
    return true;
}

int RequestCount(const FixtureServer &srv, const QByteArray &target)
{
    int count = 0;
    for (const RecordedRequest &r : srv.requests())
        count += r.target == target ? 1 : 0;
    return count;
}

bool WaitForRequest(const FixtureServer &srv, const QByteArray &target, int count, int timeoutMs)
{
    return WaitUntil([&] { return RequestCount(srv, target) >= count; }, timeoutMs);
}
