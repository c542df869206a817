#pragma once

#include "price_alert.h"

#include <QHash>
#include <QList>

#include <optional>

// Where alerts are kept between runs. The store's table in the program, memory in tests.
class AlertStorage
{
public:
    virtual ~AlertStorage() = default;
    virtual QList<PriceAlert> LoadAlerts() = 0;
    // Returns the new alert's id, 0 when it could not be stored.
    virtual qint64 AddAlert(const PriceAlert &alert) = 0;
    virtual void RemoveAlert(qint64 id) = 0;
    virtual void SetArmed(qint64 id, bool armed) = 0;
};

class MemoryAlertStorage : public AlertStorage
{
public:
    QList<PriceAlert> LoadAlerts() override { return m_alerts; }
    qint64 AddAlert(const PriceAlert &alert) override;
    void RemoveAlert(qint64 id) override;
    void SetArmed(qint64 id, bool armed) override;

private:
    QList<PriceAlert> m_alerts;
    qint64 m_nextId = 1;
};

// The alerts in the store (table PriceAlert); without a store nothing is kept.
class StoreAlertStorage : public AlertStorage
{
public:
    QList<PriceAlert> LoadAlerts() override;
    qint64 AddAlert(const PriceAlert &alert) override;
    void RemoveAlert(qint64 id) override;
    void SetArmed(qint64 id, bool armed) override;
};

// Every alert of the watch list and the last quote of each code. UI thread only.
class AlertBook
{
public:
    explicit AlertBook(AlertStorage &storage) : m_storage(storage) {}

    void Load();
    QList<PriceAlert> Alerts() const { return m_alerts; }
    QList<PriceAlert> AlertsFor(const QString &code) const;

    // Replaces the code's alerts by the bounds given (none: the code has no alerts afterwards).
    // A new alert takes its side from the code's last quote, so only a later crossing fires it.
    void SetBounds(const QString &code, std::optional<double> above, std::optional<double> below,
                   std::optional<double> change);
    void Remove(qint64 id);
    void Rearm(qint64 id);

    // One cycle's quote for a code (nothing when none arrived): the alerts that fire.
    QList<PriceAlert> OnQuote(const QString &code, const std::optional<QuoteSample> &quote);

private:
    void seedSide(PriceAlert &alert) const;

    AlertStorage &m_storage;
    QList<PriceAlert> m_alerts;
    QHash<QString, QuoteSample> m_lastQuote;
    qint64 m_unstoredId = 0; // ids below 0 for alerts the storage did not keep
};
