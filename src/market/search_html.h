#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The pieces of the cross-source search's result page: progress lines, framed tables of comma-
// separated lines, and the engine tabs' addresses. Every text that comes from a reply is
// HTML-escaped, so a reply cannot put markup or script into the page.

// The document the result page starts from: an empty block with the id "hint".
QString SearchInitialPage();

// The categories of the seven search steps, in order.
const QStringList &SearchStepCategories();

// "正在查询<category>,请耐心等侯...." and the last progress line "查询完成.".
QString SearchHintText(const QString &category);
QString SearchDoneText();

// The frame of every block, with the rows inside.
QString SearchTableHtml(const QString &rows);

// One row: a cell per field, the line split at every ",".
QString SearchRowHtml(const QString &line);

// The block of a list: at most maxRows lines as rows, under titleRow when there is any row.
// Without lines the frame stays empty (no title row).
QString SearchListBlock(const QStringList &lines, const QString &titleRow, int maxRows);

// The block of the own service's rumours reply: one row per element of the member "msg" (date and
// message). Nothing when the reply is not an object whose "msg" is an array.
std::optional<QString> SearchRumourBlock(const QString &reply);

// The block of a step whose source failed: "<category>查询失败：<reason>" (the category without
// its ",时间较长" note), so that a failure never looks like a stock without records.
QString SearchFailureBlock(const QString &category, const QString &reason);

// The title row of the seat block.
QString SeatTitleRow();

// The seat lines whose code field (the second) is the code, also with a market prefix ("SH600000"),
// in order; none for an empty code.
QStringList SeatLinesHolding(const QStringList &lines, const QString &code);

// The seat block: every line as a row, under SeatTitleRow when there is any.
QString SearchSeatBlock(const QStringList &lines);

// An engine tab's address: the first "[%]" of url replaced by the code, or by its market code
// ("SH"/"SZ" + code) when the engine wants the prefix. The code goes in percent-encoded.
QString SearchEngineAddress(const QString &url, const QString &code, bool marketPrefix);

// The stored IsAdd value of an engine row as its text ("True" or "False").
QString EngineFlagText(const QVariant &isAdd);
