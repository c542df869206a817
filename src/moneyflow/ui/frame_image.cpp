/*
 * Shows one snapshot picture and fetches new ones. CreateImagePanel records the panel in
 * FrameImage, and the destructor clears it. LoadSnapshot shows the waiting text, numbers the
 * request in g_latestSnapshot and starts a TImageThread. Its callbacks act only while their number
 * is the latest and a panel exists. eventFilter lets the picture be dragged with the left button
 * by moving the scroll bars.
 */
#include "frame_image.h"

#include "image_thread.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

TFrameImage *FrameImage = nullptr;

namespace
{

// Numbers the picture requests; a picture is shown only when it answers the latest.
qint32 g_latestSnapshot = 0;

} // namespace

TFrameImage::TFrameImage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The area around a picture smaller than the view is filled in black.
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    QPalette palette = ScrollBox1->palette();
    palette.setColor(QPalette::Dark, Qt::black);
    palette.setColor(QPalette::Window, Qt::black);
    ScrollBox1->setPalette(palette);
    ScrollBox1->setAutoFillBackground(true);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);
    ScrollBox1->setWidget(Image1);
    // Not resizable, so the label keeps the picture's size and the scroll bars can scroll it.
    ScrollBox1->setWidgetResizable(false);
    layout->addWidget(ScrollBox1);
}

TFrameImage::~TFrameImage()
{
    // Clears the global only if it still points at this panel.
    if (FrameImage == this)
        FrameImage = nullptr;
}

void TFrameImage::ShowPicture(const QPixmap &picture)
{
    m_message.clear();
    Image1->setPixmap(picture);
    // The label is sized by hand, because the scroll area does not resize it.
    Image1->resize(picture.size());
}

void TFrameImage::ShowMessage(const QString &text)
{
    ShowPicture(SnapshotMessagePicture(text));
    // Set after ShowPicture, which clears m_message.
    m_message = text;
}

bool TFrameImage::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != Image1)
        return QWidget::eventFilter(watched, e);
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(e);
        // Viewport coordinates are used because the label itself moves as it scrolls. Example: a
        // press at x = 100 with hp = 50, then a move to x = 80, scrolls to 70.
        const QPoint at = Image1->mapTo(ScrollBox1->viewport(), me->position().toPoint());
        if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            dp = at;
            hp = ScrollBox1->horizontalScrollBar()->value();
            vp = ScrollBox1->verticalScrollBar()->value();
        } else if (e->type() == QEvent::MouseMove && (me->buttons() & Qt::LeftButton)) {
            // The scroll bars clamp to their ranges, so the picture stops at its edges.
            ScrollBox1->horizontalScrollBar()->setValue(hp + dp.x() - at.x());
            ScrollBox1->verticalScrollBar()->setValue(vp + dp.y() - at.y());
        }
    }
    return QWidget::eventFilter(watched, e);
}

void CreateImagePanel(QWidget *parent)
{
    auto *panel = new TFrameImage(parent);
    // Gives the parent a layout with no margins if it has none, so addWidget below has one to use.
    if (!parent->layout()) {
        auto *layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    parent->layout()->addWidget(panel);
    FrameImage = panel;
}

QPixmap SnapshotMessagePicture(const QString &text)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the picture is 1024x768.
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    QPixmap picture(size);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setPen(Qt::red);
    painter.drawText(QRect(20, 20, size.width() - 20, size.height() - 20), Qt::AlignLeft | Qt::AlignTop,
                     text);
    return picture;
}

QPixmap SnapshotWaitingPicture()
{
    return SnapshotMessagePicture(QString::fromUtf8(kSnapshotWaitText));
}

void LoadSnapshot(const QString &code, int type)
{
    if (!FrameImage)
        return;
    FrameImage->ShowMessage(QString::fromUtf8(kSnapshotWaitText));
    // The new number makes every earlier request stale at once.
    const qint32 request = ++g_latestSnapshot;
    // Wherever the image panel is by now; an earlier request's late answer is dropped.
    const auto current = [request] { return request == g_latestSnapshot && FrameImage; };
    StartOneShot<TImageThread>(
        SnapshotAddress(code, type),
        [current](const QByteArray &bytes) {
            if (!current())
                return;
            QPixmap picture;
            // Only GIF data is decoded.
            if (picture.loadFromData(bytes, "GIF"))
                FrameImage->ShowPicture(picture);
            else
                FrameImage->ShowMessage(QStringLiteral("截图无法显示：回复不是图片"));
        },
        [current](const QString &reason) {
            if (current())
                FrameImage->ShowMessage(QStringLiteral("截图获取失败：%1").arg(reason));
        });
}
