#pragma once

#include "fixture_files.h"
#include "living_sources.h"

#include <QFile>
#include <QString>

namespace data_test
{

using fixture_files::fixtureBytes;
using fixture_files::fixtureText;

// Points the data centre at a local server, as a user's copy of the sources file would, so that
// no test reaches the real service. True when the copy was taken.
inline bool PointDataCentreAt(const QString &base)
{
    QString note;
    LivingSources sources = LivingSources::Load(QString(), &note);
    LivingSources local;
    if (!local.Parse(R"({"services":{"EastmoneyDatacenter":{"hosts":[")" + base.toUtf8() +
                         R"("],"headers":["Referer: https://data.eastmoney.com/"]}}})",
                     &note, &sources))
        return false;
    sources.MergeFrom(local);
    LivingSources::Install(sources);
    return true;
}

// Points Eastmoney's report list and its report pages at a local server likewise.
inline bool PointReportsAt(const QString &base)
{
    QString note;
    LivingSources sources = LivingSources::Load(QString(), &note);
    LivingSources local;
    const QByteArray service =
        R"({"hosts":[")" + base.toUtf8() + R"("],"headers":["Referer: https://data.eastmoney.com/"]})";
    if (!local.Parse(R"({"services":{"EastmoneyReports":)" + service + R"(,"EastmoneyReportPages":)" +
                         service + "}}",
                     &note, &sources))
        return false;
    sources.MergeFrom(local);
    LivingSources::Install(sources);
    return true;
}

// The bundled sources again.
inline void UseBundledSources()
{
    QString note;
    LivingSources::Install(LivingSources::Load(QString(), &note));
}

} // namespace data_test
