/*
 * Mouse handlers that report what lies under the pointer. Chart1 shows a floating read-out, while
 * Chart3 and Chart2 rewrite their titles. Leaving a chart brings back its idle title. m_flowUnits
 * picks flow amounts in place of percentages or DDX. The plain title text is kept in m_chart3Title
 * and m_chart2Title for the getters, and the chart gets it HTML-escaped.
 */
#include "frame_dde.h"

#include "frame_dde_layout.h"

#include <QChart>

using namespace ddx_panel;

// The DDX panel's read-outs: what the pointer is over on each chart.

namespace
{

QString percent2(double v)
{
    // Example: 1.234 gives "1.23%".
    return QString::number(v, 'f', 2) + QLatin1Char('%');
}

} // namespace

void TFrameDDE::Chart1MouseMove(const QPoint &pos)
{
    // The price and DDX lines can differ in length, so each gets its own index.
    const int i = PointerIndex(Chart1, Series5->Series, pos);
    const int j = PointerIndex(Chart1, Series6->Series, pos);
    // Cleared first, so nothing of an earlier position stays where the pointer has no point.
    Chart1->ShowReadOut(QString(), QPoint());
    if (i < 0 || i >= Series5->Count())
        return;
    // A missing DDX point counts as 0. The flow format shows "-" for it, and the DDX format shows
    // 0.000.
    const double ddx = j >= 0 && j < Series6->Count() ? Series6->ValueAt(j) : 0;
    if (m_flowUnits)
        C1 = QStringLiteral("时间: %1 价格: %2 主力净流入：%3万")
                 .arg(Series5->LabelAt(i), QString::number(Series5->ValueAt(i), 'f', 2),
                      j >= 0 && j < Series6->Count() ? QString::number(ddx, 'f', 2) : QStringLiteral("-"));
    else
        C1 = QStringLiteral("时间: %1 价格: %2 DDX：%3")
                 .arg(Series5->LabelAt(i), QString::number(Series5->ValueAt(i), 'f', 2),
                      QString::number(ddx, 'f', 3));
    // The read-out sits 15 px right of and 15 px above the pointer.
    Chart1->ShowReadOut(C1, pos + QPoint(15, -15));
}

void TFrameDDE::Chart3MouseMove(const QPoint &pos)
{
    const int i = PointerIndex(Chart3, Series9->Series, pos);
    if (i < 0 || i >= Series9->Count())
        return;
    const auto wan = [](double v) -> QString { return QString::number(v, 'f', 2) + QStringLiteral("万"); };
    if (m_flowUnits)
        m_chart3Title = QStringLiteral("时间：%1 超大单：%2 大单：%3 中单：%4 小单：%5")
                            .arg(Series9->LabelAt(i), wan(Series9->ValueAt(i)), wan(Series10->ValueAt(i)),
                                 wan(Series11->ValueAt(i)), wan(Series12->ValueAt(i)));
    else
        m_chart3Title =
            QStringLiteral("时间：%1 特大单差：%2 大单差：%3 中单差：%4 小单差：%5")
                .arg(Series9->LabelAt(i), percent2(Series9->ValueAt(i)), percent2(Series10->ValueAt(i)),
                     percent2(Series11->ValueAt(i)), percent2(Series12->ValueAt(i)));
    // Escaped because the chart title is read as rich text.
    Chart3->chart()->setTitle(m_chart3Title.toHtmlEscaped());
}

void TFrameDDE::Chart3MouseLeave()
{
    m_chart3Title = kChart3Title;
    Chart3->chart()->setTitle(kChart3Title);
}

QString TFrameDDE::Chart3Title() const
{
    return m_chart3Title;
}

void TFrameDDE::Chart2MouseMove(const QPoint &pos)
{
    const int i = PointerIndex(Chart2, Series1->Series, pos);
    if (i < 0 || i >= Series1->Count())
        return;
    // value returns an empty label past the end. Example: "A#B" gives title A and subtitle B.
    const QString label = Series8.value(i);
    const qsizetype hash = label.indexOf(QLatin1Char('#'));
    if (hash < 0)
        SetChart2Title(label, QString());
    else
        SetChart2Title(label.left(hash), label.mid(hash + 1));
}

void TFrameDDE::Chart2MouseLeave()
{
    SetChart2Title(kChart2Title, m_chart2Subtitle);
}

void TFrameDDE::SetChart2Title(const QString &title, const QString &subtitle)
{
    m_chart2Title = title;
    m_chart2Subtitle = subtitle;
    // The subtitle goes on a smaller second line, and only when it is not empty.
    QString html = title.toHtmlEscaped();
    if (!subtitle.isEmpty())
        html += QStringLiteral("<br><small>") + subtitle.toHtmlEscaped() + QStringLiteral("</small>");
    Chart2->chart()->setTitle(html);
}

QString TFrameDDE::Chart2Title() const
{
    return m_chart2Title;
}
