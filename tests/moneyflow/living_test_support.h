#pragma once

#include "config.h"
#include "living_sources.h"
#include "service_gate.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace living_test
{

// Every living service of the bundled sources answers from base, as a user's copy of the sources
// file would point them there, so that no test reaches a real host. True when the copy was taken.
inline bool PointLivingAt(const QString &base)
{
    QString note;
    LivingSources sources = LivingSources::Load(QString(), &note);
    QJsonObject services;
    for (const QString &name : sources.ServiceNames()) {
        const LivingService *s = sources.Service(name);
        services.insert(name, QJsonObject{{"hosts", QJsonArray{base}},
                                          {"headers", QJsonArray::fromStringList(s->headers)}});
    }
    LivingSources local;
    if (!local.Parse(QJsonDocument(QJsonObject{{"services", services}}).toJson(), &note, &sources))
        return false;
    sources.MergeFrom(local);
    LivingSources::Install(sources);
    ServiceGate::instance().Clear();
    return true;
}

// The path and query a living request sends with these values.
inline QByteArray LivingTarget(const QString &request, const QHash<QString, QString> &values = {})
{
    const LivingRequest *r = LivingSources::Current()->Request(request);
    return r ? LivingRequestAddress(*r, QString(), values).toUtf8() : QByteArray();
}

// The request record of the bundled sources.
inline LivingRequest BundledRequest(const QString &name)
{
    QString note;
    const LivingSources sources = LivingSources::Load(QString(), &note);
    const LivingRequest *r = sources.Request(name);
    return r ? *r : LivingRequest();
}

// The money-flow kinds asked of their Parts' services only, as before the living sources.
inline void UsePartsOnly(TarselConfig &c)
{
    c.setSourceOrder(QStringLiteral("IndexMinute"), {QStringLiteral("gtimg")});
    c.setSourceOrder(QStringLiteral("Bbd"), {QStringLiteral("gzvip")});
    c.setSourceOrder(QStringLiteral("BbdHistory"), {QStringLiteral("gzvip")});
    for (const char *kind : {"DdxRank", "DdxIntraday", "DdxHistory", "DdxCard"})
        c.setSourceOrder(QString::fromLatin1(kind), {QStringLiteral("gubit")});
    c.setSourceOrder(QStringLiteral("DdxSector"), {QStringLiteral("538538")});
}

} // namespace living_test
