#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Today's services described as data (sources.json): they rename reports, add tokens and move hosts
// several times a year, so a change is an edit of that file, not a new build.

// How a reply field becomes a list cell.
struct LivingColumn {
    QString field;      // member name of an object row, or "" when index is used
    int index = -1;     // position in an array row or a split text row
    QString column;     // the list column it fills
    QString format;     // "text" (default), "date", "int", or "0.00"-like (decimals after the point)
    double divisor = 1; // a number is divided by it first (10000 for 万, 100000000 for 亿)
};

// A reply whose member at path equals a value: its rows are "none", or it is a failure.
struct LivingCondition {
    QString path; // dotted ("result.code")
    QJsonValue equals;
    QString message; // for a failure: what the panel says; "" = the reply's message member
};

struct LivingService {
    QString name;           // the name the source-health window lists
    QStringList hosts;      // "scheme://host[:port]", tried in order
    QStringList headers;    // whole header lines sent with every request
    int minIntervalMs = -1; // -1: [Sources] MinIntervalMs or 1000
};

struct LivingRequest {
    QString name;
    QString service;
    QStringList hosts;   // when set, replaces the service's hosts for this request
    QString path;        // "/path?query" with {placeholders}, only in the query
    QStringList headers; // added to the service's, replacing a line of the same name
    QString rowsPath;    // dotted path to the list of rows; "" = the reply itself
    QString pagesPath;   // dotted path to the number of pages, if the service pages
    QString split;       // rows are texts holding their fields separated by this
    QString messagePath; // the service's own message on failure
    QList<LivingCondition> noRows;
    QList<LivingCondition> failures;
    QList<LivingColumn> columns;
};

class LivingSources
{
public:
    // Reads a sources file; its requests may also name services of base (the file it is merged
    // over). On a fault, returns false, leaves *this unchanged and sets *error to one line naming
    // the record.
    bool Parse(const QByteArray &json, QString *error, const LivingSources *base = nullptr);
    // Records of other replace this file's records of the same name.
    void MergeFrom(const LivingSources &other);

    const LivingRequest *Request(const QString &name) const;
    const LivingService *Service(const QString &name) const;
    QStringList ServiceNames() const; // sorted
    bool IsEmpty() const { return m_requests.isEmpty(); }

    // The bundled file, with the user's copy (if any) merged over it. A user copy that cannot be
    // read is ignored as a whole; *note then says why, for the source-health window.
    static LivingSources Load(const QString &userCopyPath, QString *note);
    static QString DefaultUserCopyPath(); // sources.json beside tarsel.ini in the config folder

    // The process-wide sources; installing one also names its services in the health registry.
    static std::shared_ptr<const LivingSources> Current();
    static void Install(const LivingSources &sources, const QString &note = QString());
    static QString Note(); // why the user copy was ignored, or ""

private:
    QHash<QString, LivingService> m_services;
    QHash<QString, LivingRequest> m_requests;
};

// Where one request goes: the host followed by its path, each placeholder replaced by its value
// percent-encoded as one query value (so a value can never add a parameter or change the host).
// {ms} is the current time in ms when not given. "" with *error set when a value is missing.
QString LivingRequestAddress(const LivingRequest &request, const QString &host,
                             const QHash<QString, QString> &values, QString *error = nullptr);
// The hosts tried for a request, in order.
QStringList LivingRequestHosts(const LivingSources &sources, const LivingRequest &request);
// The header lines of a request: the service's, then the request's (a later one replaces a name).
QStringList LivingRequestHeaders(const LivingSources &sources, const LivingRequest &request);
