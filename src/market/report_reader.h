#pragma once

#include "records.h"

#include <QList>
#include <QString>

// Readers of the research-report service's answers and of its report pages.

// The rows of a list answer: the JSON value after the first "=" (what follows it is ignored),
// an object whose data.report is an array; one row per element that is an object, its members
// of that shape in column order, each as the JSON reader renders it. Anything else: no rows.
QList<TRowRecord> ParseReportReply(const QString &reply, int shape);

// The members read for a shape, in column order (empty for an unknown shape).
QStringList ReportShapeMembers(int shape);

// The report's text from its page: the article block, or "无内容!" when the page has none or it
// is empty ("<p></p>"). An empty page gives an empty text (nothing to show).
QString ReportArticleText(const QString &page);

// The text of a report as the browser pane shows it.
QString ReportArticleHtml(const QString &articleText);

// What the browser pane shows when a report could not be fetched, with the reason.
QString ReportFailureHtml(const QString &reason);
