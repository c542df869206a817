/*
 * Turns directory text into "code=name" lines and keeps them in a StockDirectory guarded by one
 * shared mutex. Clear, Replace and Append take the mutex exclusively; NameOf, CodeOf, Lines, Count
 * and Suggest take it shared. ParseStockDirectory reads the script form and
 * DirectoryLinesOfQuoteList builds lines from quote-list rows, and either result can go to Replace
 * or Append. Each appended line is kept as it stands, indexed both ways by upper-cased code and
 * name, and turned into an Entry for Suggest when it has a long enough code and a name. StockNames
 * hands out one function-local static directory.
 */
#include "stock_directory.h"

#include "pinyin_initials.h"

#include <QRegularExpression>

#include <utility>

#include <mutex>

QStringList ParseStockDirectory(const QString &script)
{
    // The lazy .+? stops at the first "] after each [", and the dot also crosses line breaks. So
    // ["SH600000","浦发银行"] yields SH600000=浦发银行.
    static const QRegularExpression pattern(QStringLiteral(R"re(\["(.+?)"\])re"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QStringList lines;
    QRegularExpressionMatchIterator it = pattern.globalMatch(script);
    while (it.hasNext()) {
        // The whole match without its first [" and its first "], the first "," becoming "=".
        QString line = it.next().captured(0);
        line.remove(line.indexOf(QLatin1String("[\"")), 2);
        line.remove(line.indexOf(QLatin1String("\"]")), 2);
        // Only the first "," is replaced. A match without one stays without "=", and AppendLocked
        // then lists it but indexes nothing.
        const qsizetype comma = line.indexOf(QLatin1String("\",\""));
        if (comma >= 0)
            line.replace(comma, 3, QLatin1String("="));
        lines.append(line);
    }
    return lines;
}

// Example rows: ["600000","1","浦发银行"] gives SH600000=浦发银行, and ["430047","0",name] gives
// BJ430047=name. Elements after the third are ignored.
QStringList DirectoryLinesOfQuoteList(const QList<QStringList> &rows)
{
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows) {
        if (row.size() < 3)
            continue;
        const QString code = row.at(0).trimmed();
        const QString name = row.at(2).trimmed();
        if (name.isEmpty() || !sixDigits.match(code).hasMatch())
            continue;
        QString market;
        // The market element is compared as it stands, not trimmed like the code and the name.
        if (row.at(1) == QLatin1String("1"))
            market = QStringLiteral("SH");
        else if (row.at(1) == QLatin1String("0"))
            market = code.startsWith(QLatin1Char('4')) || code.startsWith(QLatin1Char('8')) ||
                             code.startsWith(QLatin1String("92"))
                         ? QStringLiteral("BJ")
                         : QStringLiteral("SZ");
        else
            continue; // another market: not an A share
        lines.append(QString(market + code + QLatin1Char('=') + name));
    }
    return lines;
}

namespace
{

// Upper-casing makes lookups ignore the case of Latin letters. Chinese text is unchanged by it.
QString keyOf(const QString &text)
{
    return text.toUpper();
}

QString searchInitials(const QString &name)
{
    // Words of stock names whose characters the plain table reads otherwise (行 háng, not xíng),
    // as quote software abbreviates them: 浦发银行 is PFYH.
    static const std::pair<QString, QString> kWords[] = {{QStringLiteral("银行"), QStringLiteral("YH")},
                                                         {QStringLiteral("重庆"), QStringLiteral("CQ")}};
    // The words are replaced before PinyinInitials runs, so their letters pass through as they
    // are.
    QString text = name;
    for (const auto &[word, letters] : kWords)
        text.replace(word, letters);
    QString initials = PinyinInitials(text).toUpper();
    // Keeps only digits and A–Z, so punctuation such as the "*" of "*ST" never has to be typed.
    initials.removeIf([](QChar c) { return !(c.isDigit() || (c >= u'A' && c <= u'Z')); });
    return initials;
}

} // namespace

// All four containers are cleared under one exclusive lock, so no reader sees lines without their
// indexes.
void StockDirectory::Clear()
{
    std::unique_lock lock(m_lock);
    m_lines.clear();
    m_entries.clear();
    m_nameByCode.clear();
    m_codeByName.clear();
}

void StockDirectory::Replace(const QStringList &lines)
{
    // Built aside, so readers wait only for the swap.
    StockDirectory fresh;
    // fresh is filled under its own lock, not m_lock. Because it is declared before the lock, it
    // is destroyed after the lock is released, taking the old contents with it outside the lock.
    fresh.Append(lines);
    std::unique_lock lock(m_lock);
    m_lines.swap(fresh.m_lines);
    m_entries.swap(fresh.m_entries);
    m_nameByCode.swap(fresh.m_nameByCode);
    m_codeByName.swap(fresh.m_codeByName);
}

void StockDirectory::Append(const QString &line)
{
    std::unique_lock lock(m_lock);
    AppendLocked(line);
}

void StockDirectory::Append(const QStringList &lines)
{
    std::unique_lock lock(m_lock);
    // Each container is reserved for the worst case, one entry per line. The whole batch runs
    // under one lock, so readers wait until it is done.
    m_lines.reserve(m_lines.size() + lines.size());
    m_entries.reserve(m_entries.size() + lines.size());
    m_nameByCode.reserve(m_nameByCode.size() + lines.size());
    m_codeByName.reserve(m_codeByName.size() + lines.size());
    for (const QString &line : lines)
        AppendLocked(line);
}

// The caller must hold m_lock exclusively. The line is split at its first "=". A line without "="
// still counts in Lines and Count but is not indexed. Suggest gets an Entry only for a code of at
// least six characters and a non-empty name, taking the code's last six characters: "SH600000"
// gives "600000".
void StockDirectory::AppendLocked(const QString &line)
{
    m_lines.append(line);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return;
    const QString code = line.left(eq);
    const QString name = line.mid(eq + 1);
    // The first line wins: later duplicates only stay in the list.
    const QString codeKey = keyOf(code);
    if (!m_nameByCode.contains(codeKey))
        m_nameByCode.insert(codeKey, name);
    const QString nameKey = keyOf(name);
    if (!m_codeByName.contains(nameKey))
        m_codeByName.insert(nameKey, code);
    // The Part's script writes "SH600000"; a code box takes the six digits.
    if (code.size() >= 6 && !name.isEmpty())
        m_entries.append({code.right(6), name, searchInitials(name)});
}

QString StockDirectory::NameOf(const QString &code) const
{
    std::shared_lock lock(m_lock);
    // A missing key gives QHash's default, an empty QString.
    return m_nameByCode.value(keyOf(code));
}

QString StockDirectory::CodeOf(const QString &name) const
{
    std::shared_lock lock(m_lock);
    return m_codeByName.value(keyOf(name));
}

QStringList StockDirectory::Lines() const
{
    std::shared_lock lock(m_lock);
    return m_lines;
}

int StockDirectory::Count() const
{
    std::shared_lock lock(m_lock);
    return int(m_lines.size());
}

QStringList StockDirectory::Suggest(const QString &typed, int max) const
{
    QStringList found;
    const QString text = typed.trimmed();
    // Empty or blank text, or a max of zero or less, gives no suggestions without taking the lock.
    if (text.isEmpty() || max <= 0)
        return found;
    const QString upper = text.toUpper();
    std::shared_lock lock(m_lock);
    for (const Entry &e : m_entries) {
        // The code prefix is compared as typed, the name case-insensitively, and the initials in
        // upper case. For example, "pf" becomes "PF" and matches the initials PFYH.
        if (e.code.startsWith(text) || e.name.contains(text, Qt::CaseInsensitive) ||
            e.initials.startsWith(upper)) {
            found.append(QString(e.code + QLatin1Char(' ') + e.name));
            if (found.size() >= max)
                break;
        }
    }
    return found;
}

StockDirectory &StockNames()
{
    // A function-local static, initialised once even when first called from several threads.
    static StockDirectory directory;
    return directory;
}
