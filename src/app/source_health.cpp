/*
 * Shows the health of the data services in two ways: a dialog with one row per service, built from
 * FetchHealth snapshots, and a tool button whose dot turns amber while any slot is failing.
 * ShowSourceHealth keeps a single dialog behind a guarded pointer. It reuses that dialog while it
 * is open and builds a new one after the old one has been closed and deleted. The dialog refreshes
 * on a timer only while it is visible, and the button polls on its own timer for as long as it
 * exists.
 */
#include "source_health.h"

#include "list_builders.h"

#include "fetch_health_view.h"
#include "living_sources.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

const QColor kAmber(0xFF, 0xB0, 0x00);
const QColor kGood(0x3C, 0xB0, 0x3C);
const QColor kFailingText(0xC0, 0x60, 0x00);

// Draws a 12-pixel dot with an outline darker than its fill. A new pixmap is made on every call.
QIcon dotIcon(const QColor &colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

// QPointer turns null once the dialog is deleted, which happens on close because of
// WA_DeleteOnClose, so the next call builds a new dialog.
QPointer<TFormSourceHealth> &healthWindow()
{
    static QPointer<TFormSourceHealth> window;
    return window;
}

} // namespace

TFormSourceHealth::TFormSourceHealth(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormSourceHealth"));
    setWindowTitle(QStringLiteral("数据源状态"));
    setModal(false);

    lblSource = new QLabel(this);
    lvServices = new QTreeWidget(this);
    lvServices->setRootIsDecorated(false);
    lvServices->setUniformRowHeights(true);
    lvServices->setSelectionMode(QAbstractItemView::SingleSelection);
    lvServices->setHeaderLabels({QStringLiteral("服务"), QStringLiteral("地址"), QStringLiteral("最近成功"),
                                 QStringLiteral("最近失败"), QStringLiteral("今日请求"),
                                 QStringLiteral("今日失败"), QStringLiteral("中位耗时")});
    // The base column widths are multiplied by LayoutScale, just like the window size below.
    const int widths[] = {175, 250, 80, 170, 64, 64, 70};
    const double scale = LayoutScale(lvServices);
    for (int c = 0; c < int(std::size(widths)); ++c)
        lvServices->header()->resizeSection(c, int(widths[c] * scale));
    resize((QSizeF(980, 600) * scale).toSize());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblSource);
    layout->addWidget(lvServices);

    // The timer is not started here: showEvent starts it and hideEvent stops it, so a hidden
    // dialog does not refresh.
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &TFormSourceHealth::Refresh);
    // The first refresh fills the rows before the dialog is ever shown.
    Refresh();
}

void TFormSourceHealth::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Refresh();
    m_timer->start();
}

void TFormSourceHealth::hideEvent(QHideEvent *e)
{
    m_timer->stop();
    QDialog::hideEvent(e);
}

// The rows are kept and rewritten in place, so the selection and the scroll position stay.
void TFormSourceHealth::Refresh()
{
    const FetchHealth &health = FetchHealth::instance();
    const QString note = LivingSources::Note();
    lblSource->setText(note.isEmpty()
                           ? WatchQuoteSourceText(health.WatchQuoteSource())
                           : WatchQuoteSourceText(health.WatchQuoteSource()) + QLatin1Char('\n') + note);
    const std::vector<HealthRowText> rows =
        DescribeFetchHealth(health.Snapshot(), QDateTime::currentMSecsSinceEpoch());
    // Rows beyond the snapshot's size are deleted from the end and missing rows are created, so
    // the list always has exactly one row per entry.
    while (lvServices->topLevelItemCount() > int(rows.size()))
        delete lvServices->topLevelItem(lvServices->topLevelItemCount() - 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        QTreeWidgetItem *item = lvServices->topLevelItem(i);
        if (!item) {
            item = new QTreeWidgetItem(lvServices);
            // The three count columns are right-aligned once, when a row is created.
            for (int c = 4; c <= 6; ++c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        const HealthRowText &r = rows[size_t(i)];
        const QString texts[] = {r.service,  r.base,     r.lastSuccess, r.lastFailure,
                                 r.requests, r.failures, r.median};
        for (int c = 0; c < int(std::size(texts)); ++c) {
            // Only text that has changed is rewritten.
            if (item->text(c) != texts[c])
                item->setText(c, texts[c]);
            // When a row is not failing, the colour is set back to the default brush, so a service
            // that recovers loses its warning colour.
            item->setForeground(c, r.failing ? QBrush(kFailingText) : QBrush());
        }
        item->setIcon(0, r.failing ? dotIcon(kAmber) : QIcon());
    }
    // A column too narrow for what it now holds (a long address, a long reason) widens to show it.
    for (int c = 0; c + 1 < lvServices->columnCount(); ++c) {
        const int was = lvServices->columnWidth(c);
        lvServices->resizeColumnToContents(c);
        if (lvServices->columnWidth(c) < was)
            lvServices->setColumnWidth(c, was);
    }
}

TFormSourceHealth *ShowSourceHealth(QWidget *parent)
{
    QPointer<TFormSourceHealth> &window = healthWindow();
    if (!window) {
        window = new TFormSourceHealth(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // An existing dialog is shown again, raised and activated, so it comes to the front instead of
    // a second one opening.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

TSourceHealthIndicator::TSourceHealthIndicator(QWidget *parent, int pollMs) : QToolButton(parent)
{
    setObjectName(QStringLiteral("SourceHealthIndicator"));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setText(QStringLiteral("数据源"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this] { ShowSourceHealth(window()); });
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TSourceHealthIndicator::Poll);
    timer->start(pollMs);
    m_amber = true; // so that the first poll paints
    Poll();
}

void TSourceHealthIndicator::Poll()
{
    const std::vector<int> failing = FetchHealth::instance().FailingSlots();
    const bool amber = !failing.empty();
    const QString tip = FailingServicesText(failing);
    // The icon and tooltip are set only when they change.
    if (amber != m_amber)
        setIcon(dotIcon(amber ? kAmber : kGood));
    if (tip != m_tip)
        setToolTip(tip);
    m_amber = amber;
    m_tip = tip;
}
