#pragma once

#include "config.h"
#include "quote_row.h"

#include <QList>
#include <QStringList>

// The address of one source's request for the stocks of a watch list (all its codes, the three
// futures rows first).
QString QuoteSourceAddress(QuoteSource source, const QStringList &watchCodes);
// One source's reply read into rows for the stocks of that watch list.
QuoteStep ParseQuoteSource(QuoteSource source, const QString &body, const QStringList &watchCodes);

// Which source the watch list asks: the one that answered last first, then the others in their
// configured order after it (wrapping), each once a cycle. A source that answers is kept.
class QuoteSourceChooser
{
public:
    explicit QuoteSourceChooser(QList<QuoteSource> sources);

    QList<QuoteSource> CycleOrder() const;
    void Answered(QuoteSource source);
    QuoteSource Current() const { return m_sources.at(m_current); }

private:
    QList<QuoteSource> m_sources;
    qsizetype m_current = 0;
};
