/*
 * Builds the K线 tab's controls and routes every change through showQuery: a confirmed code becomes
 * m_symbol, and a period or adjustment change re-queries the same symbol. showQuery shows a cached
 * series at once, or blanks the chart and starts one worker fetch per distinct query key. fetched
 * caches each answered result and shows it only if it still matches the controls. A file-level
 * QPointer lets the shell's showKline hook reach the panel and do nothing once the panel is gone.
 */
#include "kline_panel.h"

#include "check_stock_code.h"
#include "edit_ex.h"
#include "kline_chart.h"
#include "kline_source.h"
#include "shell.h"
#include "source_failure_line.h"
#include "stock_directory.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QPointer<TKlinePanel> KlinePanel;

QWidget *createKline(QWidget *sheet)
{
    auto *panel = new TKlinePanel(sheet);
    KlinePanel = panel;
    return panel;
}

QString titleOf(const QString &symbol)
{
    QString name = StockNames().NameOf(symbol);
    if (name.isEmpty())
        name = StockNames().NameOf(KlineDigitsOf(symbol));
    const QString code = symbol.toUpper();
    return name.isEmpty() ? code : QStringLiteral("%1 %2").arg(name, code);
}

} // namespace

TKlinePanel::TKlinePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TKlinePanel"));
    m_code = new TsEditEx(this);
    m_code->setFixedWidth(105);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("KlineTitle"));
    m_period = new QComboBox(this);
    m_period->addItems({QStringLiteral("日K"), QStringLiteral("周K"), QStringLiteral("月K")});
    m_adjust = new QComboBox(this);
    m_adjust->addItems({QStringLiteral("不复权"), QStringLiteral("前复权"), QStringLiteral("后复权")});
    m_failure = new TSourceFailureLine(this);
    m_chart = new TKlineChart(this);
    m_chart->SetEmptyText(QStringLiteral("输入代码查看K线"));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(m_code);
    bar->addWidget(m_ok);
    bar->addSpacing(8);
    bar->addWidget(m_title, 1);
    bar->addWidget(m_period);
    bar->addWidget(m_adjust);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_failure);
    layout->addWidget(m_chart, 1);

    connect(m_ok, &QPushButton::clicked, this, &TKlinePanel::okClick);
    connect(m_code, &QLineEdit::returnPressed, this, &TKlinePanel::okClick);
    // Before any code is opened m_symbol is empty, so showQuery ignores these changes.
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] { showQuery(Query()); });
    connect(m_adjust, &QComboBox::currentIndexChanged, this, [this] { showQuery(Query()); });
}

KlineQuery TKlinePanel::Query() const
{
    return NormalizedKlineQuery(
        {m_symbol, KlinePeriod(m_period->currentIndex()), KlineAdjust(m_adjust->currentIndex())});
}

QString TKlinePanel::keyOf(const KlineQuery &query)
{
    // Joins the symbol with the numeric period and adjustment, so the second period with the first
    // adjustment gives "<symbol>/1/0".
    return QStringLiteral("%1/%2/%3").arg(query.symbol).arg(int(query.period)).arg(int(query.adjust));
}

void TKlinePanel::okClick()
{
    // The box's suggestions end in six digits; a market prefix typed by hand is taken too.
    const QString text = m_code->text().trimmed();
    // The text goes on when KlineSymbolOf parses it, or failing that when CheckStockCode passes
    // it.
    if (KlineSymbolOf(text).isEmpty() && !CheckStockCode(text, this))
        return;
    OpenCode(text);
}

void TKlinePanel::OpenCode(const QString &code)
{
    const QString symbol = KlineSymbolOf(code);
    if (symbol.isEmpty()) {
        ShowHint(this, QStringLiteral("请输入正确的股票代码!"), QMessageBox::Information);
        return;
    }
    m_symbol = symbol;
    m_title->setText(titleOf(symbol));
    // For an index the box is disabled, but its current choice is still read into Query.
    m_adjust->setEnabled(!KlineIsIndex(symbol));
    showQuery(Query());
    m_chart->setFocus();
}

void TKlinePanel::showQuery(const KlineQuery &query)
{
    if (query.symbol.isEmpty())
        return;
    m_failure->Clear();
    const QString key = keyOf(query);
    if (const auto it = m_cache.constFind(key); it != m_cache.cend()) {
        m_chart->SetSeries(*it);
        m_chart->SetEmptyText(QStringLiteral("无数据"));
        return;
    }
    m_chart->SetSeries({});
    m_chart->SetEmptyText(QStringLiteral("正在读取…"));
    // A request already in flight for this key is not repeated; its fetched call fills the chart
    // if the query is still current then.
    if (m_pending.contains(key))
        return;
    m_pending.insert(key);
    ++m_fetches;
    // The worker's callback may arrive after the panel is destroyed; the QPointer turns it into a
    // no-op then.
    QPointer<TKlinePanel> self(this);
    StartOneShot<TKlineThread>(query, [self](const KlineFetchResult &result) {
        if (self)
            self->fetched(result);
    });
}

void TKlinePanel::fetched(const KlineFetchResult &result)
{
    const QString key = keyOf(result.query);
    m_pending.remove(key);
    // Answered results are cached even when no longer current. Failures are not cached, so
    // returning to that query fetches again.
    if (result.answered)
        m_cache.insert(key, MakeKlineSeries(result.bars));
    if (!(result.query == Query()))
        return; // the user has moved on; kept for when they come back
    if (!result.answered) {
        m_failure->ShowText(result.failure);
        // The empty text is cleared so the failure line is the only message.
        m_chart->SetEmptyText(QString());
        return;
    }
    m_chart->SetSeries(m_cache.value(key));
    m_chart->SetEmptyText(QStringLiteral("无数据"));
}

void RegisterKlinePanel()
{
    RegisterMainPanel(MainTab::Kline, createKline);
    // OpenStockKline has already made the tab active and built the panel when this runs.
    Shell().showKline = [](const QString &code) {
        if (KlinePanel)
            KlinePanel->OpenCode(code);
    };
}
