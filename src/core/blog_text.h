#pragma once

#include <QString>

// The plain text of a blog article page: the part between the body marks, with span elements,
// white space and character entities removed, then the tags.
QString BlogTextFromPage(const QString &page);

// Fetches the article page and returns BlogTextFromPage of it.
QString FetchBlogText(const QString &address);
