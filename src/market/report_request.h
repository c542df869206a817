#pragma once

#include <QString>

#include <functional>

// Addresses of the research-report service (Tencent finance) and of its report pages.

// Shapes of a report-service answer: which members each row carries and which list shows it.
enum ReportShape : int {
    kReportShapeReports = 1, // report lists: searches, 最新研报, 宏观经济, 投资策略, one stock's reports
    kReportShapePools = 2,     // 机构股票池, 明星分析师荐股
    kReportShapeDowngrade = 3, // 评级调低股
    kReportShapeStocks = 4,    // 关注度最高股
};

// The lists of report categories, as SysOption's Type numbers them.
enum ReportOptionType : int {
    kReportInstitutions = 1,
    kReportIndustries = 2,
    kReportOtherTypes = 3,
};

// The structured search as the user set it up. An empty name stands for "-------全部-------".
struct ReportSearchChoice {
    enum Kind { Company, Industry, Other };
    Kind kind = Company;
    QString stockCode;   // the code box, as typed (公司研究)
    QString industry;    // 行业研究
    QString otherType;   // 其他
    QString institution; // 研究机构
    QString analyst;     // 分析师, as typed
};

// The service's code of a category (type, name); empty when it has none.
using ReportCodeLookup = std::function<QString(int type, const QString &name)>;

// The search path with its five parameters in the service's order. Each value is one query
// value: it is percent-encoded as UTF-8, "&", "=", "#" and "+" included.
QString ReportSearchAddress(const QString &jgdm, const QString &zqdm, const QString &type,
                            const QString &hydm, const QString &fxs);

// The structured search (查询 beside the lists): every code starts as "0", the analyst's name is
// sent as typed. A category without a code is sent as "0", like 全部.
QString ReportStructuredAddress(const ReportSearchChoice &choice, const ReportCodeLookup &codeOf);

// The keyword search (查询 beside 关键字); the keyword is percent-encoded as UTF-8.
QString ReportKeywordAddress(const QString &word);

// The reports of one stock (a click in the most-followed list).
QString ReportStockAddress(const QString &stockCode);

// One of the seven list tabs (tags 1 to 7): its address, the answer's shape and the layout class
// of the report list. An unknown tag gives an empty address.
struct ReportTabRequest {
    QString address;
    int shape = 0;
    int layoutClass = 0;
};
ReportTabRequest ReportTabRequestFor(int tag);

// The page that holds the text of one report.
QString ReportViewAddress(const QString &reportId);
