/*
 * Shows a chart view's series as a row of coloured check boxes laid over the top of the view, in
 * place of its hidden legend. The row has a stretch at each end, and each AddEntry inserts its box
 * before the trailing stretch, so the boxes stay centred and in the order they were added. Place
 * runs after construction, after each entry and on each resize of the view. It keeps the row as
 * wide as the view and the chart's top margin equal to the row's height.
 */
#include "legend_checks.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLegend>
#include <QPainter>
#include <QPixmap>

namespace
{

// A 12×12 transparent picture holding a 10×10 square, inset by one pixel and outlined in a darker
// shade of the same colour.
QIcon swatch(const QColor &colour)
{
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(colour.darker(130));
    p.setBrush(colour);
    p.drawRect(1, 1, 10, 10);
    return QIcon(picture);
}

} // namespace

TLegendChecks::TLegendChecks(QChartView *view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("legendChecks"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 1, 4, 1);
    m_row->setSpacing(10);
    m_row->addStretch(1);
    m_row->addStretch(1);
    view->chart()->legend()->hide();
    view->installEventFilter(this);
    Place();
}

QCheckBox *TLegendChecks::AddEntry(const QString &name, const QColor &colour, bool checked,
                                   std::function<void(bool shown)> onToggled)
{
    auto *box = new QCheckBox(name, this);
    box->setObjectName(name);
    box->setIcon(swatch(colour));
    box->setChecked(checked);
    box->setFocusPolicy(Qt::NoFocus);
    // An empty onToggled is allowed; the box then toggles without calling anything.
    connect(box, &QCheckBox::toggled, this, [onToggled = std::move(onToggled)](bool on) {
        if (onToggled)
            onToggled(on);
    });
    // Index count() - 1 is the trailing stretch, so the new box lands just before it.
    m_row->insertWidget(m_row->count() - 1, box);
    Place();
    return box;
}

QCheckBox *TLegendChecks::Entry(const QString &name) const
{
    return findChild<QCheckBox *>(name, Qt::FindDirectChildrenOnly);
}

bool TLegendChecks::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_view && e->type() == QEvent::Resize)
        Place();
    return QWidget::eventFilter(watched, e);
}

// Across the top of the view; the chart's top margin leaves the row free.
void TLegendChecks::Place()
{
    const int h = sizeHint().height();
    setGeometry(0, 0, m_view->width(), h);
    QMargins margins = m_view->chart()->margins();
    margins.setTop(h);
    m_view->chart()->setMargins(margins);
    raise();
}
