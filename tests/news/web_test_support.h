#pragma once

// Helpers of the browser tests: pages served by the fixture server, bounded waits, and clicks
// that reach the page as the user's own input.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

class FixtureServer;
class QWebEngineView;

// Waits, with the event loop running, until done() holds or the time is up. QTest's own waits
// sleep between event batches, which starves the browser engine's message pump.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 10000);
// Runs the event loop for ms.
void Pause(int ms);

// Points the data folder (and so the browser profile) at a fresh folder for this process.
void UseTemporaryDataFolder();

// The own web service at <server>/1/ and the public site at <server>/, whose page is the home.
void InstallSiteConfig(const FixtureServer &srv);

// Serves a page of tests/fixtures/tarsel_site (stored in GBK, as the site sends it) at target.
void ServeSitePage(FixtureServer &srv, const QByteArray &target, const QString &fixture);
// Serves an inline UTF-8 page at target.
void ServeHtml(FixtureServer &srv, const QByteArray &target, const QByteArray &html);

// Waits until the browser shows url and has finished loading it.
bool WaitForPage(QWebEngineView *web, const QString &url, int timeoutMs = 10000);

// Runs a script in the page and returns its value (invalid on time-out).
QVariant RunJs(QWebEngineView *web, const QString &script, int timeoutMs = 5000);

// Clicks the middle of the element with that id, through the browser's input widget.
bool ClickElement(QWebEngineView *web, const QString &id);
// Likewise for the first element a CSS selector (without single quotes) finds.
bool ClickSelector(QWebEngineView *web, const QString &selector);

// How many requests the server has recorded for exactly this target.
int RequestCount(const FixtureServer &srv, const QByteArray &target);
// Waits until the server has recorded at least count requests for target.
bool WaitForRequest(const FixtureServer &srv, const QByteArray &target, int count = 1, int timeoutMs = 10000);
