#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QScrollArea;

// The image panel: one after-hours snapshot picture on black, dragged with the left mouse button.
// At most one exists; the DDX panel hosts it on its "盘后截图" page and lends it to the
// full-screen viewer.
class TFrameImage : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameImage(QWidget *parent = nullptr);
    ~TFrameImage() override;

    // Puts the picture into Image1; the scroll ranges follow its size.
    void ShowPicture(const QPixmap &picture);
    // Shows a text in place of a picture (SnapshotMessagePicture).
    void ShowMessage(const QString &text);
    // The text shown, empty while a picture is.
    QString Message() const { return m_message; }

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *Image1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QPoint dp;
    int hp = 0;
    int vp = 0;
    QString m_message;
};

// The one image panel, or null.
extern TFrameImage *FrameImage;

// Creates the image panel filling parent and records it as the image panel.
void CreateImagePanel(QWidget *parent);

// Shows the waiting picture in the image panel and requests the picture of a type for the code
// text (as typed). Only the latest request's answer is shown, whenever the others arrive; a failed
// fetch or a body that is no GIF picture replaces the waiting text by one that says so. Without an
// image panel nothing happens.
void LoadSnapshot(const QString &code, int type);

// A text in place of a picture: screen-sized, black, the text in red at (20, 20).
QPixmap SnapshotMessagePicture(const QString &text);
// The waiting picture, "请稍候..." (its text is kSnapshotWaitText).
inline const char kSnapshotWaitText[] = "请稍候...";
QPixmap SnapshotWaitingPicture();
