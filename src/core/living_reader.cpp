/*
 * Turns a service's reply text into rows of cell strings. ReadLivingReply first tries
 * readObjectRows, which scans the rows list in place through ReadJsonRecordsAt and parses only the
 * envelope. If that path does not apply, it parses the whole reply with ParseJsonText. On the
 * resulting root it checks the noRows conditions, then the failures, then finds the rows through
 * rowsAt and reads the page count. Each row becomes cells through cellValue and LivingCellText;
 * scalarCell applies the same format rules to scanned members so both paths write a cell alike.
 */
#include "living_reader.h"

#include "json_records.h"
#include "json_text.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace
{

// Walks a dotted path one member at a time. For example, "data.list" on {"data":{"list":[1]}}
// gives [1]. Stepping through anything that is not an object, or past a missing member, yields
// Undefined.
QJsonValue memberAt(const QJsonValue &root, const QString &path)
{
    if (path.isEmpty())
        return root;
    QJsonValue v = root;
    for (const QStringView part : QStringView(path).split(QLatin1Char('.'))) {
        if (!v.isObject())
            return QJsonValue(QJsonValue::Undefined);
        v = v.toObject().value(part);
    }
    return v;
}

// A numeric condition against a text member compares the trimmed text with the number printed to
// 15 significant digits. For example, equals 9201 matches " 9201 ", and 0.5 matches "0.5".
bool matches(const QJsonValue &root, const LivingCondition &c)
{
    const QJsonValue v = memberAt(root, c.path);
    // 9201 and "9201" are the same answer: services are not consistent about it.
    if (c.equals.isDouble() && v.isString())
        return v.toString().trimmed() == QString::number(c.equals.toDouble(), 'g', 15);
    return v == c.equals;
}

// A JSON value read as a number: numbers, and texts that hold one ("12.5", " 3 ").
bool asNumber(const QJsonValue &value, double *out)
{
    if (value.isDouble()) {
        *out = value.toDouble();
        return true;
    }
    if (!value.isString())
        return false;
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    // Texts that do not parse, and any parse that gives a non-finite value, are not numbers.
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

// An index column takes the element at that place of an array row, or else the split field of a
// text row. An object row or an out-of-range index gives Undefined, hence an empty cell.
QJsonValue cellValue(const QJsonValue &row, const QStringList &fields, const LivingColumn &column)
{
    if (column.index >= 0) {
        if (row.isArray())
            return row.toArray().at(column.index);
        if (column.index < fields.size())
            return QJsonValue(fields.at(column.index));
        return QJsonValue(QJsonValue::Undefined);
    }
    if (column.field.isEmpty() || !row.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return row.toObject().value(column.field);
}

// The first alternative of a rows path that is present, its {names} replaced by their values
// (a value is one member name: it cannot step into another one).
QJsonValue rowsAt(const QJsonValue &root, const QString &paths, const QHash<QString, QString> &values)
{
    QJsonValue found(QJsonValue::Undefined);
    // Each alternative is a fresh copy, so earlier replacements do not leak. A value containing
    // '.' is skipped and its placeholder stays literal, so that path finds nothing. Example:
    // "data.{symbol}.day|data.list" with symbol=sh600000 tries "data.sh600000.day" first. When no
    // alternative is present, the last lookup (null or Undefined) is returned.
    for (QString path : paths.split(QLatin1Char('|'))) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.value().contains(QLatin1Char('.')))
                continue;
            path.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
        }
        found = memberAt(root, path);
        if (!found.isNull() && !found.isUndefined())
            return found;
    }
    return found;
}

// A number as a numeric column writes it, after the divisor.
QString numberText(double d, const LivingColumn &column)
{
    // "int" rounds to the nearest integer after clamping to ±9e18, which keeps llround within long
    // long. A "0.00" format gives as many decimals as follow the point, and "0" gives none. For
    // example, 12345 with divisor 100 and format "0.00" gives "123.45".
    d /= column.divisor;
    if (column.format == QLatin1String("int"))
        return QString::number(std::llround(std::clamp(d, -9.0e18, 9.0e18)));
    const qsizetype point = column.format.indexOf(QLatin1Char('.'));
    return QString::number(d, 'f', point < 0 ? 0 : int(column.format.size() - point - 1));
}

// LivingCellText of a member as the scanner found it, without making a JSON value of it.
QString scalarCell(const JsonScalar &v, const LivingColumn &column)
{
    // Mirrors LivingCellText branch by branch. A scanned string is unescaped only when it holds
    // escapes; otherwise its raw text is used directly.
    if (column.format == QLatin1String("text")) {
        switch (v.kind) {
        case JsonScalar::String:
            return JsonScalarString(v);
        case JsonScalar::Number:
            return QString::number(JsonScalarNumber(v) / column.divisor, 'g', 15);
        case JsonScalar::True:
            return QStringLiteral("1");
        case JsonScalar::False:
            return QStringLiteral("0");
        default:
            return QString();
        }
    }
    if (column.format == QLatin1String("date")) {
        if (v.kind != JsonScalar::String)
            return QString();
        // Keeps the first ten characters, the date part of "YYYY-MM-DD hh:mm:ss".
        return v.escaped ? JsonScalarString(v).left(10) : v.raw.left(10).toString();
    }
    double d = 0;
    if (v.kind == JsonScalar::Number) {
        d = JsonScalarNumber(v);
    } else if (v.kind == JsonScalar::String) {
        // The unescaped copy is built only for escaped strings; plain ones are read from the raw
        // view without copying.
        const QString unescaped = v.escaped ? JsonScalarString(v) : QString();
        const std::optional<double> read =
            ReadPlainNumber((v.escaped ? QStringView(unescaped) : v.raw).trimmed());
        if (!read || !std::isfinite(*read))
            return QString();
        d = *read;
    } else {
        return QString();
    }
    return numberText(d, column);
}

// Long pages of object rows are read without building a document of the rows: the list is
// scanned in place and only the rest of the reply (its envelope) is parsed. False when the reply
// is not of that shape; then the whole reply is read as a document.
bool readObjectRows(const LivingRequest &request, const QString &body, QJsonValue *envelope,
                    QList<QStringList> *rows)
{
    // A rows path with alternatives or placeholders is found in the document.
    if (!request.split.isEmpty() || request.rowsPath.isEmpty() ||
        request.rowsPath.contains(QLatin1Char('|')) || request.rowsPath.contains(QLatin1Char('{')))
        return false;
    // latin holds each distinct member name once. Two columns on the same field share one slot, so
    // the scanner looks the member up once. Index columns or names outside Latin-1 send the reply
    // to the document path.
    QList<QByteArray> latin;
    QList<int> slotOf; // per column: its member's place in names, or -1
    for (const LivingColumn &column : request.columns) {
        if (column.index >= 0)
            return false;
        if (column.field.isEmpty()) {
            slotOf.append(-1);
            continue;
        }
        const QByteArray name = column.field.toLatin1();
        if (QString::fromLatin1(name) != column.field)
            return false;
        qsizetype at = latin.indexOf(name);
        if (at < 0) {
            at = latin.size();
            latin.append(name);
        }
        slotOf.append(int(at));
    }
    // With no named member there is nothing to scan, so the whole reply is read as a document.
    if (latin.isEmpty())
        return false;
    QList<QLatin1StringView> names;
    for (const QByteArray &name : latin)
        names.append(QLatin1StringView(name));
    QList<QStringList> read;
    qsizetype start = -1, end = -1;
    // The callback receives one scalar per name in names order, or null for an element that is not
    // an object. start and end come back as the span of the list in body.
    const bool ok = ReadJsonRecordsAt(
        body, request.rowsPath, names,
        [&](const JsonScalar *values) {
            if (!values)
                return true; // an element that is no row
            QStringList cells;
            cells.reserve(request.columns.size());
            for (qsizetype c = 0; c < request.columns.size(); ++c)
                cells.append(slotOf[c] < 0 ? QString() : scalarCell(values[slotOf[c]], request.columns[c]));
            read.append(cells);
            return true;
        },
        &start, &end);
    if (!ok || start < 0 || end < start)
        return false;
    // The envelope is parsed with the list replaced by "[]". Conditions and the pages path still
    // see the envelope, but any condition that looks inside the list sees it empty. An envelope
    // that is not an object falls back to the document path.
    const QJsonDocument doc = ParseJsonText(body.left(start) + QStringLiteral("[]") + body.mid(end));
    if (!doc.isObject())
        return false;
    *envelope = doc.object();
    *rows = std::move(read);
    return true;
}

} // namespace

// Applies the column's format to a JSON value. Text keeps strings, prints numbers after the
// divisor, and writes booleans as 1/0. Date keeps the first ten characters of a string. Numeric
// formats accept numbers and numeric texts and give "" for anything else, including null.
QString LivingCellText(const QJsonValue &value, const LivingColumn &column)
{
    if (column.format == QLatin1String("text")) {
        if (value.isString())
            return value.toString();
        if (value.isDouble())
            return QString::number(value.toDouble() / column.divisor, 'g', 15);
        if (value.isBool())
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return QString();
    }
    if (column.format == QLatin1String("date")) // "2024-01-05 00:00:00" -> "2024-01-05"
        return value.isString() ? value.toString().left(10) : QString();
    double d = 0;
    if (!asNumber(value, &d))
        return QString();
    return numberText(d, column);
}

LivingReply ReadLivingReply(const LivingRequest &request, const QString &body,
                            const QHash<QString, QString> &values)
{
    LivingReply reply;
    // Whitespace alone is treated as no rows, not as a failure.
    if (body.trimmed().isEmpty())
        return reply; // throttled: an empty 200 is "nothing this time"
    QJsonValue root;
    QList<QStringList> scanned;
    const bool fast = readObjectRows(request, body, &root, &scanned);
    if (!fast) {
        const QJsonDocument doc = ParseJsonText(body);
        if (doc.isNull()) {
            reply.status = LivingStatus::Failed;
            reply.why = QStringLiteral("应答无法读取");
            return reply;
        }
        // A JSONP or bare array reply becomes an array root; member paths on it then find nothing,
        // because memberAt steps only through objects.
        root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    }
    // noRows conditions are checked before failures, so a reply matching both counts as empty, not
    // failed.
    for (const LivingCondition &c : request.noRows)
        if (matches(root, c))
            return reply;
    for (const LivingCondition &c : request.failures) {
        if (!matches(root, c))
            continue;
        reply.status = LivingStatus::Failed;
        // The condition's own message comes first, then the member at messagePath if it is a
        // string, then a generic text.
        reply.why = c.message.isEmpty() ? memberAt(root, request.messagePath).toString() : c.message;
        if (reply.why.isEmpty())
            reply.why = QStringLiteral("服务报错");
        return reply;
    }
    const QJsonValue rows = rowsAt(root, request.rowsPath, values);
    if (rows.isNull() || rows.isUndefined())
        return reply; // "data": null, or no result member: nothing to list
    if (!rows.isArray()) {
        reply.status = LivingStatus::Failed;
        reply.why = QStringLiteral("应答格式已变");
        return reply;
    }
    double pages = 0;
    // Non-positive or non-numeric page counts leave pages at 0. The cap of one million keeps the
    // int conversion in range.
    if (!request.pagesPath.isEmpty() && asNumber(memberAt(root, request.pagesPath), &pages) && pages > 0)
        reply.pages = int(std::min(pages, 1.0e6));
    if (fast) {
        reply.rows = std::move(scanned);
        if (!reply.rows.isEmpty())
            reply.status = LivingStatus::Rows;
        return reply;
    }
    const QJsonArray array = rows.toArray();
    reply.rows.reserve(array.size());
    QStringList fields;
    for (const QJsonValue &row : array) {
        // With split set, only text elements are rows, each cut into fields; otherwise only
        // objects and arrays are rows, and the rest are skipped.
        if (!request.split.isEmpty()) {
            if (!row.isString())
                continue;
            fields = row.toString().split(request.split);
        } else if (!row.isObject() && !row.isArray()) {
            continue;
        }
        QStringList cells;
        cells.reserve(request.columns.size());
        for (const LivingColumn &column : request.columns)
            cells.append(LivingCellText(cellValue(row, fields, column), column));
        reply.rows.append(cells);
    }
    // If every element was skipped, the status stays NoRows even though the list was not empty.
    if (!reply.rows.isEmpty())
        reply.status = LivingStatus::Rows;
    return reply;
}
