/*
 * Holds the message pop-up's rules as pure functions. They hit-test the 3-pixel border and map
 * hits to resize edges. They also decide when the cursor is away for auto-shrink, derive the start
 * geometry and alpha from settings, and write the HTML and JavaScript texts the window feeds its
 * web view. No state is kept.
 */
#include "form_msg_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace
{

constexpr int kBand = 3;
constexpr int kAwayPixels = 8;

// A text as a JavaScript string literal.
QString jsString(const QString &text)
{
    // Serialises a one-element JSON array and strips its brackets, leaving a quoted, escaped
    // literal: a"b becomes "a\"b".
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

MsgHit MsgBorderHit(QPoint cursor, QRect frame)
{
    const int x = cursor.x(), y = cursor.y();
    const int l = frame.left(), t = frame.top(), w = frame.width(), h = frame.height();
    // Right and bottom cover the last 3 pixels; left and top include l + 3, so with l 100 and w
    // 300 the left band is 100 to 103 and the right band 397 to 399. Corners are tested before
    // sides.
    const bool right = x >= l + w - kBand;
    const bool bottom = y >= t + h - kBand;
    const bool left = x <= l + kBand;
    const bool top = y <= t + kBand;
    if (right && top)
        return MsgHit::TopRight;
    if (right && bottom)
        return MsgHit::BottomRight;
    if (left && top)
        return MsgHit::TopLeft;
    if (left && bottom)
        return MsgHit::BottomLeft;
    if (right)
        return MsgHit::Right;
    if (bottom)
        return MsgHit::Bottom;
    if (left)
        return MsgHit::Left;
    if (top)
        return MsgHit::Top;
    return MsgHit::Client;
}

Qt::Edges MsgHitEdges(MsgHit hit)
{
    switch (hit) {
    case MsgHit::Left:
        return Qt::LeftEdge;
    case MsgHit::Right:
        return Qt::RightEdge;
    case MsgHit::Top:
        return Qt::TopEdge;
    case MsgHit::Bottom:
        return Qt::BottomEdge;
    case MsgHit::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case MsgHit::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case MsgHit::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case MsgHit::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case MsgHit::Client:
        break;
    }
    return {};
}

bool MsgCursorAway(QPoint cursor, QRect frame)
{
    const int l = frame.left(), t = frame.top();
    // With frame 100,100 and size 300×150, the cursor is away when x < 92, x > 408, y < 92 or y >
    // 258.
    return cursor.x() < l - kAwayPixels || cursor.x() > l + frame.width() + kAwayPixels ||
           cursor.y() < t - kAwayPixels || cursor.y() > t + frame.height() + kAwayPixels;
}

QRect MsgStartGeometry(int top, int left, int height, int width)
{
    // For example, height 0 or 25 becomes 150 while 26 stays 26, and width 200 becomes 300.
    int h = std::max(height, kMsgMinHeight);
    if (h == kMsgMinHeight)
        h = 150;
    return QRect(left, top, std::max(width, kMsgMinWidth), h);
}

int MsgAlphaFromSetting(int stored)
{
    for (int tag : kMsgAlphaTags) {
        if (tag == stored)
            return tag;
    }
    return 255;
}

QString MsgPageHtml(const QString &text)
{
    return QStringLiteral("<html><head><style>div {font-size: 12px;} body {margin:2px}</style></head>"
                          "<body><div>%1</div></body></html>")
        .arg(text);
}

QString MsgInsertScript(const QString &text)
{
    // Without a body the script does nothing; the message goes in as a div at the start of the
    // body.
    return QStringLiteral("(function(){var b=document.body;if(!b)return;"
                          "if(b.scrollTop==0)window.scrollBy(0,b.scrollHeight);"
                          "b.insertAdjacentHTML('afterBegin',%1);})();")
        .arg(jsString(QStringLiteral("<div>%1</div>").arg(text)));
}

QString MsgScrollScript(int how, int pageHeight)
{
    if (how == 1)
        return QStringLiteral("document.body&&window.scrollBy(0,document.body.scrollHeight);");
    // 3 gives -pageHeight; 2, and any value other than 1 or 3, scrolls down by pageHeight.
    const int d = how == 3 ? -pageHeight : pageHeight;
    return QStringLiteral("window.scrollBy(0,%1);").arg(d);
}
