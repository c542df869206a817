/*
 * Builds the search panel: a tab row whose first tab shows a result page that a background search
 * fills step by step, and further tabs, read from the store's Search table, that open an engine
 * address for the code in a second browser. StartSearch stops any earlier thread, raises m_search,
 * clears the hint and blocks, and starts a TSearchThread whose steps come back through applyStep,
 * which drops steps of any other search number. Hint and blocks are kept in members so renderPage
 * can rebuild the whole page after each document load. Init must follow the constructor, because
 * it puts the code box into m_tabRow and fills UrlList and OList, which OpenEngine reads at the
 * tab index minus one.
 */
#include "frame_search.h"

#include "browser_helpers.h"
#include "check_stock_code.h"
#include "code_edit.h"
#include "edit_ex.h"
#include "frame_web_ex.h"
#include "search_html.h"
#include "search_thread.h"
#include "store.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

TFrameSearch *FrameSearch = nullptr;

namespace
{

constexpr int kCodeEditWidth = 112;

// Texts as a script's array literal, and one text as a string literal.
QString scriptArray(const QStringList &texts)
{
    // QJsonDocument's compact output is a JSON array whose text is also a valid script array
    // literal, so any text is quoted and escaped by the JSON writer, e.g. {"a"} gives ["a"].
    QJsonArray array;
    for (const QString &t : texts)
        array.append(t);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString scriptString(const QString &text)
{
    // Wraps the text in a one-element array and cuts off the first and last characters, so ["x"]
    // becomes the literal "x".
    const QString array = scriptArray({text});
    return array.mid(1, array.size() - 2);
}

// %1 is a string literal; the script puts it as HTML into a new div at the end of the body.
const QString kAppendScript = QStringLiteral(
    "(function(h){var d=document.createElement('div');d.innerHTML=h;document.body.appendChild(d);})(%1)");
const QString kHintScript = QStringLiteral("document.getElementById('hint').innerHTML=%1");
// The whole page of the search as it stands: the hint block, then every block so far.
const QString kRenderScript = QStringLiteral(
    "(function(h,b){document.body.innerHTML='<div id=hint></div>';"
    "document.getElementById('hint').innerHTML=h;for(var i=0;i<b.length;i++){"
    "var d=document.createElement('div');d.innerHTML=b[i];document.body.appendChild(d);}})(%1,%2)");

} // namespace

TFrameSearch::TFrameSearch(QWidget *parent) : QWidget(parent), m_sources(DefaultSearchSources())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tab row: the tabs at the left; the code box and "查询" at the right end.
    m_tabRow = new QHBoxLayout;
    m_tabRow->setContentsMargins(0, 1, 3, 1);
    m_tabRow->setSpacing(4);
    sTabControl1 = new QTabBar(this);
    sTabControl1->setObjectName(QStringLiteral("sTabControl1"));
    sTabControl1->setExpanding(false);
    // Tab 0 is the result page; the engine tabs that Init adds follow it, so tab k belongs to
    // UrlList row k - 1.
    sTabControl1->addTab(QStringLiteral("vavuv"));
    m_tabRow->addWidget(sTabControl1);
    m_tabRow->addStretch(1);
    sLabel1 = new QLabel(QStringLiteral("股票代码："), this);
    m_tabRow->addWidget(sLabel1);
    sButton1 = new QPushButton(QStringLiteral("查询"), this);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    m_tabRow->addWidget(sButton1);
    layout->addLayout(m_tabRow);

    sPanel4 = new QWidget(this);
    // The engine browser starts hidden; sTabControl1Change swaps the two panels.
    sPanel3 = new QWidget(this);
    sPanel3->hide();
    layout->addWidget(sPanel4, 1);
    layout->addWidget(sPanel3, 1);

    connect(sButton1, &QPushButton::clicked, this, &TFrameSearch::sButton1Click);
}

TFrameSearch::~TFrameSearch()
{
    StopSearch();
    // The global is cleared only when it still points to this panel.
    if (FrameSearch == this)
        FrameSearch = nullptr;
}

void TFrameSearch::Init()
{
    MyWeb = NewWebEx(sPanel3, QString());
    SearchWeb = NewWebEx(sPanel4, QString());
    // Steps that arrive while a page loads are only stored, not scripted into a document that is
    // being replaced.
    connect(SearchWeb, &QWebEngineView::loadStarted, this, [this] { m_documentReady = false; });
    connect(SearchWeb, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // Only the page's own document takes the blocks; a page the user opened from a link does not.
        m_documentReady = ok && SearchWeb->url().scheme() == QLatin1String("data");
        // A finished load pushes everything gathered so far, so no step is lost across a reload.
        renderPage();
    });
    ShowHtml(SearchWeb, SearchInitialPage());

    UrlList.clear();
    OList.clear();
    if (StoreConnected()) {
        // One row per Search record in ID order keeps UrlList and OList parallel to the engine
        // tabs.
        const auto rows = MyDm->GetQuery(QStringLiteral("SELECT * FROM Search ORDER BY ID"));
        for (; !rows->Eof(); rows->Next()) {
            UrlList.append(rows->FieldByName(QStringLiteral("Url")).toString());
            OList.append(EngineFlagText(rows->FieldByName(QStringLiteral("IsAdd"))));
            sTabControl1->addTab(rows->FieldByName(QStringLiteral("Title")).toString());
        }
    }

    edtEx = CreateCodeEdit(this, 0, 0, kCodeEditWidth);
    edtEx->setObjectName(QStringLiteral("edtEx"));
    edtEx->setFixedWidth(kCodeEditWidth);
    // Inserted just before the 查询 button, so the box sits between the label and the button.
    m_tabRow->insertWidget(m_tabRow->indexOf(sButton1), edtEx);
    setTabOrder(edtEx, sButton1);
    connect(sTabControl1, &QTabBar::currentChanged, this, &TFrameSearch::sTabControl1Change);
}

void TFrameSearch::Search(const QString &code)
{
    // The text is set before OpenEngine, which reads the code from the box; this path skips
    // CheckStockCode.
    if (edtEx)
        edtEx->setText(code);
    StartSearch(code);
    OpenEngine();
}

void TFrameSearch::sButton1Click()
{
    const QString code = edtEx ? edtEx->text() : QString();
    // An invalid code ends here: neither the engine nor the search runs.
    if (!CheckStockCode(code, this))
        return;
    OpenEngine();
    StartSearch(code);
}

void TFrameSearch::sTabControl1Change(int index)
{
    // Tab 0 and index -1 (no current tab) both show the result page.
    const bool results = index <= 0;
    sPanel3->setVisible(!results);
    sPanel4->setVisible(results);
    if (!results)
        OpenEngine();
}

void TFrameSearch::OpenEngine()
{
    const int index = sTabControl1->currentIndex();
    // Nothing opens without a code, on the result tab, on a tab beyond the stored engines, or
    // without a browser; with three engines, tab 2 opens row 1.
    if (!edtEx || edtEx->text().isEmpty() || index <= 0 || index > UrlList.size() || !MyWeb)
        return;
    const int row = index - 1;
    // value() yields an empty string for a missing row, which counts as no market prefix.
    const bool marketPrefix = OList.value(row) == QLatin1String("True");
    if (TFrameWebEx *pane = WebExOf(MyWeb))
        pane->Go(SearchEngineAddress(UrlList.at(row), edtEx->text(), marketPrefix));
}

void TFrameSearch::StartSearch(const QString &code)
{
    // Stopping first keeps at most one thread in m_thread.
    StopSearch();
    // From here on hand-overs of any earlier search are dropped.
    ++m_search;
    m_hint.clear();
    m_blocks.clear();
    m_documentReady = false;
    if (SearchWeb)
        ShowHtml(SearchWeb, SearchInitialPage());
    // The callback holds only a guarded pointer, so a step arriving after this panel is destroyed
    // is dropped.
    QPointer<TFrameSearch> self(this);
    auto *thread = new TSearchThread(code, m_search, m_sources, [self](const SearchPageStep &step) {
        if (self)
            self->applyStep(step);
    });
    m_thread = thread;
    thread->StartMarked();
}

void TFrameSearch::StopSearch()
{
    TSearchThread *thread = m_thread.data();
    // Cleared before the wait, so Searching() is false at once.
    m_thread = nullptr;
    if (!thread)
        return;
    // Its fetch in flight is aborted; one that still runs after the wait ends on its own and
    // deletes itself, and whatever it would still show is dropped.
    thread->Terminate();
    thread->Canceller().cancel();
    // The wait is bounded by kStopWaitMs (2000 ms), so stopping never blocks the panel longer.
    thread->wait(QDeadlineTimer(kStopWaitMs));
}

void TFrameSearch::applyStep(const SearchPageStep &step)
{
    // A step of search 3 that arrives after search 4 has started is ignored.
    if (step.search != m_search)
        return;
    // A hint replaces the previous hint; every other step adds a block.
    if (step.kind == SearchPageStep::ShowHint)
        m_hint = step.text;
    else
        m_blocks.append(step.text);
    if (!m_documentReady || !SearchWeb)
        return; // the document's load puts the whole page in
    // The text reaches the script as an escaped string literal, never as raw script.
    const QString script = step.kind == SearchPageStep::ShowHint ? kHintScript.arg(scriptString(step.text))
                                                                 : kAppendScript.arg(scriptString(step.text));
    SearchWeb->page()->runJavaScript(script);
}

void TFrameSearch::renderPage()
{
    // Rebuilds the body as the hint div followed by every block in order, the same state that the
    // step-by-step updates produce.
    if (!m_documentReady || !SearchWeb)
        return;
    SearchWeb->page()->runJavaScript(kRenderScript.arg(scriptString(m_hint), scriptArray(m_blocks)));
}
