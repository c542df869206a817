#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

// Rules of the message pop-up, kept apart from the window so that tests call them directly.

// Where a press lands on the borderless window: a 3-pixel band along every edge resizes it
// (answers as the system's hit-test codes), anything else moves it.
enum class MsgHit : int {
    Client = 1,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
};
// cursor in screen coordinates; frame: the window's left, top, width and height.
MsgHit MsgBorderHit(QPoint cursor, QRect frame);
// The edges a resize from that hit moves; none for Client.
Qt::Edges MsgHitEdges(MsgHit hit);

// True when the cursor is more than 8 pixels outside the window on any side.
bool MsgCursorAway(QPoint cursor, QRect frame);

// The window's first place and size from the stored settings: at least 300 wide; a height that
// comes out at the 25-pixel minimum (or less) becomes 150.
constexpr int kMsgMinWidth = 300;
constexpr int kMsgMinHeight = 25;
constexpr int kMsgStripWebHeight = 21;
QRect MsgStartGeometry(int top, int left, int height, int width);

// The opacity items' alpha values, in menu order ("不透明" to "50%").
constexpr std::array<int, 9> kMsgAlphaTags = {255, 240, 230, 210, 200, 190, 170, 160, 150};
// The stored alpha when an item has it, otherwise opaque (255).
int MsgAlphaFromSetting(int stored);

// The first page, holding one message (HTML).
QString MsgPageHtml(const QString &text);
// Puts a message (HTML) before the others; first scrolls to the end when the page is at its top.
QString MsgInsertScript(const QString &text);
// Scrolls the page: 1 by its whole height, 2 one page (pageHeight) down, 3 one page up.
QString MsgScrollScript(int how, int pageHeight);
