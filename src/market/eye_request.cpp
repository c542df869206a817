/*
 * Builds each screen's request address from the panel's drop-down choices: screens 1 to 9 append a
 * query to the smartstock service's address, while screen 10 asks the 591hx service by investor
 * name. Percent items such as "3%" become fractions and are sent with two decimals through
 * twoDecimals. A choice a screen needs that does not read as a number makes the address empty.
 * EyeScreenName gives the list's name for each screen number.
 */
#include "eye_request.h"

#include "config.h"
#include "decimal_text.h"

#include <QUrl>

namespace
{

// The fixed tails of the smartstock queries are sent as they stand.
const char *const kSmartstockPrefix = "/get.php?_page=1&";
// Sent as the JSONP callback name of screen 10's request.
const char *const kInvestorCallback = "jsonp1332753691953";

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

const QString &comboText(const EyeChoices &c, int combo)
{
    // Combos are numbered from 1 as on the panel, so combo 1 is combo[0]; std::array::at throws
    // for a number outside 1 to 10.
    return c.combo.at(size_t(combo - 1));
}

std::optional<double> plainNumber(const QString &item)
{
    return ReadDecimal(item);
}

} // namespace

QString EyeScreenName(int screen)
{
    // One name per screen, in screen order, so screen n is names[n - 1].
    static const char *const names[kEyeScreenCount] = {"活跃股",   "资金股",   "研报股",   "敢死队股",
                                                       "曙光初现", "空中加油", "超级短线", "蓄势待发",
                                                       "海底捞月", "牛散股"};
    if (screen < 1 || screen > kEyeScreenCount)
        return QString();
    return QString::fromUtf8(names[screen - 1]);
}

std::optional<double> EyePercentItem(const QString &item)
{
    if (item.isEmpty())
        return std::nullopt;
    // The last character is dropped as the percent sign whatever it is: "3%" gives 0.03 and
    // "12.5%" gives 0.125.
    const std::optional<double> v = plainNumber(item.left(item.size() - 1));
    if (!v)
        return std::nullopt;
    return *v / 100;
}

std::optional<double> EyeDeviationItem(const QString &item)
{
    if (item.isEmpty())
        return std::nullopt;
    // The first character is dropped as the sign: "-2" gives 0.02, which screen 9 sends after its
    // own minus.
    const std::optional<double> v = plainNumber(item.mid(1));
    if (!v)
        return std::nullopt;
    return *v / 100;
}

QString EyeScreenAddress(int screen, const EyeChoices &c)
{
    const QString prefix = ServiceUrl(Service::TencentSmartstock, QString::fromLatin1(kSmartstockPrefix));
    const auto percent = [&c](int combo) { return EyePercentItem(comboText(c, combo)); };
    switch (screen) {
    case 1: {
        // Combos 1 and 2 are percents and combo 3 a plain ratio; "3%", "2%" and "1.5" give
        // hs_hsl=0.03, hs_zf=0.02 and hs_lb=1.50.
        const auto hsl = percent(1), zf = percent(2), lb = plainNumber(comboText(c, 3));
        if (!hsl || !zf || !lb)
            return QString();
        return QStringLiteral("%1_func=filter&_pagesize=80&hs_hsl=%2&hs_zf=%3&hs_lb=%4&_default=0"
                              "&_du_r_t=0.15275661951855185")
            .arg(prefix, twoDecimals(*hsl), twoDecimals(*zf), twoDecimals(*lb));
    }
    case 2: {
        // Combos 4 and 5 are percents and combo 6 a plain ratio, each sent with two decimals.
        const auto zlzc5 = percent(4), zf3 = percent(5), zllb1 = plainNumber(comboText(c, 6));
        if (!zlzc5 || !zf3 || !zllb1)
            return QString();
        return QStringLiteral("%1_func=filter&_default=1&_pagesize=80&hs_zlzc5=%2&hs_zf3=,%3&hs_zllb1=%4"
                              "&_du_r_t=0.13434300923952513")
            .arg(prefix, twoDecimals(*zlzc5), twoDecimals(*zf3), twoDecimals(*zllb1));
    }
    case 3: {
        // Rating period 1 picks the one-day list, 2 the five-day list, and any other value the
        // 30-day list.
        const QString type = c.radio == 1   ? QStringLiteral("hs_yb1")
                             : c.radio == 2 ? QStringLiteral("hs_yb5")
                                            : QStringLiteral("hs_yb30");
        return QStringLiteral("%1_func=ybg&_pagesize=80&type=%2&_du_r_t=0.540947639081662").arg(prefix, type);
    }
    case 4: {
        // Combo 7 is a percent; "5%" is sent as hs_lhb=0.05.
        const auto lhb = percent(7);
        if (!lhb)
            return QString();
        return QStringLiteral("%1_func=lhb&_pagesize=80&hs_lhb=%2&_default=1&_du_r_t=0.9599962743271289")
            .arg(prefix, twoDecimals(*lhb));
    }
    // Screens 5 to 7 read no choices, so they always have an address.
    case 5:
        return prefix + QStringLiteral("_func=zhibiao&_default=1&_pagesize=30&zhibiao=hs_sgcx"
                                       "&_du_r_t=0.764655915144459");
    case 6:
        return prefix + QStringLiteral("_func=zhibiao&_default=1&_pagesize=30&zhibiao=hs_kzjy"
                                       "&_du_r_t=0.44847881079102947");
    case 7:
        return prefix + QStringLiteral("_func=zhibiao&_default=1&_pagesize=30&zhibiao=hs_cjdx"
                                       "&_du_r_t=0.2322453103109749");
    case 8: {
        // Combo 8 is a percent, sent after a comma: "20%" gives zf60=,0.20.
        const auto zf60 = percent(8);
        if (!zf60)
            return QString();
        return QStringLiteral("%1_func=zhibiao&zf60=,%2&_default=0&_pagesize=30&zhibiao=hs_xsdf"
                              "&_du_r_t=0.06030623767049137")
            .arg(prefix, twoDecimals(*zf60));
    }
    case 9: {
        // Combo 9 "-5" gives 0.05, sent as gl10=,-0.05.
        const auto gl10 = EyeDeviationItem(comboText(c, 9));
        if (!gl10)
            return QString();
        return QStringLiteral("%1_func=zhibiao&gl10=,-%2&_default=1&_pagesize=30&zhibiao=hs_hdly"
                              "&_du_r_t=0.4771678006344157")
            .arg(prefix, twoDecimals(*gl10));
    }
    case 10: {
        const QString name = comboText(c, 10);
        if (name.isEmpty())
            return QString();
        // The typed name is percent-encoded whole (UTF-8), so "&", "#" or "=" in it stay part of it.
        const QString query = QStringLiteral("/gr?s=%1&callback=%2")
                                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                                       QString::fromLatin1(kInvestorCallback));
        // Unlike screens 1 to 9, this one asks the 591hx service on its own path.
        return ServiceUrl(Service::Hx591, query);
    }
    default:
        return QString();
    }
}
