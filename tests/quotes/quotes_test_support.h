#pragma once

#include "config.h"
#include "fixture_server.h"
#include "messages.h"
#include "quote_code.h"
#include "quote_row.h"
#include "records.h"
#include "text_codec.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quotes_test
{

// A fixture file's bytes, as the service sends them. A missing fixture ends the test run: read as
// an empty body it would turn a test into one that checks "no rows" against nothing.
inline QByteArray fixtureBytes(const QString &relativePath)
{
    QFile f(QStringLiteral(TARSEL_FIXTURES_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(f.fileName()));
    return f.readAll();
}

// A fixture file as the fetch helper hands it over (UTF-8 or GBK decoded).
inline QString fixtureText(const QString &relativePath)
{
    return DecodeReplyBody(fixtureBytes(relativePath));
}

inline FixtureReply fixtureReply(const QString &relativePath)
{
    return FixtureReply{.body = fixtureBytes(relativePath)};
}

// Points the quote services at the fixture server.
inline void useServer(const FixtureServer &srv)
{
    TarselConfig c;
    for (Service s : {Service::SinaQuotes, Service::SinaPages, Service::NeteaseMoneyFeed, Service::DdxData,
                      Service::EastmoneySuggest, Service::TencentQuotes})
        c.setServiceBase(s, srv.baseUrl());
    TarselConfig::install(c);
}

inline QStringList targetsOf(const FixtureServer &srv)
{
    QStringList targets;
    for (const RecordedRequest &r : srv.requests())
        targets << QString::fromUtf8(r.target);
    return targets;
}

// Rows as "code|name|price|percent" with two decimals, so that a mismatch shows every field.
inline QStringList showRows(const QList<QuoteRow> &rows)
{
    QStringList out;
    for (const QuoteRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.code, r.name, QString::number(r.price, 'f', 2), QString::number(r.percent, 'f', 2));
    return out;
}

// Collects the quotes posted to it, as "code|name|price|percent".
class QuoteSink : public QObject
{
public:
    QStringList rows;

    // The rows of watched stocks: a futures row has its code as its name.
    QStringList stockRows() const
    {
        QStringList out;
        for (const QString &row : rows) {
            const QStringList f = row.split(QLatin1Char('|'));
            if (f.value(0) != f.value(1))
                out << row;
        }
        return out;
    }

protected:
    bool event(QEvent *e) override
    {
        if (int(e->type()) != WM_STOCK_QUOTES)
            return QObject::event(e);
        if (const auto *q = static_cast<TMessageEvent *>(e)->Record<TStockQuote>())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(q->Code, q->Name, FormatFixed2(q->Price), FormatFixed2(q->Percent));
        return true;
    }
};

constexpr const char *kFuturesTarget = "/rn=11111&list=hf_CL,hf_GC,hf_CAD";

} // namespace quotes_test
