/*
 * Maps each fetched address to the slot its health is booked to. ServiceUrl and the living-source
 * code note exact addresses in a bounded address book. FetchSlotOf tries that book first;
 * otherwise it takes the longest configured base that prefixes the address at a boundary. Living
 * services get slots when first named, up to kLivingSlots. Names and bases come from the current
 * TarselConfig, or from the living list under its mutex.
 */
#include "fetch_target.h"

#include <QHash>

#include <mutex>
#include <optional>

namespace
{

// Addresses lately built by ServiceUrl. Bounded: cleared when full, after which lookups fall back
// to the bases until the addresses are built again.
class AddressBook
{
public:
    static AddressBook &instance()
    {
        static AddressBook book;
        return book;
    }

    void remember(int slot, const QString &address)
    {
        std::lock_guard lock(m_mutex);
        // Clearing everything at the cap bounds memory without tracking age. Inserting an address
        // already present replaces its slot.
        if (m_services.size() >= kMaxEntries)
            m_services.clear();
        m_services.insert(address, slot);
    }

    std::optional<int> find(const QString &address) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_services.constFind(address);
        if (it == m_services.cend())
            return std::nullopt;
        return *it;
    }

private:
    static constexpr qsizetype kMaxEntries = 4096;
    mutable std::mutex m_mutex;
    QHash<QString, int> m_services;
};

// Living services by slot, named as the sources file names them.
class LivingSlots
{
public:
    static LivingSlots &instance()
    {
        static LivingSlots slots;
        return slots;
    }

    int name(const QString &name, const QString &base)
    {
        std::lock_guard lock(m_mutex);
        qsizetype i = m_names.indexOf(name);
        if (i < 0) {
            // A new name past the last living slot is not stored, so every later call with that
            // name also returns kOtherSlot.
            if (m_names.size() >= kLivingSlots)
                return kOtherSlot;
            m_names.append(name);
            m_bases.append(base);
            i = m_names.size() - 1;
        } else if (!base.isEmpty()) {
            m_bases[i] = base;
        }
        return kFirstLivingSlot + int(i);
    }

    QString nameOf(int slot) const
    {
        std::lock_guard lock(m_mutex);
        // QStringList::value gives an empty string for an index out of range, so an unnamed living
        // slot has an empty name and base.
        return m_names.value(slot - kFirstLivingSlot);
    }

    QString baseOf(int slot) const
    {
        std::lock_guard lock(m_mutex);
        return m_bases.value(slot - kFirstLivingSlot);
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_names;
    QStringList m_bases;
};

// Example: base ".../api" matches ".../api", ".../api?x" and ".../api/y" but not ".../apis". A
// base ending in "/" matches any address that starts with it.
bool isPrefixAtBoundary(const QString &base, const QString &address)
{
    if (base.isEmpty() || !address.startsWith(base))
        return false;
    if (address.size() == base.size() || base.endsWith(QLatin1Char('/')))
        return true;
    const QChar next = address.at(base.size());
    return next == QLatin1Char('/') || next == QLatin1Char('?') || next == QLatin1Char('#');
}

} // namespace

void RememberServiceAddress(Service s, const QString &address)
{
    AddressBook::instance().remember(int(s), address);
}

void RememberSlotAddress(int slot, const QString &address)
{
    // The address is trimmed to match FetchSlotOf's lookup key. RememberServiceAddress stores the
    // address as it is given.
    AddressBook::instance().remember(slot, address.trimmed());
}

int NameLivingSlot(const QString &name, const QString &base)
{
    return LivingSlots::instance().name(name, base);
}

int FetchSlotOf(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (const auto s = AddressBook::instance().find(trimmed))
        return *s;
    int best = kOtherSlot;
    qsizetype bestLength = 0;
    bool tie = false;
    // Only slots below kOtherSlot are scanned: the services, the own service and the public site.
    // A living slot is found only through the address book.
    for (int slot = 0; slot < kOtherSlot; ++slot) {
        const QString base = FetchSlotBase(slot);
        if (!isPrefixAtBoundary(base, trimmed))
            continue;
        if (base.size() > bestLength) {
            best = slot;
            bestLength = base.size();
            tie = false;
        } else if (base.size() == bestLength) {
            tie = true;
        }
    }
    return tie ? kOtherSlot : best;
}

QString FetchSlotName(int slot)
{
    if (slot >= 0 && slot < int(Service::Count))
        return QString::fromLatin1(TarselConfig::serviceKey(Service(slot)));
    switch (slot) {
    case kOwnServiceSlot:
        return QStringLiteral("OwnService");
    case kPublicSiteSlot:
        return QStringLiteral("PublicSite");
    case kOtherSlot:
        return QStringLiteral("Other");
    default:
        if (slot >= kFirstLivingSlot && slot < kFetchSlots)
            return LivingSlots::instance().nameOf(slot); // "" while unnamed
        return QStringLiteral("Other");
    }
}

QString FetchSlotBase(int slot)
{
    const TarselConfig &c = TarselConfig::current();
    if (slot >= 0 && slot < int(Service::Count))
        return c.serviceBase(Service(slot));
    if (slot == kOwnServiceSlot)
        return c.ownServiceBase;
    if (slot == kPublicSiteSlot)
        return c.publicSiteRoot;
    if (slot >= kFirstLivingSlot && slot < kFetchSlots)
        return LivingSlots::instance().baseOf(slot);
    return QString();
}

QStringList FetchSlotHeaders(int slot)
{
    if (slot >= 0 && slot < int(Service::Count))
        return TarselConfig::current().serviceHeaders(Service(slot));
    return {};
}
