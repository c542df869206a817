#pragma once

#include <QHash>
#include <QStringList>

#include <shared_mutex>

// Lines of the stock-code directory script: every ["…"] match becomes code "=" name, elements after
// the second kept in the name as they stand (a three-element match keeps its quotes).
QStringList ParseStockDirectory(const QString &script);

// Directory lines ("SH600000=浦发银行") of the rows of Eastmoney's quote list, each [code, market,
// name]: market 1 is Shanghai; market 0 is Shenzhen, or Beijing for codes starting 4, 8 or 92.
// A row without a six-digit code or without a name is left out.
QStringList DirectoryLinesOfQuoteList(const QList<QStringList> &rows);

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

    // Up to max suggestions "600000 浦发银行" for a typed text, in the directory's order: lines
    // whose six-digit code starts with it, whose name holds it, or whose name's pinyin initials
    // start with it (letters in either case).
    QStringList Suggest(const QString &typed, int max) const;

private:
    void AppendLocked(const QString &line);

    // What a suggestion is matched against, one per line with a code and a name.
    struct Entry {
        QString code; // the six digits
        QString name;
        QString initials; // upper-case letters and digits only: "*ST" names match "st"
    };

    mutable std::shared_mutex m_lock;
    QStringList m_lines;
    QList<Entry> m_entries;
    QHash<QString, QString> m_nameByCode;
    QHash<QString, QString> m_codeByName;
};

// The process-wide directory, filled at start-up by TStockCodeThread.
StockDirectory &StockNames();
