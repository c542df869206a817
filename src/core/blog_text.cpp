/*
 * Extracts an article's plain text: CutBetween takes the body between its two marks, one regular
 * expression deletes noise, and StripTags removes the remaining tags.
 */
#include "blog_text.h"

#include "http_fetch.h"
#include "text_cut.h"

#include <QRegularExpression>

QString BlogTextFromPage(const QString &page)
{
    // The lazy matches stop at the first closing tag or semicolon, so a span's inner text is
    // removed with it.
    static const QRegularExpression noise(QStringLiteral("(<span.*?>(.*?)</span>)|(\\s)|(&.*?;)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QString body = CutBetween(page, QStringLiteral("<!-- 正文开始 -->"), QStringLiteral("<!-- 正文结束 -->"));
    body.remove(noise);
    return StripTags(body);
}

QString FetchBlogText(const QString &address)
{
    return BlogTextFromPage(HttpGetText(address));
}
