#pragma once

#include "config.h"
#include "living_sources.h"
#include "service_gate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace living_test
{

// Points the named living services of the bundled sources at base (their headers kept), as a
// user's copy of the sources file would, and lets requests follow each other without a pause.
// So no test reaches the real services. True when the copy was taken.
inline bool PointLivingServicesAt(const QStringList &services, const QString &base)
{
    QString note;
    LivingSources sources = LivingSources::Load(QString(), &note);
    QJsonObject records;
    for (const QString &name : services) {
        const LivingService *service = sources.Service(name);
        if (!service)
            return false;
        records.insert(name, QJsonObject{{"hosts", QJsonArray{base}},
                                         {"headers", QJsonArray::fromStringList(service->headers)}});
    }
    LivingSources local;
    if (!local.Parse(QJsonDocument(QJsonObject{{"services", records}}).toJson(), &note, &sources))
        return false;
    sources.MergeFrom(local);
    LivingSources::Install(sources);
    ServiceGate::instance().Clear();
    TarselConfig c = TarselConfig::current();
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    return true;
}

// The bundled sources again.
inline void UseBundledLivingSources()
{
    QString note;
    LivingSources::Install(LivingSources::Load(QString(), &note));
}

} // namespace living_test
