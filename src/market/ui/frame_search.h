#pragma once

#include "search_sources.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabBar;
class QWebEngineView;
class TSearchThread;
class TsEditEx;
struct SearchPageStep;

// The cross-source search ("搜索"): for one stock code a page that grows step by step with what
// the other sources know about it (first tab, "vavuv"), and one tab per stored search engine that
// opens the stock there. Only the latest search shows on the page.
class TFrameSearch : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameSearch(QWidget *parent = nullptr);
    ~TFrameSearch() override; // stops a running search

    // Both browsers, the engine tabs from the store, and the code box.
    void Init();

    // Puts the code into the box, searches it and opens the active engine tab.
    void Search(const QString &code);
    // Stops the running search, resets the page and starts a search for the code.
    void StartSearch(const QString &code);
    // Asks the running search to stop, waits up to kStopWaitMs for it, and forgets it.
    void StopSearch();
    // On an engine tab with a code in the box: opens that engine for the code.
    void OpenEngine();

    void sButton1Click();               // 查询
    void sTabControl1Change(int index); // tab change

    // Where searches take their data from (the program's own unless a test replaces them).
    void SetSources(SearchSources sources) { m_sources = std::move(sources); }

    // What the result page shows (or will show once its document has loaded).
    QString PageHint() const { return m_hint; }
    QStringList PageBlocks() const { return m_blocks; }
    int SearchNumber() const { return m_search; }
    bool Searching() const { return !m_thread.isNull(); }

    static constexpr int kStopWaitMs = 2000;

    QTabBar *sTabControl1 = nullptr;
    QLabel *sLabel1 = nullptr;
    TsEditEx *edtEx = nullptr;
    QPushButton *sButton1 = nullptr;
    QWidget *sPanel3 = nullptr; // engine browser
    QWidget *sPanel4 = nullptr; // result page
    QWebEngineView *SearchWeb = nullptr;
    QWebEngineView *MyWeb = nullptr;
    QStringList UrlList; // per engine tab: the address with "[%]"
    QStringList OList;   // per engine tab: "True" when the engine wants the market code

private:
    void applyStep(const SearchPageStep &step);
    void renderPage();

    QHBoxLayout *m_tabRow = nullptr;
    SearchSources m_sources;
    QPointer<TSearchThread> m_thread;
    int m_search = 0;
    QString m_hint;
    QStringList m_blocks;
    bool m_documentReady = false;
};

// The one search panel; null until its tab has been shown.
extern TFrameSearch *FrameSearch;
