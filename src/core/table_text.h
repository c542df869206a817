#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A list as the user sees it: the captions of the visible columns and each row's cell texts, both
// in the shown column order.
struct ShownTable {
    QStringList header;
    QList<QStringList> rows;
};

// One CSV field (RFC 4180): quoted when it holds a comma, a quote or a line break, quotes doubled.
// A text that a spreadsheet would run as a formula (=, +, -, @ first, unless it is a number as
// shown, such as "-1.25%") gets a leading apostrophe, so an exported page title cannot run code.
QString CsvField(const QString &text);

// The whole file: UTF-8 with a byte-order mark (spreadsheets then read Chinese), the header as the
// first record, records ended by CRLF.
QByteArray CsvDocument(const ShownTable &table);

// Rows as tab-separated lines for the clipboard; tabs and line breaks inside a cell become spaces.
QString TabSeparatedRows(const QList<QStringList> &rows);
