#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

class QTimer;

// A stock-code box (at most six characters) that suggests codes while the user types a code,
// a name's initials or part of a code: one second after the last change it looks the text up in
// the stock-code directory (or, when that finds nothing, asks Eastmoney's suggest service) and
// lists up to five "code name" lines under the box (the list lives in the
// box's window, above the other controls). Enter, or a click on a line, puts that line's code
// into the box. Panels just read text() when their button is pressed.
class TsEditEx : public QLineEdit
{
    Q_OBJECT
public:
    explicit TsEditEx(QWidget *parent = nullptr);
    ~TsEditEx() override;

    // The suggestion list and the pause timer; both exist from the first key press on.
    QListWidget *ListBox() const { return FListBox; }
    QTimer *Timer() const { return FTimer; }

    static constexpr int kPauseMs = 1000;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void CreateListBox();
    void Change();
    void TimerTick();
    void Highlight(int row);
    void Pick(const QString &suggestion);
    QPoint ListBoxPlace() const; // just under the box, in the list's parent
    void ShowList();
    void HideList();

    QPointer<QListWidget> FListBox;
    QTimer *FTimer = nullptr;
    // The last request sent and the text it asked for: only its reply, while the box still holds
    // that text, fills the list; replies to earlier texts can arrive later and are dropped.
    int m_request = 0;
    QString m_asked;
};
