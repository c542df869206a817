/*
 * Builds the addresses of the Tencent finance report service for the list tabs, the structured and
 * keyword searches, one stock's reports, and a single report's page. Each search value is
 * percent-encoded on its own before being appended to the service base. The tab table also gives
 * the answer shape that ParseReportReply needs and the list's layout class.
 */
#include "report_request.h"

#include "config.h"
#include "url_encode.h"

#include <QUrl>

namespace
{

// Every list asks for 80 rows; the r value is a fixed number that the service expects.
const QString kHead = QStringLiteral("n=80&seq=0&format=json&r=0.25551705614223974");
const QString kSearchPath = QStringLiteral("/report/get_report_search.php");
const QString kKeywordPath = QStringLiteral("/report/get_report_search_mh.php");

const QString kIndustryReportType = QStringLiteral("1003");
const QString kMacroReportType = QStringLiteral("1002");
const QString kStrategyReportType = QStringLiteral("1010");

QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString reportService(const QString &pathAndQuery)
{
    return ServiceUrl(Service::TencentReports, pathAndQuery);
}

// The code of a chosen category; "0" for 全部 and for a category without a code.
QString codeOrZero(int type, const QString &name, const ReportCodeLookup &codeOf)
{
    // A missing lookup, an empty name and a name with no stored code all become "0", which the
    // service treats as 全部.
    if (name.isEmpty() || !codeOf)
        return QStringLiteral("0");
    const QString code = codeOf(type, name);
    return code.isEmpty() ? QStringLiteral("0") : code;
}

} // namespace

QString ReportSearchAddress(const QString &jgdm, const QString &zqdm, const QString &type,
                            const QString &hydm, const QString &fxs)
{
    return UrlEncode(reportService(kSearchPath + QLatin1Char('?') + kHead)) + QStringLiteral("&jgdm=") +
           queryValue(jgdm) + QStringLiteral("&zqdm=") + queryValue(zqdm) + QStringLiteral("&type=") +
           queryValue(type) + QStringLiteral("&hydm=") + queryValue(hydm) + QStringLiteral("&fxs=") +
           queryValue(fxs);
}

QString ReportStructuredAddress(const ReportSearchChoice &choice, const ReportCodeLookup &codeOf)
{
    const QString zero = QStringLiteral("0");
    QString zqdm = zero;
    QString type = zero;
    QString hydm = zero;
    switch (choice.kind) {
    case ReportSearchChoice::Company:
        // The stock code is sent as typed, untrimmed, and percent-encoded like the other values.
        zqdm = choice.stockCode;
        break;
    case ReportSearchChoice::Industry:
        // An industry search with no industry chosen leaves type at "0", which does not restrict
        // the search to industry reports.
        if (!choice.industry.isEmpty()) {
            type = kIndustryReportType;
            hydm = codeOrZero(kReportIndustries, choice.industry, codeOf);
        }
        break;
    case ReportSearchChoice::Other:
        if (!choice.otherType.isEmpty())
            type = codeOrZero(kReportOtherTypes, choice.otherType, codeOf);
        break;
    }
    const QString jgdm = codeOrZero(kReportInstitutions, choice.institution, codeOf);
    return ReportSearchAddress(jgdm, zqdm, type, hydm, choice.analyst);
}

QString ReportKeywordAddress(const QString &word)
{
    return UrlEncode(reportService(kKeywordPath + QLatin1Char('?') + kHead)) + QStringLiteral("&word=") +
           queryValue(word);
}

QString ReportStockAddress(const QString &stockCode)
{
    // The four empty parameters are sent as empty values rather than "0".
    return ReportSearchAddress(QString(), stockCode, QString(), QString(), QString());
}

// The third member is the layout class of the report list: 1 for the two pool tabs, 2 for 评级调低股, 0
// otherwise. Tabs 4 to 7 use their own paths rather than the search path.
ReportTabRequest ReportTabRequestFor(int tag)
{
    switch (tag) {
    case 1: // 最新研报
        return {ReportSearchAddress({}, {}, {}, {}, {}), kReportShapeReports, 0};
    case 2: // 宏观经济
        return {ReportSearchAddress({}, {}, kMacroReportType, {}, {}), kReportShapeReports, 0};
    case 3: // 投资策略
        return {ReportSearchAddress({}, {}, kStrategyReportType, {}, {}), kReportShapeReports, 0};
    case 4: // 机构股票池
        return {reportService(QStringLiteral("/report/get_report_jggpc.php?n=80&seq=0&format=json"
                                             "&r=0.010948465806422502")),
                kReportShapePools, 1};
    case 5: // 明星分析师荐股
        return {reportService(QStringLiteral("/report/get_report_mxtj.php?n=80&seq=0&format=json"
                                             "&r=0.759966038362293")),
                kReportShapePools, 1};
    case 6: // 评级调低股
        return {reportService(QStringLiteral("/report/get_report_tzpj.php?n=80&seq=0&format=json&type=l"
                                             "&r=0.6238974485611943")),
                kReportShapeDowngrade, 2};
    case 7: // 关注度最高股
        return {reportService(QStringLiteral("/report/get_report_jggzzg.php?n=80&seq=0&format=json"
                                             "&r=0.24901585650210767")),
                kReportShapeStocks, 0};
    default:
        return {};
    }
}

QString ReportViewAddress(const QString &reportId)
{
    // The identifier comes from the service's answer: as one path segment, "/" and "?" in it
    // cannot lead the fetch elsewhere.
    return ServiceUrl(Service::TencentFinancePages,
                      QStringLiteral("/finance/") + queryValue(reportId) + QStringLiteral(".html"));
}
