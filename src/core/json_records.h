#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

// Long lists of flat records (10 000 rows of a market-data reply) read without building a JSON
// document: one pass over the text checks it and notes where each wanted member of each record
// stands; nothing is copied until the caller asks for a value.

// One member of a record as it stands in the text.
struct JsonScalar {
    enum Kind : quint8 { Missing, Null, False, True, Number, String, Composite };
    Kind kind = Missing;
    QStringView raw;      // String: between the quotes, escapes as written; Number: as written
    bool escaped = false; // String: raw holds a backslash escape
};

// A string member unescaped; empty for any other kind.
QString JsonScalarString(const JsonScalar &value);
// A decimal number written as QString::toDouble reads it (C locale, no blanks); nullopt otherwise.
std::optional<double> ReadPlainNumber(QStringView text);
// A number member's value; 0 for any other kind.
double JsonScalarNumber(const JsonScalar &value);

// Reads the first complete JSON value in text (as CutJsonValue finds it). When it is valid JSON,
// an object whose member listName is an array, calls onRecord once per element, in order, with the
// values of the members names asks for (names.size() of them, in that order; Missing when the
// element lacks one or is not an object; of a repeated member the last) and returns true; onRecord
// returns false to stop. Otherwise returns false without calling onRecord: the whole value is
// checked before the first call, as a JSON document would be.
bool ReadJsonRecords(QStringView text, QLatin1StringView listName, const QList<QLatin1StringView> &names,
                     const std::function<bool(const JsonScalar *values)> &onRecord);

// As ReadJsonRecords, for the list at a dotted path of objects ("result.data") in the first JSON
// value of text. An element that is no object is passed as nullptr. The list's text stands from
// *listStart up to *listEnd, so the rest of the reply can be read on its own.
bool ReadJsonRecordsAt(QStringView text, const QString &path, const QList<QLatin1StringView> &names,
                       const std::function<bool(const JsonScalar *values)> &onRecord, qsizetype *listStart,
                       qsizetype *listEnd);
