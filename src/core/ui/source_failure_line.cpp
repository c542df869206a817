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
    if (failures.isEmpty()) {
        m_plain.clear();
        setText(QString());
        hide();
        return;
    }
    m_plain = SourceFailuresText(failures);
    setText(m_plain.toHtmlEscaped() + QStringLiteral(" &nbsp;<a href=\"health\">数据源状态</a>"));
    show();
}
