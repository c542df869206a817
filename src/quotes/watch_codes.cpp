/*
 * Every access takes the mutex, and Snapshot returns a copy, so the worker can iterate its copy
 * while the interface thread changes the list.
 */
#include "watch_codes.h"

void WatchCodeList::Reset(const QStringList &codes)
{
    std::lock_guard lock(m_mutex);
    m_codes = codes;
}

void WatchCodeList::Append(const QString &code)
{
    std::lock_guard lock(m_mutex);
    m_codes.append(code);
}

bool WatchCodeList::Remove(const QString &code)
{
    std::lock_guard lock(m_mutex);
    const qsizetype i = m_codes.indexOf(code);
    if (i < 0)
        return false;
    m_codes.removeAt(i);
    return true;
}

QStringList WatchCodeList::Snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_codes;
}

WatchCodeList &WatchCodes()
{
    static WatchCodeList list;
    return list;
}
