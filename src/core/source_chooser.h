#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

// Which source a panel kind asks: the one that answered last first, then the others in their
// configured order after it (wrapping), each once a request. With a kind, the source that answered
// is kept in the store, so the next start asks it first again. Any thread.
class SourceChooser
{
public:
    // kind "" keeps nothing across restarts. An empty list asks nothing.
    explicit SourceChooser(QStringList sources, QString kind = QString());
    // The kind's sources from [Sources] (or its default order), remembered across restarts.
    static SourceChooser ForKind(const QString &kind);

    SourceChooser(const SourceChooser &other);
    SourceChooser &operator=(const SourceChooser &other) = delete;

    QStringList Sources() const { return m_sources; }
    QStringList CycleOrder() const;
    QString Current() const;
    void Answered(const QString &source);

private:
    QStringList m_sources;
    QString m_kind;
    mutable std::mutex m_mutex;
    qsizetype m_current = 0;
};

// The source that last answered for a kind, as the store keeps it; "" when none is kept.
QString RecalledSource(const QString &kind);
void RememberSource(const QString &kind, const QString &source);

// One source that did not answer a request, and why ("HTTP 403", "拒绝连接", "报表已下线").
struct SourceFailure {
    QString source;
    QString why;
};

// How asking one source went: it answered (rows or none), or it failed.
struct SourceAnswer {
    bool answered = false;
    QString why; // when it failed
};

// Asks the chooser's sources in its order until one answers; that one is remembered. failures
// gets every source that failed on the way; when all failed, the result is false.
bool AskSources(SourceChooser &chooser, const std::function<SourceAnswer(const QString &source)> &ask,
                QList<SourceFailure> *failures);

// "数据源无响应: eastmoney (HTTP 403), netease (拒绝连接)"
QString SourceFailuresText(const QList<SourceFailure> &failures);
