#pragma once

#include "config.h"
#include "fixture_server.h"
#include "messages.h"
#include "records.h"
#include "text_codec.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quotes_test
{

// A fixture file's bytes, as the service sends them. A missing fixture ends the test run: read as
// an empty body it would turn a test into one that checks "no rows" against nothing.
inline QByteArray fixtureBytes(const QString &relativePath)
{
    QFile f(QStringLiteral(TARSEL_FIXTURES_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(f.fileName()));
    return f.readAll();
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

// Points the quote services at the fixture server.
inline void useServer(const FixtureServer &srv)
{
    TarselConfig c;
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
