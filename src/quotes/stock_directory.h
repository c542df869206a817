#pragma once

#include <QHash>
#include <QStringList>

#include <shared_mutex>

// Lines of the stock-code directory script: every ["…"] match becomes code "=" name, elements after
// the second kept in the name as they stand (a three-element match keeps its quotes).
QStringList ParseStockDirectory(const QString &script);

// The stock-code directory: "code=name" lines in the source's order, with lookups both ways.
// Readers on any thread may look up while the loader is still appending; a lookup sees the lines
// appended so far. Codes and names compare without regard to case; the first line wins.
class StockDirectory
{
public:
    void Clear();
    // Puts lines in place of everything held, at once: a reader sees the old or the new lines.
    void Replace(const QStringList &lines);
    void Append(const QString &line);
    void Append(const QStringList &lines);

    // The name after "=" on the first line whose code equals code; empty when none.
    QString NameOf(const QString &code) const;
    // The code before "=" of the first line whose name equals name; empty when none.
    QString CodeOf(const QString &name) const;
    QStringList Lines() const;
    int Count() const;

private:
    void AppendLocked(const QString &line);

    mutable std::shared_mutex m_lock;
    QStringList m_lines;
    QHash<QString, QString> m_nameByCode;
    QHash<QString, QString> m_codeByName;
};

// The process-wide directory, filled at start-up by TStockCodeThread.
StockDirectory &StockNames();
