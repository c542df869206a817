/*
 * Chooses which source to ask, starting from the one that answered last. SourceChooser holds the
 * configured list and the index of that source; CycleOrder rotates the list from it. AskSources
 * tries sources in that order and reports the first success to Answered, which moves the index
 * and, with a kind, stores the source through RememberSource. RecalledSource reads that row back
 * when a chooser is built. Only m_current is guarded by m_mutex: the list and kind are set only in
 * the constructors.
 */
#include "source_chooser.h"

#include "config.h"
#include "setting_class.h"
#include "store.h"

namespace
{

// The store keeps one row per kind: Class SourceAnswered, Name "<kind>=<source>".
QString memoryPrefix(const QString &kind)
{
    return kind + QLatin1Char('=');
}

} // namespace

SourceChooser::SourceChooser(QStringList sources, QString kind)
    : m_sources(std::move(sources)), m_kind(std::move(kind))
{
    if (m_kind.isEmpty())
        return;
    // A recalled source that is no longer in the configured list leaves the first source current.
    const qsizetype i = m_sources.indexOf(RecalledSource(m_kind));
    if (i >= 0)
        m_current = i;
}

// Only m_current needs the other's lock; the new object gets its own fresh mutex rather than a
// copy.
SourceChooser::SourceChooser(const SourceChooser &other) : m_sources(other.m_sources), m_kind(other.m_kind)
{
    std::lock_guard lock(other.m_mutex);
    m_current = other.m_current;
}

SourceChooser SourceChooser::ForKind(const QString &kind)
{
    return SourceChooser(TarselConfig::current().sourceOrder(kind), kind);
}

// With sources [a, b, c] and current 1 the order is [b, c, a]; an empty list skips the loop, so
// the modulo never divides by zero.
QStringList SourceChooser::CycleOrder() const
{
    std::lock_guard lock(m_mutex);
    QStringList order;
    order.reserve(m_sources.size());
    for (qsizetype i = 0; i < m_sources.size(); ++i)
        order.append(m_sources.at((m_current + i) % m_sources.size()));
    return order;
}

QString SourceChooser::Current() const
{
    std::lock_guard lock(m_mutex);
    return m_sources.value(m_current);
}

// An unknown source is ignored. When the source is already current it returns early, so the store
// is written only when the answering source changes, and that write happens outside the lock.
void SourceChooser::Answered(const QString &source)
{
    const qsizetype i = m_sources.indexOf(source);
    if (i < 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_current == i)
            return;
        m_current = i;
    }
    if (!m_kind.isEmpty())
        RememberSource(m_kind, source);
}

QString RecalledSource(const QString &kind)
{
    if (!MyDm)
        return QString();
    const QString prefix = memoryPrefix(kind);
    // substr compares exactly the prefix length, so kind "a" (prefix "a=") does not pick up
    // "ab=x", whose first two characters are "ab"; the newest matching rowid wins.
    const auto row = MyDm->GetQuery(QStringLiteral("SELECT [Name] FROM ReportTitle WHERE Class=? AND "
                                                   "substr([Name],1,?)=? ORDER BY rowid DESC LIMIT 1"),
                                    {int(SettingClass::SourceAnswered), int(prefix.size()), prefix});
    return row->Eof() ? QString() : row->Field(0).toString().mid(prefix.size());
}

void RememberSource(const QString &kind, const QString &source)
{
    TMyDm *dm = MyDm;
    if (!dm)
        return;
    const QString prefix = memoryPrefix(kind);
    // The delete and insert run in one transaction, keeping a single row per kind.
    dm->Transaction([&] {
        return dm->ExecuteSql(
                   QStringLiteral("DELETE FROM ReportTitle WHERE Class=? AND substr([Name],1,?)=?"),
                   {int(SettingClass::SourceAnswered), int(prefix.size()), prefix}) &&
               dm->ExecuteSql(QStringLiteral("INSERT INTO ReportTitle([Name],Class,Width) VALUES (?,?,0)"),
                              {QString(prefix + source), int(SettingClass::SourceAnswered)});
    });
}

bool AskSources(SourceChooser &chooser, const std::function<SourceAnswer(const QString &source)> &ask,
                QList<SourceFailure> *failures)
{
    // Each source is asked at most once per call, and asking stops at the first answer, including
    // an answer with no rows.
    for (const QString &source : chooser.CycleOrder()) {
        const SourceAnswer answer = ask(source);
        if (answer.answered) {
            chooser.Answered(source);
            return true;
        }
        if (failures)
            failures->append({source, answer.why});
    }
    return false;
}

QString SourceFailuresText(const QList<SourceFailure> &failures)
{
    QStringList parts;
    // A failure with no reason shows the bare source name, without empty brackets.
    for (const SourceFailure &f : failures)
        parts.append(f.why.isEmpty() ? f.source : QStringLiteral("%1 (%2)").arg(f.source, f.why));
    return QStringLiteral("数据源无响应: ") + parts.join(QStringLiteral(", "));
}
