#pragma once

#include <QList>
#include <QString>

// The figures the start page shows. Each section is filled on its own as its source answers, so
// one slow or failing source never holds back the others.

// Where a section is: nothing arrived yet, arrived (possibly empty), or every source failed.
enum class StartState { Loading, Ready, Failed };

template <typename T> struct StartSection {
    StartState state = StartState::Loading;
    QString failure; // for Failed: the one-line "数据源无响应: …" text
    T data{};

    void Set(T value)
    {
        state = StartState::Ready;
        failure.clear();
        data = std::move(value);
    }
    void Fail(const QString &why)
    {
        state = StartState::Failed;
        failure = why;
    }
};

// An index or a watched stock.
struct StartQuote {
    QString code;   // six digits
    QString market; // "sh" or "sz"
    QString name;
    double price = 0;
    double change = 0;  // against the previous close
    double percent = 0; // 1.5 means +1.5 %
};

// A stock of the gainers or losers list.
struct StartMover {
    QString code;
    QString name;
    double price = 0;
    double percent = 0;
};

struct StartIndustry {
    QString name;
    double netInflow = 0; // main-force net inflow, yuan
    double percent = 0;
};

struct StartBreadth {
    int up = 0;
    int flat = 0;
    int down = 0;
    int limitUp = -1;            // -1: not known
    int limitDown = -1;          // -1: not known
    bool limitUpAtLeast = false; // the count is a lower bound (the list it came from was full)
    bool limitDownAtLeast = false;
    double turnover = 0; // yuan
};

// A live-news or stored feed item.
struct StartNewsItem {
    QString time;
    QString title;
    QString source;
    QString url;
};

struct StartFigures {
    StartSection<QList<StartQuote>> indexes;
    StartSection<StartBreadth> breadth;
    StartSection<QList<StartMover>> gainers;
    StartSection<QList<StartMover>> losers;
    StartSection<QList<StartIndustry>> industries;
    StartSection<QList<StartNewsItem>> liveNews;
    StartSection<QList<StartNewsItem>> feedItems;
    StartSection<QList<StartQuote>> watchList;
    QString updated; // "hh:mm:ss" of the last refresh, "" before the first
};
