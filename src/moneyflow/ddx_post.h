#pragma once

#include "messages.h"
#include "records.h"
#include "ui_thread_call.h"

#include <QPointer>

#include <functional>

// The DDX workers tag every record with the number of the request that started them, so that the
// panel drops what a superseded request delivers late. Chart points carry it in TChartPoint::Index.

// A ranking row of one request (WM_DDX_RANK, wParam 0).
struct TDDXRankRow : TDDXRow {
    qint32 Request = 0;
};

// The end marker of one request (WM_DDX_RANK wParam 1, WM_DDX_STOCK wParam 5).
struct TDDXRequestMark : TPayload {
    explicit TDDXRequestMark(qint32 request) : Request(request) {}
    qint32 Request = 0;
};

// What the rows of one ranking request show, or why no source answered (WM_DDX_RANK wParam 2:
// the value column's caption; 3: the failure line).
struct TDDXRankText : TPayload {
    TDDXRankText(qint32 request, const QString &text) : Request(request), Text(text) {}
    qint32 Request = 0;
    QString Text;
};
