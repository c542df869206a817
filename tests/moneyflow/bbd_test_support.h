#pragma once

#include "../quotes/quotes_test_support.h"
#include "config.h"
#include "fixture_server.h"
#include "living_test_support.h"
#include "messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace bbd_test
{

using quotes_test::fixtureBytes;
using quotes_test::fixtureReply;
using quotes_test::fixtureText;

// Points every service, the living ones too, at the fixture server. partsOnly: the money-flow
// panels ask only their Parts' services, as they did before the living sources.
inline void useServer(const FixtureServer &srv, bool partsOnly = true)
{
    TarselConfig c;
    for (int i = 0; i < int(Service::Count); ++i)
        c.setServiceBase(Service(i), srv.baseUrl());
    c.setMinIntervalMs(QString(), 0);
    if (partsOnly)
        living_test::UsePartsOnly(c);
    TarselConfig::install(c);
    living_test::PointLivingAt(srv.baseUrl());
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
