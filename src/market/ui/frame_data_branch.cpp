/*
 * Drives the name box of 营业部数据: each text change fills the floating sListBox1 with matching branch
 * names, and keys in the box move through, take or dismiss that list. eventFilter hands sEdit1's
 * key presses to sEdit1KeyDown, whose true result keeps the key from the box.
 */
#include "frame_data.h"

#include "office_search.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

// The branch-name box of 营业部数据 and its list of matching names.

void TFrameData::sEdit1Change(const QString &text)
{
    if (text.isEmpty()) {
        sListBox1->hide();
        return;
    }
    sListBox1->clear();
    sListBox1->addItems(FindOfficeNames(text));
    if (sListBox1->count() > 0) {
        sListBox1->move(sEdit1->mapTo(this, QPoint(0, sEdit1->height())));
        sListBox1->show();
        sListBox1->raise();
    }
}

void TFrameData::TakeBranch(const QString &name)
{
    if (!name.isEmpty())
        sEdit1->setText(name);
    // Hidden only after setText, because setText runs sEdit1Change, which may show the list again.
    sListBox1->hide();
}

bool TFrameData::sEdit1KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const QListWidgetItem *item = sListBox1->currentItem())
            sEdit1->setText(item->text());
        sListBox1->hide();
        return false;
    case Qt::Key_Escape:
        sListBox1->hide();
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // With no current row (-1), Down selects the first row and Up gives -2, which is ignored,
        // as is Down past the last row.
        const int row = sListBox1->currentRow() + (key == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < sListBox1->count())
            sListBox1->setCurrentRow(row);
        return true; // the text box does not see them
    }
    default:
        if (((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) &&
            sListBox1->count() > 0) {
            sListBox1->show();
            sListBox1->raise();
        }
        return false;
    }
}

bool TFrameData::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (watched == sEdit1)
            return sEdit1KeyDown(key);
        if (watched == sListBox1 && key == Qt::Key_Escape) {
            sListBox1->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
