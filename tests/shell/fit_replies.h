#pragma once

// The fit check's world: every service, the own web service and every living service answered by
// one local server, which serves recorded replies where a list's columns need rows to be judged.
#include "config.h"
#include "fixture_files.h"
#include "fixture_server.h"
#include "living_hosts.h"
#include "living_sources.h"

inline void ServeFitReplies(FixtureServer &srv)
{
    TarselConfig c;
    for (int i = 0; i < int(Service::Count); ++i)
        c.setServiceBase(Service(i), srv.baseUrl() + QLatin1Char('/') + TarselConfig::serviceKey(Service(i)));
    c.ownServiceBase = srv.baseUrl() + QStringLiteral("/1/");
    c.publicSiteRoot = srv.baseUrl() + QStringLiteral("/");
    c.receiveTimeoutSeconds = 2;
    // The seat lists from the service whose replies are recorded here.
    c.setSourceOrder(QStringLiteral("Seats"), {QStringLiteral("ifeng")});
    TarselConfig::install(c);
    QString note;
    living_test::PointLivingServicesAt(LivingSources::Load(QString(), &note).ServiceNames(), srv.baseUrl());

    auto serve = [&srv](const QByteArray &target, const char *fixture) {
        srv.route(target, FixtureReply{.body = fixture_files::fixtureBytes(QString::fromLatin1(fixture))});
    };
    // The watch list's quotes: one stock up, one down, so its rows are red and green.
    serve("/NeteaseMoneyFeed/data/feed/0000001,1399001,1399006,0600000,1000001,money.api?11111",
          "netease/money_feed_good.js");
    // 数据 / 席位密码 at its first choice, 最近5日: both seat groups, bought and sold.
    for (const char *group : {"jgzz", "gsdzz"})
        for (const char *side : {"buy", "sell"})
            serve(
                QByteArray("/Ifeng/stock/longhubang/") + group +
                    "_ajax.php?callback=jsonp1342538668547&_=1342538668546&type=" + side + "&day=5",
                qPrintable(QStringLiteral("ifeng/%1_%2.js").arg(QLatin1String(group), QLatin1String(side))));
    // 资金's stock rankings, whichever ranking asks.
    if (const LivingRequest *r = LivingSources::Current()->Request(QStringLiteral("eastmoney.rank_stocks"))) {
        const QString target =
            LivingRequestAddress(*r, QString(), {{QStringLiteral("fid"), QStringLiteral("f184")}});
        serve(target.section(QLatin1Char('?'), 0, 0).toUtf8(), "eastmoney_push2/rank_stocks.json");
    }
}
