#pragma once

#include "config.h"

#include <QString>
#include <QStringList>

// Every fetch is booked to one slot: a service of [Services], the own web service, the public web
// site, "other" (an address the user typed, a feed), or a living service of the sources file.
enum : int {
    kOwnServiceSlot = int(Service::Count),
    kPublicSiteSlot,
    kOtherSlot,
    kFirstLivingSlot,
    kLivingSlots = 24,
    kFetchSlots = kFirstLivingSlot + kLivingSlots
};

// The slot of the living service of that name, given one the first time it is named (base: its
// first host, as the health window shows it). kOtherSlot when all living slots are taken.
int NameLivingSlot(const QString &name, const QString &base = QString());
// Notes that a living fetch of this address belongs to that slot.
void RememberSlotAddress(int slot, const QString &address);

// Notes that ServiceUrl built this address for s, so that a fetch of it is booked to s even when
// several services share one base.
void RememberServiceAddress(Service s, const QString &address);

// The slot of an address: the service that built it, else the configured base that is the
// longest prefix of it (ending at "/", "?" or the address's end); a base shared by several services
// that did not build the address gives kOtherSlot.
int FetchSlotOf(const QString &address);

// "SinaQuotes", ..., "OwnService", "PublicSite", "Other".
QString FetchSlotName(int slot);
// The configured base of the slot; empty for kOtherSlot.
QString FetchSlotBase(int slot);
// Header lines configured for the slot (services only).
QStringList FetchSlotHeaders(int slot);
