#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// Every outside service the program talks to; each has one configurable base address.
enum class Service {
    SinaQuotes,
    SinaPages,
    NeteaseMoneyFeed,
    NeteaseMarketData,
    TencentMinuteData,
    TencentSmartstock,
    TencentReports,
    TencentFinancePages,
    GzvipLevel2,
    DdxData,
    DdxPool,
    Rank538538,
    EastmoneySuggest,
    Jqka10,
    Ifeng,
    Hexun,
    Hx591,
    LiveSohu,
    LiveSina,
    LiveCnfol,
    LiveEastmoney,
    LiveHexun,
    LiveJrj,
    AnalystBlog,
    TencentQuotes,
    Count
};

// Where the watch list's quotes may come from, each a service of its own.
enum class QuoteSource { Netease, Sina, Tencent };

// Settings of tarsel.ini. Loaded once at start-up; read-only afterwards, so any thread may read it.
class TarselConfig
{
public:
    TarselConfig(); // all defaults

    // Reads the ini file at path. A missing file means all defaults; a value that is not an
    // address keeps its default and prints one warning line on standard error.
    static TarselConfig load(const QString &iniPath);
    // tarsel.ini beside the executable when one is there (portable use), else in the XDG config folder.
    static QString defaultIniPath();
    // XDG data folder for User.db, cookies.txt and crash reports (created, owner-only).
    static QString dataDir();

    // The process-wide configuration used by the fetch helpers and SiteUrl.
    static const TarselConfig &current();
    static void install(const TarselConfig &config);

    QString ownServiceBase;  // scheme and host followed by "/1/"; empty: none ([Web] OwnService=)
    bool homeIsSite = false; // [Web] Home=site: the public site's page instead of the start page
    QString publicSiteRoot;  // ends with "/"
    QByteArray databasePassword;
    QByteArray updatePublicKey; // base64 Ed25519 public key; empty refuses every update
    QString favouritesFolder;
    // [Paths] Firefox=, Chrome=, Chromium=: where each browser's bookmarks are read from instead of
    // the usual place; "off" reads none.
    QString firefoxBookmarks;
    QString chromeBookmarks;
    QString chromiumBookmarks;
    QString caFile;                 // extra trusted certificates (PEM); empty = the system's
    int receiveTimeoutSeconds = 15; // no byte for this long ends a fetch; tests shorten it
    int feedItemsKept = 1000;       // newest stored items kept per feed ([Feeds] KeepItems)
    int liveNewsCycleSeconds = 60;  // how often 网站直播 asks its sources ([Sources] LiveNewsSeconds)
    // Watch-list quote sources in the order they are tried ([Quotes] Sources).
    QList<QuoteSource> quoteSources{QuoteSource::Netease, QuoteSource::Sina, QuoteSource::Tencent};

    // Panel kinds' sources in the order tried ([Sources] MarketData=eastmoney,netease, ...): the
    // configured list, or the kind's default (living source first). Empty for an unknown kind.
    QStringList sourceOrder(const QString &kind) const;
    void setSourceOrder(const QString &kind, const QStringList &names);
    // Least time between two requests to one living service ([Sources] MinIntervalMs=, or
    // MinIntervalMs.<service>= for one); fallbackMs when neither is set.
    int minIntervalMs(const QString &service, int fallbackMs) const;
    void setMinIntervalMs(const QString &service, int ms); // empty service: every service

    QString serviceBase(Service s) const { return m_services[static_cast<size_t>(s)]; }
    void setServiceBase(Service s, const QString &base);
    // Whole header lines ("Name: value") sent with every request to the service ([Headers]).
    QStringList serviceHeaders(Service s) const { return m_headers[static_cast<size_t>(s)]; }
    void setServiceHeaders(Service s, const QStringList &lines);

    static const char *serviceKey(Service s);
    static QString defaultServiceBase(Service s);

private:
    std::array<QString, static_cast<size_t>(Service::Count)> m_services;
    std::array<QStringList, static_cast<size_t>(Service::Count)> m_headers;
    QHash<QString, QStringList> m_sourceOrders; // only kinds set in tarsel.ini
    QHash<QString, int> m_minIntervals;         // "" = every service
};

// Panel kinds with a source list, and their sources in the default order (living source first).
struct SourceKindDefault {
    const char *kind;           // [Sources] key
    const char *sources;        // comma-separated, lower case
    const char *more = nullptr; // further names a user may list, not asked by default
};
const QList<SourceKindDefault> &SourceKindDefaults();
QStringList DefaultSourceOrder(const QString &kind);
// Every name the kind accepts in [Sources]: its default order, then the further ones.
QStringList KnownSourceNames(const QString &kind);

const char *QuoteSourceKey(QuoteSource source); // "netease", "sina", "tencent"
Service QuoteSourceService(QuoteSource source);

// True when [Web] OwnService names a service; its panes show what is missing otherwise.
bool HasOwnService();
// Address of a page of the own web service: the base followed by the page (which may hold a query);
// empty when no own service is set.
QString SiteUrl(const QString &page = QString());
// Address on an outside service: its base followed by path (which starts with "/").
QString ServiceUrl(Service s, const QString &path);
