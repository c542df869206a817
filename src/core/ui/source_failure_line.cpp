#include "source_failure_line.h"

#include "shell.h"

TSourceFailureLine::TSourceFailureLine(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("SourceFailureLine"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setContentsMargins(6, 4, 6, 4);
    hide();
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
        setText(QString());
        hide();
        return;
    }
    setText(text.toHtmlEscaped() + QStringLiteral(" &nbsp;<a href=\"health\">数据源状态</a>"));
    show();
}
