/*
 * Test helpers that point the quote services at the fixture server, wrap fixture files as replies,
 * and list the request targets the server recorded, in arrival order. useServer installs a new
 * config each call, so it replaces any earlier one.
 */
#pragma once

#include "config.h"
#include "fixture_server.h"
#include "messages.h"
#include "records.h"
#include "fixture_files.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quotes_test
{

using fixture_files::fixtureBytes;
using fixture_files::fixtureText;

inline FixtureReply fixtureReply(const QString &relativePath)
{
    return FixtureReply{.body = fixtureBytes(relativePath)};
}

// Points the quote services at the fixture server.
inline void useServer(const FixtureServer &srv)
{
    TarselConfig c;
    // Only these six services get the server's base; any other keeps the value a new TarselConfig
    // gives it.
    for (Service s : {Service::SinaQuotes, Service::SinaPages, Service::NeteaseMoneyFeed, Service::DdxData,
                      Service::EastmoneySuggest, Service::TencentQuotes})
        c.setServiceBase(s, srv.baseUrl());
    TarselConfig::install(c);
}

inline QStringList targetsOf(const FixtureServer &srv)
{
    QStringList targets;
    for (const RecordedRequest &r : srv.requests())
        targets << QString::fromUtf8(r.target);
    return targets;
}

constexpr const char *kFuturesTarget = "/rn=11111&list=hf_CL,hf_GC,hf_CAD";

} // namespace quotes_test
