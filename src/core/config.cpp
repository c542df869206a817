/*
 * Holds the program's settings: built-in defaults for every service address, header, quote source
 * and per-kind source order, which load overrides from an INI file. Each bad INI value is reported
 * on stderr and its default kept, so load never fails. The order of kServices must match the
 * Service enum, because m_services and m_headers are indexed by it. current lazily creates a
 * default config until install replaces it, and the URL helpers read whichever config is
 * installed.
 */
#include "config.h"

#include "fetch_target.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <utility>

namespace
{

// Default base address and INI key of one service; the key names both its [Services] and its
// [Headers] entry.
struct ServiceDefault {
    const char *key;
    const char *address;
};

// Indexed by Service.
constexpr ServiceDefault kServices[] = {
    {"SinaQuotes", "http://hq.sinajs.cn"},
    {"SinaPages", "http://finance.sina.com.cn"},
    {"NeteaseMoneyFeed", "http://api.money.126.net"},
    {"NeteaseMarketData", "http://quotes.money.163.com"},
    {"TencentMinuteData", "http://data.gtimg.cn"},
    {"TencentSmartstock", "http://smartstock.gtimg.cn"},
    {"TencentReports", "http://stock.finance.qq.com"},
    {"TencentFinancePages", "http://finance.qq.com"},
    {"GzvipLevel2", "http://www.gzvip.com"},
    {"DdxData", "http://ddx.gubit.cn"},
    {"DdxPool", "http://pool.gubit.cn"},
    {"Rank538538", "http://www.538538.com"},
    {"EastmoneySuggest", "http://suggest.eastmoney.com"},
    {"Jqka10", "http://data.10jqka.com.cn"},
    {"Ifeng", "http://app.finance.ifeng.com"},
    {"Hexun", "http://stockdata.stock.hexun.com"},
    {"Hx591", "http://tools.591hx.com"},
    {"LiveSohu", "http://stock.sohu.com"},
    {"LiveSina", "http://roll.finance.sina.com.cn"},
    {"LiveCnfol", "http://sc.stock.cnfol.com"},
    {"LiveEastmoney", "http://stock.eastmoney.com"},
    {"LiveHexun", "http://stock.hexun.com"},
    {"LiveJrj", "http://stock.jrj.com.cn"},
    {"AnalystBlog", "http://blog.sina.com.cn"},
    {"TencentQuotes", "http://qt.gtimg.cn"},
};
// Each Service value indexes this table, so a new service needs a row here in enum order.
static_assert(std::size(kServices) == static_cast<size_t>(Service::Count));

// Sina's quote server refuses requests that do not name one of its own pages.
constexpr const char *kSinaQuotesReferer = "Referer: https://finance.sina.com.cn/";

// Ties each quote source to its name in [Quotes] Sources and to the service whose base address it
// uses.
constexpr struct {
    QuoteSource source;
    const char *key;
    Service service;
} kQuoteSources[] = {
    {QuoteSource::Netease, "netease", Service::NeteaseMoneyFeed},
    {QuoteSource::Sina, "sina", Service::SinaQuotes},
    {QuoteSource::Tencent, "tencent", Service::TencentQuotes},
};

// A Part's source is named after its service in lower case; "eastmoney" is the living source.
const QList<SourceKindDefault> kSourceKinds = {
    {"MarketData", "eastmoney,netease"},
    {"Seats", "eastmoney,ifeng"},
    {"Margin", "eastmoney,10jqka"},
    {"Rankings", "eastmoney,hexun"},
    {"Branch", "eastmoney,10jqka"},
    {"Directory", "eastmoney,ddx"},
    // 网站直播 reads every listed source each cycle; the six list pages stay selectable by name.
    {"LiveNews", "eastmoney724,sina724,cls", "sohu,sina,cnfol,eastmoney,hexun,jrj"},
    // Both living; the second keeps far fewer bars, so it only fills in.
    {"Kline", "eastmoney,tencent"},
    // The money-flow panels: the TarselK charts and the 资金 tab.
    {"IndexMinute", "tencent,eastmoney,gtimg"},
    {"Bbd", "eastmoney,gzvip"},
    {"BbdHistory", "eastmoney,gzvip"},
    {"DdxRank", "eastmoney,gubit"},
    {"DdxSector", "eastmoney,538538"},
    {"DdxIntraday", "eastmoney,gubit"},
    {"DdxHistory", "eastmoney,gubit"},
    {"DdxCard", "eastmoney,gubit"},
    // 报告: Eastmoney's report list, then the Part's report service.
    {"Reports", "eastmoney,tencentreports"},
    // 选股: the screens worked out from the market snapshot and the seats, then smartstock's.
    {"Screens", "eastmoney,tencent"},
};

// Default public site root; load keeps it when Web/PublicSite is absent or not an address.
constexpr const char *kPublicSiteRoot = "http://www.tarsel.net/";
constexpr const char *kDatabasePassword = "tsl";

bool isAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString withoutTrailingSlash(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

// Adds at most one slash; a value already ending in a slash is returned unchanged.
QString withTrailingSlash(const QString &s)
{
    return s.endsWith(QLatin1Char('/')) ? s : s + QLatin1Char('/');
}

// Reads one address; a bad value keeps the default and says so in one line.
QString readAddress(QSettings &ini, const QString &key, const QString &fallback)
{
    // An absent key is not an error: only a value that is present but fails isAddress prints a
    // warning.
    if (!ini.contains(key))
        return fallback;
    const QString value = ini.value(key).toString().trimmed();
    if (isAddress(value))
        return value;
    std::fprintf(stderr, "tarsel: %s in %s is not an address (\"%s\"); using %s\n", qPrintable(key),
                 qPrintable(ini.fileName()), qPrintable(value), qPrintable(fallback));
    return fallback;
}

// An ini value as one text: QSettings splits unquoted values at commas, which header values keep.
QString wholeValue(QSettings &ini, const QString &key)
{
    const QVariant v = ini.value(key);
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
}

// Header lines of one [Headers] value: lines separated by a line break or by the two characters
// "\n". A line without "Name:" is dropped with a warning (it could not replace anything).
QStringList readHeaderLines(QSettings &ini, const QString &key)
{
    const QString text = wholeValue(ini, key);
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    QStringList lines;
    // Splits at a real line break (with an optional carriage return) or at the two-character
    // escape, so "A: 1\nB: 2" gives two lines.
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\\r?\\n|\\\\n")))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // The colon must come after position 0, so a line such as ": x", which has no name, is
        // dropped.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // The name before the colon may hold only HTTP token characters, so "X Y: 1" is dropped.
        static const QRegularExpression token(QStringLiteral("^[!#$%&'*+.^_`|~0-9A-Za-z-]+$"));
        // A control character anywhere in the line refuses it too, so no carriage return or NUL
        // reaches a request header.
        if (colon <= 0 || !token.match(line.left(colon)).hasMatch() || line.contains(control)) {
            std::fprintf(stderr, "tarsel: %s in %s is not a header line (\"%s\"); dropped\n", qPrintable(key),
                         qPrintable(ini.fileName()), qPrintable(line));
            continue;
        }
        lines.append(line);
    }
    return lines;
}

// [Quotes] Sources: known names in the order given; unknown ones are dropped with a warning, and a
// list with none left keeps the default.
QList<QuoteSource> readQuoteSources(QSettings &ini, const QList<QuoteSource> &fallback)
{
    const QString key = QStringLiteral("Quotes/Sources");
    if (!ini.contains(key))
        return fallback;
    QList<QuoteSource> sources;
    // Names are trimmed and compared in lower case; a repeat is kept once at its first place, e.g.
    // "Sina, tencent, sina" gives sina then tencent.
    for (const QString &raw : wholeValue(ini, key).split(QLatin1Char(','))) {
        const QString name = raw.trimmed().toLower();
        bool known = false;
        for (const auto &q : kQuoteSources) {
            if (name == QLatin1String(q.key)) {
                known = true;
                if (!sources.contains(q.source))
                    sources.append(q.source);
            }
        }
        // Empty pieces, such as those left by a trailing comma, are skipped without a warning.
        if (!known && !name.isEmpty())
            std::fprintf(stderr, "tarsel: unknown quote source \"%s\" in %s; ignored\n", qPrintable(name),
                         qPrintable(ini.fileName()));
    }
    // When every name is unknown or the value is blank, the fallback is used, so the result is
    // empty only if the fallback is.
    return sources.isEmpty() ? fallback : sources;
}

// Trimmed, lower-cased, non-empty names without repeats, in first-seen order; "A, b,,a" gives "a"
// and "b".
QStringList splitNames(const QString &text)
{
    QStringList names;
    for (const QString &raw : text.split(QLatin1Char(','))) {
        const QString name = raw.trimmed().toLower();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

// [Sources]: per kind, the known names in the order given (an unknown name is dropped with one
// warning; nothing left means the default), and the spacing of requests per living service.
void readSources(QSettings &ini, TarselConfig &c)
{
    // Only the key names are taken inside the group, which is closed again because each lookup
    // below uses the full "Sources/" key.
    ini.beginGroup(QStringLiteral("Sources"));
    const QStringList keys = ini.childKeys();
    ini.endGroup();
    for (const QString &key : keys) {
        const QString full = QStringLiteral("Sources/") + key;
        // A bare MinIntervalMs sets the interval for all services and "MinIntervalMs.name" for
        // one; section(1) gives "" for the bare key and "name" otherwise.
        if (key == QLatin1String("MinIntervalMs") || key.startsWith(QLatin1String("MinIntervalMs."))) {
            bool ok = false;
            const int ms = wholeValue(ini, full).trimmed().toInt(&ok);
            // Zero is accepted; a negative or non-numeric value is skipped and any earlier setting
            // stays.
            if (!ok || ms < 0) {
                std::fprintf(stderr, "tarsel: %s in %s is not a number of milliseconds; ignored\n",
                             qPrintable(full), qPrintable(ini.fileName()));
                continue;
            }
            c.setMinIntervalMs(key.section(QLatin1Char('.'), 1), ms); // "" for every service
            continue;
        }
        if (key == QLatin1String("LiveNewsSeconds")) {
            bool ok = false;
            const int seconds = wholeValue(ini, full).trimmed().toInt(&ok);
            // A cycle under 10 seconds is refused, and liveNewsCycleSeconds keeps its current
            // value.
            if (!ok || seconds < 10) {
                std::fprintf(stderr, "tarsel: %s in %s is not a number of seconds from 10 up; ignored\n",
                             qPrintable(full), qPrintable(ini.fileName()));
                continue;
            }
            c.liveNewsCycleSeconds = seconds;
            continue;
        }
        // A key counts as a source kind only when kSourceKinds lists it; its known names include
        // that kind's extra selectable ones.
        const QStringList known = KnownSourceNames(key);
        if (known.isEmpty()) {
            std::fprintf(stderr, "tarsel: unknown key %s in %s; ignored\n", qPrintable(full),
                         qPrintable(ini.fileName()));
            continue;
        }
        QStringList names;
        QStringList unknown;
        // Every name goes either to names or to unknown, and the unknown ones are reported
        // together in a single warning.
        for (const QString &name : splitNames(wholeValue(ini, full)))
            (known.contains(name) ? names : unknown).append(name);
        if (!unknown.isEmpty())
            std::fprintf(stderr, "tarsel: unknown source %s for %s in %s; ignored\n",
                         qPrintable(unknown.join(QLatin1Char(','))), qPrintable(key),
                         qPrintable(ini.fileName()));
        // When no known name remains, nothing is stored and sourceOrder falls back to the kind's
        // default.
        if (!names.isEmpty())
            c.setSourceOrder(key, names);
    }
}

// A function-local static created on first use; it holds the config that current returns and
// install replaces.
std::unique_ptr<TarselConfig> &currentSlot()
{
    static std::unique_ptr<TarselConfig> slot;
    return slot;
}

} // namespace

// Every service starts with its table address; SinaQuotes is the only one given a default header,
// the Referer line.
TarselConfig::TarselConfig()
    : publicSiteRoot(QString::fromLatin1(kPublicSiteRoot)), databasePassword(kDatabasePassword),
      favouritesFolder(QDir::homePath() + QStringLiteral("/Favorites"))
{
    for (size_t i = 0; i < m_services.size(); ++i)
        m_services[i] = QString::fromLatin1(kServices[i].address);
    m_headers[static_cast<size_t>(Service::SinaQuotes)] = {QString::fromLatin1(kSinaQuotesReferer)};
}

void TarselConfig::setServiceHeaders(Service s, const QStringList &lines)
{
    m_headers[static_cast<size_t>(s)] = lines;
}

// Trailing slashes are trimmed as in load, so bases set in code and bases read from the INI end
// alike.
void TarselConfig::setServiceBase(Service s, const QString &base)
{
    m_services[static_cast<size_t>(s)] = withoutTrailingSlash(base);
}

QStringList TarselConfig::sourceOrder(const QString &kind) const
{
    const auto it = m_sourceOrders.constFind(kind);
    // A kind with no stored order uses its built-in default; a kind unknown to the table yields an
    // empty list.
    return it != m_sourceOrders.cend() ? *it : DefaultSourceOrder(kind);
}

void TarselConfig::setSourceOrder(const QString &kind, const QStringList &names)
{
    m_sourceOrders.insert(kind, names);
}

// The service's own value wins, then the "" entry set by a bare MinIntervalMs, then fallbackMs;
// with only MinIntervalMs=200 set, every service gets 200.
int TarselConfig::minIntervalMs(const QString &service, int fallbackMs) const
{
    if (const auto it = m_minIntervals.constFind(service); it != m_minIntervals.cend())
        return *it;
    return m_minIntervals.value(QString(), fallbackMs);
}

void TarselConfig::setMinIntervalMs(const QString &service, int ms)
{
    m_minIntervals.insert(service, ms);
}

const QList<SourceKindDefault> &SourceKindDefaults()
{
    return kSourceKinds;
}

// Only the first list is parsed: a kind's extra names can be selected but are never part of its
// default order.
QStringList DefaultSourceOrder(const QString &kind)
{
    for (const SourceKindDefault &k : kSourceKinds)
        if (kind == QLatin1String(k.kind))
            return splitNames(QString::fromLatin1(k.sources));
    return {};
}

// The default list followed by the extra list; for LiveNews that is eastmoney724, sina724 and cls,
// then the six page names.
QStringList KnownSourceNames(const QString &kind)
{
    for (const SourceKindDefault &k : kSourceKinds)
        if (kind == QLatin1String(k.kind))
            return splitNames(QString::fromLatin1(k.sources)) +
                   (k.more ? splitNames(QString::fromLatin1(k.more)) : QStringList());
    return {};
}

// Both lookups index kServices directly, so s must be below Service::Count.
const char *TarselConfig::serviceKey(Service s)
{
    return kServices[static_cast<size_t>(s)].key;
}

QString TarselConfig::defaultServiceBase(Service s)
{
    return QString::fromLatin1(kServices[static_cast<size_t>(s)].address);
}

// With no file at iniPath, the built-in defaults are returned unchanged.
TarselConfig TarselConfig::load(const QString &iniPath)
{
    TarselConfig c;
    if (!QFileInfo::exists(iniPath))
        return c;
    QSettings ini(iniPath, QSettings::IniFormat);
    // Empty (the default) means no own service: its panes say so instead of loading nothing.
    const QString ownKey = QStringLiteral("Web/OwnService");
    // A blank value is skipped without the not-an-address warning; an invalid value also leaves
    // the base empty, because its fallback is empty.
    if (ini.contains(ownKey) && !ini.value(ownKey).toString().trimmed().isEmpty()) {
        const QString own = readAddress(ini, ownKey, QString());
        // The own base gets a trailing slash, so SiteUrl can append a page name directly.
        c.ownServiceBase = own.isEmpty() ? QString() : withTrailingSlash(own);
    }
    // Only "site" sets homeIsSite; "local" and an absent value keep the default, and anything else
    // warns.
    const QString home = ini.value(QStringLiteral("Web/Home")).toString().trimmed().toLower();
    if (home == QLatin1String("site"))
        c.homeIsSite = true;
    else if (!home.isEmpty() && home != QLatin1String("local"))
        std::fprintf(stderr, "tarsel: Web/Home in %s is neither local nor site (\"%s\"); using local\n",
                     qPrintable(ini.fileName()), qPrintable(home));
    // The site root always ends in a slash, as WebUpdateInputs expects of publicSiteRoot.
    c.publicSiteRoot =
        withTrailingSlash(readAddress(ini, QStringLiteral("Web/PublicSite"), c.publicSiteRoot));
    for (size_t i = 0; i < c.m_services.size(); ++i) {
        const QString key = QStringLiteral("Services/") + QLatin1String(kServices[i].key);
        // Each service reads its own key, e.g. Services/SinaQuotes, and falls back to the address
        // already held in m_services.
        c.m_services[i] = withoutTrailingSlash(readAddress(ini, key, c.m_services[i]));
        const QString headerKey = QStringLiteral("Headers/") + QLatin1String(kServices[i].key);
        // A present key replaces the default lines entirely, the built-in Referer line included.
        if (ini.contains(headerKey)) // an empty value means no headers at all
            c.m_headers[i] = readHeaderLines(ini, headerKey);
    }
    c.quoteSources = readQuoteSources(ini, c.quoteSources);
    readSources(ini, c);
    // A present key replaces the default password, even when its value is empty.
    if (ini.contains(QStringLiteral("Database/Password")))
        c.databasePassword = ini.value(QStringLiteral("Database/Password")).toString().toUtf8();
    // No default key exists: an absent or blank value leaves updatePublicKey empty, which makes
    // the update refuse every file.
    c.updatePublicKey = ini.value(QStringLiteral("Update/PublicKey")).toString().trimmed().toLatin1();
    const QString fav = ini.value(QStringLiteral("Paths/Favorites")).toString().trimmed();
    // A leading "~/" is expanded to the home folder; mid(1) keeps the slash, so "~/Fav" becomes
    // the home path followed by "/Fav".
    if (!fav.isEmpty())
        c.favouritesFolder = fav.startsWith(QLatin1String("~/")) ? QDir::homePath() + fav.mid(1) : fav;
    // Unlike Favorites, these paths have no default: an absent key leaves the path empty, and "~/"
    // is expanded the same way.
    for (auto [key, into] :
         {std::pair{"Paths/Firefox", &c.firefoxBookmarks}, std::pair{"Paths/Chrome", &c.chromeBookmarks},
          std::pair{"Paths/Chromium", &c.chromiumBookmarks}}) {
        const QString value = ini.value(QLatin1String(key)).toString().trimmed();
        *into = value.startsWith(QLatin1String("~/")) ? QDir::homePath() + value.mid(1) : value;
    }
    c.caFile = ini.value(QStringLiteral("Network/CaFile")).toString().trimmed();
    // Only a whole number from 1 up replaces feedItemsKept; anything else warns and keeps the
    // current value.
    if (ini.contains(QStringLiteral("Feeds/KeepItems"))) {
        bool ok = false;
        const int kept = ini.value(QStringLiteral("Feeds/KeepItems")).toString().trimmed().toInt(&ok);
        if (ok && kept >= 1)
            c.feedItemsKept = kept;
        else
            std::fprintf(stderr, "tarsel: Feeds/KeepItems in %s is not a positive whole number; using %d\n",
                         qPrintable(ini.fileName()), c.feedItemsKept);
    }
    return c;
}

QString TarselConfig::defaultIniPath()
{
    // The file beside the executable wins, but only when an application object exists, because
    // applicationDirPath relies on it.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/tarsel.ini");
    if (QCoreApplication::instance() && QFileInfo::exists(beside))
        return beside;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarsel/tarsel.ini");
}

QString TarselConfig::dataDir()
{
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tarsel");
    // Access is set to owner-only on each call, but only when mkpath succeeds; the path is
    // returned either way.
    if (QDir().mkpath(dir))
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

const TarselConfig &TarselConfig::current()
{
    auto &slot = currentSlot();
    // Until install runs, a config built from defaults is created once and reused.
    if (!slot)
        slot = std::make_unique<TarselConfig>();
    return *slot;
}

void TarselConfig::install(const TarselConfig &config)
{
    // Replaces the held config with a copy and destroys the previous one, so references returned
    // earlier by current must not be kept across install.
    currentSlot() = std::make_unique<TarselConfig>(config);
}

bool HasOwnService()
{
    // True only after a config holding a non-blank, valid Web/OwnService has been installed.
    return !TarselConfig::current().ownServiceBase.isEmpty();
}

QString SiteUrl(const QString &page)
{
    // Without a service there is no address: a page alone would be taken for a host name.
    const QString &base = TarselConfig::current().ownServiceBase;
    return base.isEmpty() ? QString() : base + page;
}

QString ServiceUrl(Service s, const QString &path)
{
    QString address = TarselConfig::current().serviceBase(s) + path;
    // Several services may share one base (a local fixture server); the fetch then still knows which.
    RememberServiceAddress(s, address);
    return address;
}

// A source that is not listed in kQuoteSources gives an empty key.
const char *QuoteSourceKey(QuoteSource source)
{
    for (const auto &q : kQuoteSources)
        if (q.source == source)
            return q.key;
    return "";
}

Service QuoteSourceService(QuoteSource source)
{
    for (const auto &q : kQuoteSources)
        if (q.source == source)
            return q.service;
    // A source that is not listed falls back to the service of the table's first row.
    return Service::NeteaseMoneyFeed;
}
