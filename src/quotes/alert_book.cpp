/*
 * Keeps price alerts in memory for the user interface and mirrors each change to a storage
 * backend, either an in-memory list or the store's PriceAlert table. AlertBook loads once. After
 * that, SetBounds, Remove and Rearm edit both its list and the storage. OnQuote records the latest
 * usable quote per code and steps each of that code's alerts, disarming in storage those that
 * fire. Alerts the storage did not keep get negative ids, so they never collide with stored ones.
 */
#include "alert_book.h"

#include "store.h"

qint64 MemoryAlertStorage::AddAlert(const PriceAlert &alert)
{
    PriceAlert stored = alert;
    // Ids start at 1, so 0 stays free as the "not stored" answer.
    stored.id = m_nextId++;
    m_alerts.append(stored);
    return stored.id;
}

void MemoryAlertStorage::RemoveAlert(qint64 id)
{
    m_alerts.removeIf([id](const PriceAlert &a) { return a.id == id; });
}

void MemoryAlertStorage::SetArmed(qint64 id, bool armed)
{
    for (PriceAlert &a : m_alerts) {
        if (a.id == id)
            a.armed = armed;
    }
}

QList<PriceAlert> StoreAlertStorage::LoadAlerts()
{
    QList<PriceAlert> alerts;
    if (!MyDm)
        return alerts;
    const auto rows =
        MyDm->GetQuery(QStringLiteral("SELECT ID, Code, Kind, [Value], Armed FROM PriceAlert ORDER BY ID"));
    for (; !rows->Eof(); rows->Next()) {
        const int kind = rows->Field(2).toInt();
        if (kind < int(AlertKind::Above) || kind > int(AlertKind::Change))
            continue; // written by a later version
        PriceAlert a;
        a.id = rows->Field(0).toLongLong();
        a.code = rows->Field(1).toString();
        a.kind = AlertKind(kind);
        a.value = rows->Field(3).toDouble();
        a.armed = rows->Field(4).toInt() != 0;
        alerts.append(a);
    }
    return alerts;
}

qint64 StoreAlertStorage::AddAlert(const PriceAlert &alert)
{
    if (!MyDm)
        return 0;
    qint64 id = 0;
    // The insert and the id read share one transaction, so last_insert_rowid reports this row; a
    // failed insert leaves id at 0.
    MyDm->Transaction([&] {
        if (!MyDm->ExecuteSql(
                QStringLiteral("INSERT INTO PriceAlert (Code, Kind, [Value], Armed) VALUES (?,?,?,?)"),
                {alert.code, int(alert.kind), alert.value, alert.armed ? 1 : 0}))
            return false;
        id = MyDm->GetQuery(QStringLiteral("SELECT last_insert_rowid()"))->Field(0).toLongLong();
        return true;
    });
    return id;
}

void StoreAlertStorage::RemoveAlert(qint64 id)
{
    if (MyDm)
        MyDm->ExecuteSql(QStringLiteral("DELETE FROM PriceAlert WHERE ID=?"), {id});
}

void StoreAlertStorage::SetArmed(qint64 id, bool armed)
{
    if (MyDm)
        MyDm->ExecuteSql(QStringLiteral("UPDATE PriceAlert SET Armed=? WHERE ID=?"), {armed ? 1 : 0, id});
}

void AlertBook::Load()
{
    m_alerts = m_storage.LoadAlerts();
}

QList<PriceAlert> AlertBook::AlertsFor(const QString &code) const
{
    QList<PriceAlert> found;
    for (const PriceAlert &a : m_alerts) {
        if (a.code == code)
            found.append(a);
    }
    return found;
}

void AlertBook::seedSide(PriceAlert &alert) const
{
    const auto quote = m_lastQuote.constFind(alert.code);
    // When the code has no quote yet, the side stays Unknown.
    alert.last = quote == m_lastQuote.cend() ? BoundSide::Unknown : SideOf(alert.kind, alert.value, *quote);
}

void AlertBook::SetBounds(const QString &code, std::optional<double> above, std::optional<double> below,
                          std::optional<double> change)
{
    // AlertsFor returns a copy, so Remove can shrink m_alerts while this loop runs; each removal
    // also deletes the alert in storage.
    for (const PriceAlert &a : AlertsFor(code))
        Remove(a.id);
    const std::pair<AlertKind, std::optional<double>> bounds[] = {
        {AlertKind::Above, above}, {AlertKind::Below, below}, {AlertKind::Change, change}};
    for (const auto &[kind, value] : bounds) {
        if (!value)
            continue;
        PriceAlert a;
        a.code = code;
        a.kind = kind;
        a.value = *value;
        a.id = m_storage.AddAlert(a);
        // Not stored (no store, or a read-only one): it still works until the program ends.
        if (a.id == 0)
            a.id = --m_unstoredId;
        seedSide(a);
        m_alerts.append(a);
    }
}

void AlertBook::Remove(qint64 id)
{
    m_storage.RemoveAlert(id);
    m_alerts.removeIf([id](const PriceAlert &a) { return a.id == id; });
}

void AlertBook::Rearm(qint64 id)
{
    for (PriceAlert &a : m_alerts) {
        if (a.id != id)
            continue;
        RearmAlert(a);
        // Reseeding after rearming takes the side from the last quote, so the alert waits for a
        // new crossing.
        seedSide(a);
        m_storage.SetArmed(id, true);
    }
}

QList<PriceAlert> AlertBook::OnQuote(const QString &code, const std::optional<QuoteSample> &quote)
{
    QList<PriceAlert> fired;
    // Only a usable quote replaces the remembered one; the alerts are still stepped with whatever
    // arrived, including nothing.
    if (quote && IsUsableQuote(*quote))
        m_lastQuote.insert(code, *quote);
    for (PriceAlert &a : m_alerts) {
        if (a.code != code || !StepAlert(a, quote))
            continue;
        // A fired alert is disarmed in storage; the returned copy carries its state as StepAlert
        // left it.
        m_storage.SetArmed(a.id, false);
        fired.append(a);
    }
    return fired;
}
