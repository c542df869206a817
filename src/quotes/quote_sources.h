#pragma once

#include "config.h"
#include "quote_row.h"
#include "source_chooser.h"

#include <QList>
#include <QStringList>

// The address of one source's request for the stocks of a watch list (all its codes, the three
// futures rows first).
QString QuoteSourceAddress(QuoteSource source, const QStringList &watchCodes);
// One source's reply read into rows for the stocks of that watch list.
QuoteStep ParseQuoteSource(QuoteSource source, const QString &body, const QStringList &watchCodes);

// Which source the watch list asks: the panel kinds' chooser over [Quotes] Sources, each once a
// cycle. A source that answers is kept for the run (the quote sources are not remembered).
class QuoteSourceChooser
{
public:
    explicit QuoteSourceChooser(const QList<QuoteSource> &sources);

    QList<QuoteSource> CycleOrder() const;
    void Answered(QuoteSource source);
    QuoteSource Current() const;

private:
    SourceChooser m_chooser;
};
