#pragma once

#include <QSet>
#include <QString>

#include <mutex>

// The addresses already shown in the site-live list. The six site workers test against it while
// the panel adds to it, so every access takes the lock.
class LiveUrlSet
{
public:
    // True when the address is not shown yet (exact, case-sensitive).
    bool IsNew(const QString &url) const
    {
        std::lock_guard lock(m_mutex);
        return !m_urls.contains(url);
    }
    // Marks the address as shown; false when it already was.
    bool Add(const QString &url)
    {
        std::lock_guard lock(m_mutex);
        if (m_urls.contains(url))
            return false;
        m_urls.insert(url);
        return true;
    }
    int Count() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_urls.size());
    }

private:
    mutable std::mutex m_mutex;
    QSet<QString> m_urls;
};
