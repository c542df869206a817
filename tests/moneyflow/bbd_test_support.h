#pragma once

#include "config.h"
#include "fixture_server.h"
#include "messages.h"
#include "text_codec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace bbd_test
{

// A fixture file's bytes, as the service sends them.
inline QByteArray fixtureBytes(const QString &relativePath)
{
    QFile f(QStringLiteral(TARSEL_FIXTURES_DIR "/") + relativePath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fixture file as the fetch helper hands it over (UTF-8 or GBK decoded).
inline QString fixtureText(const QString &relativePath)
{
    return DecodeReplyBody(fixtureBytes(relativePath));
}

inline FixtureReply fixtureReply(const QString &relativePath)
{
    return FixtureReply{.body = fixtureBytes(relativePath)};
}

// Points every service at the fixture server.
inline void useServer(const FixtureServer &srv)
{
    TarselConfig c;
    for (int i = 0; i < int(Service::Count); ++i)
        c.setServiceBase(Service(i), srv.baseUrl());
    TarselConfig::install(c);
}

constexpr const char *kIndexTarget = "/flashdata/hushen/minute/sh000001.js?maxage=10";
constexpr const char *kLevel2Target = "/level2/?do=level2_net&enter=trade&code=1A0001&css=level2";
constexpr const char *kBbdTarget = "/level2/data/bbd_1A0001.xml";
constexpr const char *kHistoryTarget = "/level2/data/his_1A0001.xml";

// One message as a receiver saw it.
struct Seen {
    int message = 0;
    int wParam = 0;
    double value = 0;
    QString text;
    int index = 0;
    bool hasRecord = false;
};

// Records every message posted to it, in order.
class Recorder : public QObject
{
public:
    std::vector<Seen> seen;

    bool event(QEvent *e) override;
    int count(int message, int wParam) const
    {
        int n = 0;
        for (const Seen &s : seen)
            n += s.message == message && s.wParam == wParam;
        return n;
    }
    // Runs the event loop until pred holds or timeoutMs pass.
    bool waitFor(const std::function<bool()> &pred, int timeoutMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!pred()) {
            if (t.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
};

} // namespace bbd_test
