#pragma once

#include <QStringList>

#include <mutex>

// The watch list's codes in row order, shared by the watch-list panel (which changes it on the
// user-interface thread) and the quote worker (which takes a copy for each fetch step).
class WatchCodeList
{
public:
    void Reset(const QStringList &codes);
    void Append(const QString &code);
    // Removes the first entry equal to code; false when there is none.
    bool Remove(const QString &code);
    QStringList Snapshot() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_codes;
};

// The process-wide watch list.
WatchCodeList &WatchCodes();
