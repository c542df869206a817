#pragma once

#include "thread_base.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <vector>

// The analyst's intraday turning points for the BBD chart. Given no text, it finds today's
// "盘中同步分析提示" article on the analyst's blog and reads it; every "h:mm" + "1分钟高/低" or
// "5分钟高/低" it mentions is posted to the receiver as WM_BBD_DATA with the kind (5 to 8) and a
// TChartPoint carrying the time label. Runs once and deletes itself.
class TVelborThread : public TThreadBase2
{
    Q_OBJECT
public:
    // receiver: the BBD charts panel, which must outlive the worker. text: the article's text, or
    // empty to look today's article up. today: the day to look for (null: the current date).
    TVelborThread(QObject *receiver, const QString &text, QDate today = QDate());

protected:
    void Execute() override;

private:
    QObject *const m_receiver;
    const QDate m_today;
};

// The analyst's article list on the blog service.
QString VelborArticleListPath();

// Today's date as article titles write it: "03月05日" and "3月5日".
struct VelborDateForms {
    QString padded;
    QString plain;
};
VelborDateForms VelborDates(QDate day);

// The address of the first "…盘中同步分析提示" link whose title holds day's date in either form,
// resolved against base; empty when there is none.
QString FindVelborArticle(const QString &listPage, QDate day, const QString &base);

struct VelborMarker {
    QString time; // "hh:nn"
    int kind = 0; // 5 1-minute high, 6 1-minute low, 7 5-minute high, 8 5-minute low
};
// Every turning point the text mentions, in text order.
std::vector<VelborMarker> ScanVelborMarkers(const QString &text);
