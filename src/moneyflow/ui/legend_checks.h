#pragma once

#include <QWidget>

#include <functional>

class QChartView;
class QCheckBox;
class QHBoxLayout;

// A chart's legend as a row of real check boxes, one per series, each with its colour: ticking
// shows the series, clearing hides it. It sits over the top of its chart view, whose own legend
// is hidden, and the chart keeps room above its title for it.
class TLegendChecks : public QWidget
{
    Q_OBJECT
public:
    explicit TLegendChecks(QChartView *view);

    // onToggled gets the new state after each click; the caller hides or shows the series and
    // fits its axes to what is shown.
    QCheckBox *AddEntry(const QString &name, const QColor &colour, bool checked,
                        std::function<void(bool shown)> onToggled);
    QCheckBox *Entry(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void Place();

    QChartView *const m_view;
    QHBoxLayout *m_row = nullptr;
};
