#include "stock_directory.h"

#include <QRegularExpression>

#include <mutex>

QStringList ParseStockDirectory(const QString &script)
{
    static const QRegularExpression pattern(QStringLiteral(R"re(\["(.+?)"\])re"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QStringList lines;
    QRegularExpressionMatchIterator it = pattern.globalMatch(script);
    while (it.hasNext()) {
        // The whole match without its first [" and its first "], the first "," becoming "=".
        QString line = it.next().captured(0);
        line.remove(line.indexOf(QLatin1String("[\"")), 2);
        line.remove(line.indexOf(QLatin1String("\"]")), 2);
        const qsizetype comma = line.indexOf(QLatin1String("\",\""));
        if (comma >= 0)
            line.replace(comma, 3, QLatin1String("="));
        lines.append(line);
    }
    return lines;
}

namespace
{

QString keyOf(const QString &text)
{
    return text.toUpper();
}

} // namespace

void StockDirectory::Clear()
{
    std::unique_lock lock(m_lock);
    m_lines.clear();
    m_nameByCode.clear();
    m_codeByName.clear();
}

void StockDirectory::Replace(const QStringList &lines)
{
    // Built aside, so readers wait only for the swap.
    StockDirectory fresh;
    fresh.Append(lines);
    std::unique_lock lock(m_lock);
    m_lines.swap(fresh.m_lines);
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
    m_lines.reserve(m_lines.size() + lines.size());
    m_nameByCode.reserve(m_nameByCode.size() + lines.size());
    m_codeByName.reserve(m_codeByName.size() + lines.size());
    for (const QString &line : lines)
        AppendLocked(line);
}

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
}

QString StockDirectory::NameOf(const QString &code) const
{
    std::shared_lock lock(m_lock);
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

StockDirectory &StockNames()
{
    static StockDirectory directory;
    return directory;
}
