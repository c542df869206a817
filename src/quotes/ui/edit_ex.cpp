#include "edit_ex.h"

#include "code_edit.h"
#include "code_suggest.h"
#include "code_thread.h"
#include "messages.h"
#include "records.h"
#include "stock_directory.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

namespace
{

constexpr int kCodeLength = 6;

// Keys that mean the user is typing a code or initials: these show the list.
bool isTypingKey(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
}

} // namespace

TsEditEx::TsEditEx(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(kCodeLength);
    connect(this, &QLineEdit::textChanged, this, &TsEditEx::Change);
}

TsEditEx::~TsEditEx()
{
    // The list lives in the parent, beside the box, but belongs to the box. Forgotten before it
    // goes: while it is torn down its parts still send events through the box's filter.
    QListWidget *list = FListBox.data();
    FListBox = nullptr;
    delete list;
}

void TsEditEx::CreateListBox()
{
    FTimer = new QTimer(this);
    FTimer->setInterval(kPauseMs);
    connect(FTimer, &QTimer::timeout, this, &TsEditEx::TimerTick);

    // In the window rather than the box's parent, so that a small parent cannot clip the list.
    FListBox = new QListWidget(isWindow() ? nullptr : window());
    FListBox->setFocusPolicy(Qt::NoFocus); // typing stays in the box
    FListBox->setMouseTracking(true);
    FListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    FListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = fontMetrics().height() + 4;
    FListBox->setGeometry(QRect(ListBoxPlace(), QSize(width(), kMaxSuggestions * rowHeight + 4)));
    FListBox->viewport()->installEventFilter(this);
    FListBox->installEventFilter(this);
    FListBox->hide();
}

void TsEditEx::keyPressEvent(QKeyEvent *e)
{
    if (!FListBox)
        CreateListBox();
    // The key acts before the box's own handling, which changes the text and so runs Change.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QListWidgetItem *item = FListBox->currentItem();
        if (FListBox->currentRow() >= 0 && item && !item->text().isEmpty())
            setText(item->text().left(kCodeLength));
        HideList();
        setCursorPosition(qMin(kCodeLength, int(text().size())));
        break;
    }
    case Qt::Key_Escape:
        if (FListBox->isVisible()) {
            HideList();
            e->accept(); // closing the list must not also close the dialog around the box
            return;
        }
        break;
    case Qt::Key_Up:
        Highlight(FListBox->currentRow() - 1);
        e->accept();
        return;
    case Qt::Key_Down:
        Highlight(FListBox->currentRow() + 1);
        e->accept();
        return;
    default:
        if (isTypingKey(e->key()))
            ShowList();
        FTimer->stop();
        break;
    }
    QLineEdit::keyPressEvent(e);
}

void TsEditEx::inputMethodEvent(QInputMethodEvent *e)
{
    if (!FListBox)
        CreateListBox();
    QLineEdit::inputMethodEvent(e);
}

void TsEditEx::Change()
{
    if (!FListBox)
        return; // no key pressed yet: a panel filled the box
    const qsizetype length = text().size();
    if (length == 0 || length == kCodeLength) {
        HideList();
        FTimer->stop();
        return;
    }
    FTimer->start(); // restarts: fires one second after the last change
    ShowList();
}

void TsEditEx::TimerTick()
{
    FTimer->stop();
    if (text().isEmpty()) {
        HideList();
        return;
    }
    m_asked = text();
    ++m_request; // a reply still on its way is for an older text now
    // The directory answers at once and offline; the suggest service only for what it lacks.
    const QStringList local = StockNames().Suggest(m_asked, kMaxSuggestions);
    if (!local.isEmpty()) {
        FListBox->clear();
        FListBox->addItems(local);
        return;
    }
    StartOneShot<TCodeThread>(this, m_asked, m_request);
}

bool TsEditEx::event(QEvent *e)
{
    if (int(e->type()) != WM_CODE_SUGGEST)
        return QLineEdit::event(e);
    const auto *m = static_cast<TMessageEvent *>(e);
    if (m->WParam != m_request || text() != m_asked)
        return true; // an answer to another text
    if (FListBox) {
        FListBox->clear();
        if (const auto *reply = m->Record<TShortTextRecord>())
            FListBox->addItems(ParseSuggestions(reply->Text));
    }
    return true;
}

bool TsEditEx::eventFilter(QObject *watched, QEvent *e)
{
    if (!FListBox || (watched != FListBox->viewport() && watched != FListBox.data()))
        return QLineEdit::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseMove: {
        const auto *me = static_cast<QMouseEvent *>(e);
        Highlight(FListBox->indexAt(me->position().toPoint()).row());
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *me = static_cast<QMouseEvent *>(e);
        if (const QListWidgetItem *item = FListBox->itemAt(me->position().toPoint()))
            Pick(item->text());
        return true;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            HideList();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TsEditEx::Highlight(int row)
{
    // Before the first line and after the last one nothing is highlighted.
    if (row < 0 || row >= FListBox->count()) {
        FListBox->setCurrentRow(-1);
        FListBox->clearSelection();
        return;
    }
    FListBox->setCurrentRow(row);
}

void TsEditEx::Pick(const QString &suggestion)
{
    setText(suggestion.left(kCodeLength));
    HideList();
}

QPoint TsEditEx::ListBoxPlace() const
{
    const QPoint below(0, height() + 1);
    QWidget *host = FListBox ? FListBox->parentWidget() : nullptr;
    return host ? mapTo(host, below) : mapToGlobal(below);
}

void TsEditEx::ShowList()
{
    FListBox->move(ListBoxPlace());
    FListBox->show();
    FListBox->raise();
}

void TsEditEx::HideList()
{
    FListBox->hide();
}

TsEditEx *CreateCodeEdit(QWidget *owner, int left, int top, int width)
{
    auto *edit = new TsEditEx(owner);
    edit->setGeometry(left, top, width, edit->sizeHint().height());
    return edit;
}
