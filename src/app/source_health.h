#pragma once

#include <QDialog>
#include <QToolButton>

class QLabel;
class QTimer;
class QTreeWidget;

// "数据源状态": every service once, with its base, last success, last failure and reason, requests
// and failures today and the median duration, and the watch list's quote source. Refreshes while
// open. Not modal.
class TFormSourceHealth : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;

    explicit TFormSourceHealth(QWidget *parent = nullptr);
    void Refresh();

    QLabel *lblSource = nullptr;
    QTreeWidget *lvServices = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    QTimer *m_timer = nullptr;
};

// Opens the one health window (created on first use) and brings it to the front.
TFormSourceHealth *ShowSourceHealth(QWidget *parent);

// The status-bar indicator: a dot that turns amber while any service has failed its last three
// requests, naming them in its tooltip; a click opens the health window.
class TSourceHealthIndicator : public QToolButton
{
    Q_OBJECT
public:
    explicit TSourceHealthIndicator(QWidget *parent = nullptr, int pollMs = 1000);
    void Poll();
    bool IsAmber() const { return m_amber; }

private:
    bool m_amber = false;
    QString m_tip;
};
