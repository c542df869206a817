/*
 * A status label that shows loading, empty or failure text, either in its own place or laid over a
 * list's viewport. Each Show call records the plain text and the state, sets HTML-escaped text and
 * then refits the label. OverList makes the label a child of the viewport and watches the
 * viewport's resizes, so the label keeps the viewport's width.
 */
#include "source_failure_line.h"

#include "shell.h"

#include <QAbstractScrollArea>
#include <QEvent>

TSourceFailureLine::TSourceFailureLine(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("SourceFailureLine"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setContentsMargins(6, 4, 6, 4);
    // Starts hidden; only a Show call with text makes it visible.
    hide();
    // The only link is the health link that ShowText adds, so any activation opens the window over
    // this label's top-level window.
    connect(this, &QLabel::linkActivated, this, [this] {
        if (Shell().showSourceHealth)
            Shell().showSourceHealth(window());
    });
}

void TSourceFailureLine::ShowFailures(const QList<SourceFailure> &failures)
{
    ShowText(failures.isEmpty() ? QString() : SourceFailuresText(failures));
}

void TSourceFailureLine::ShowText(const QString &text)
{
    m_plain = text;
    if (text.isEmpty()) {
        m_state = State::Hidden;
        setText(QString());
        hide();
        return;
    }
    m_state = State::Failed;
    // Escaped before the link markup is appended, so characters such as < in error text show as
    // written.
    setText(text.toHtmlEscaped() + QStringLiteral(" &nbsp;<a href=\"health\">数据源状态</a>"));
    fitOverList();
    show();
}

void TSourceFailureLine::ShowLoading()
{
    showPlain(QStringLiteral("正在加载…"), State::Loading);
}

void TSourceFailureLine::ShowEmpty()
{
    showPlain(QStringLiteral("无数据"), State::Empty);
}

void TSourceFailureLine::showPlain(const QString &text, State state)
{
    m_plain = text;
    m_state = state;
    setText(text.toHtmlEscaped());
    fitOverList();
    show();
}

TSourceFailureLine *TSourceFailureLine::OverList(QAbstractScrollArea *list)
{
    QWidget *rows = list->viewport();
    auto *line = new TSourceFailureLine(rows);
    line->setAutoFillBackground(true);
    line->m_overList = true;
    line->fitOverList();
    rows->installEventFilter(line);
    return line;
}

bool TSourceFailureLine::eventFilter(QObject *watched, QEvent *e)
{
    // Only resizes of the viewport the label sits in matter, and the event still passes on.
    if (e->type() == QEvent::Resize && watched == parent())
        fitOverList();
    return QLabel::eventFilter(watched, e);
}

void TSourceFailureLine::fitOverList()
{
    // Its height follows the text it shows now: one set for an empty line cuts the text it gets later.
    if (m_overList && parentWidget())
        setGeometry(0, 0, parentWidget()->width(), qMax(heightForWidth(parentWidget()->width()), 24));
}
