// The code-suggest box driven with key and mouse events against the fixture server.
#include "code_edit.h"
#include "edit_ex.h"
#include "quotes_test_support.h"
#include "stock_directory.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>
#include <QtTest>

using namespace quotes_test;

namespace
{

// Builds the exact request path for an input, used both as a route key and to compare recorded
// targets.
QByteArray suggestTarget(const char *input)
{
    return QByteArray("/SuggestData/Default.aspx?name=sData_1326620219831&input=") + input + "&type=";
}

} // namespace

class TestEditEx : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void suggestionsOneSecondAfterTheLastKey();
    void sixthDigitHidesTheListWithoutARequest();
    void downDownEnterPicksTheSecond();
    void upAndDownAtTheEnds();
    void escapeHidesTheList();
    void deletingTheTextHidesTheList();
    void mouseHighlightsAndPicks();
    void failedReplyLeavesAnEmptyList();
    void directorySuggestsWithoutARequest();
    void lateReplyForAnOlderTextIsDropped_data();
    void lateReplyForAnOlderTextIsDropped();
    void panelTextBeforeAnyKey();
    void listIsNotClippedByASmallParent();

private:
    // Types text and waits for the suggestions of the reply routed for it.
    void typeAndWaitForSuggestions(const QString &text, int count);

    std::unique_ptr<FixtureServer> m_srv;
    std::unique_ptr<QWidget> m_window;
    TsEditEx *m_edit = nullptr;
};

// Each test gets a new server with only "60000" answered, and a 240×300 window holding a code edit
// at (1,1) that is 105 wide.
void TestEditEx::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    useServer(*m_srv);
    m_srv->route(suggestTarget("60000"), fixtureReply("eastmoney/suggest_60000.txt"));
    m_window = std::make_unique<QWidget>();
    m_window->resize(240, 300);
    m_edit = CreateCodeEdit(m_window.get(), 1, 1, 105);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_edit->setFocus();
}

// The stock directory is shared between tests; directorySuggestsWithoutARequest fills it. Clearing
// it keeps later tests asking the server.
void TestEditEx::cleanup()
{
    StockNames().Clear();
    m_window.reset();
    m_srv.reset();
}

// Key clicks are sent straight to the edit. The count is polled because the list fills only after
// the delay and the reply.
void TestEditEx::typeAndWaitForSuggestions(const QString &text, int count)
{
    QTest::keyClicks(m_edit, text);
    // The 5 s timeout covers the one-second wait after the last key plus the reply.
    QTRY_COMPARE_WITH_TIMEOUT(m_edit->ListBox()->count(), count, 5000);
}

void TestEditEx::suggestionsOneSecondAfterTheLastKey()
{
    // The edit keeps the given position and width but takes its height from its own size hint.
    QCOMPARE(m_edit->geometry(), QRect(1, 1, 105, m_edit->sizeHint().height()));
    // The list box is created on the first key, so it is null until then.
    QVERIFY(!m_edit->ListBox()); // nothing before the first key

    // Keys 400 ms apart: no request while typing goes on.
    for (const char c : QByteArray("6000")) {
        QTest::keyClick(m_edit, c);
        QTest::qWait(400);
    }
    QTest::keyClick(m_edit, '0');
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    // The list shows right after the key, before any reply has filled it.
    QVERIFY(m_edit->ListBox()->isVisible());
    QCOMPARE(m_srv->requests().size(), 0);
    // The list is placed 1 px below the edit's bottom edge, at the same x and with the same width.
    QCOMPARE(m_edit->ListBox()->geometry().topLeft(), QPoint(1, 1 + m_edit->height() + 1));
    QCOMPARE(m_edit->ListBox()->width(), 105);

    // The event loop runs while waiting: the timer lives on this thread.
    QTRY_COMPARE_WITH_TIMEOUT(m_srv->requests().size(), 1, 10000);
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(sinceLastKey.elapsed() >= 900, qPrintable(QString::number(sinceLastKey.elapsed())));
    // suggest_60000.txt answers with three entries.
    QTRY_COMPARE(m_edit->ListBox()->count(), 3);
    QCOMPARE(m_edit->ListBox()->item(0)->text(), QStringLiteral("600000 浦发银行"));
    QVERIFY(m_edit->ListBox()->isVisible());
    QCOMPARE(m_srv->requests().size(), 1);
    QCOMPARE(m_srv->requests().first().target, suggestTarget("60000"));
}

void TestEditEx::sixthDigitHidesTheListWithoutARequest()
{
    QTest::keyClicks(m_edit, "60000");
    QVERIFY(m_edit->ListBox()->isVisible());
    QTest::keyClick(m_edit, '4');
    // The sixth digit completes a code, so the list hides and the delay timer stops.
    QCOMPARE(m_edit->text(), QStringLiteral("600004"));
    QVERIFY(!m_edit->ListBox()->isVisible());
    QVERIFY(!m_edit->Timer()->isActive());
    // Waiting past the one-second delay shows that no request was left pending.
    QTest::qWait(1300);
    QCOMPARE(m_srv->requests().size(), 0);

    // The box takes no seventh character.
    QTest::keyClick(m_edit, '1');
    QCOMPARE(m_edit->text(), QStringLiteral("600004"));
}

void TestEditEx::downDownEnterPicksTheSecond()
{
    typeAndWaitForSuggestions("60000", 3);
    QTest::keyClick(m_edit, Qt::Key_Down);
    // From no highlight, the first Down highlights row 0.
    QCOMPARE(m_edit->ListBox()->currentRow(), 0);
    QTest::keyClick(m_edit, Qt::Key_Down);
    QCOMPARE(m_edit->ListBox()->currentRow(), 1);
    QCOMPARE(m_edit->cursorPosition(), 5); // the keys do not move the caret
    QTest::keyClick(m_edit, Qt::Key_Return);
    // Return takes the code part of "600004 白云机场" and leaves the caret at the end, position 6.
    QCOMPARE(m_edit->text(), QStringLiteral("600004"));
    QCOMPARE(m_edit->cursorPosition(), 6);
    QVERIFY(!m_edit->ListBox()->isVisible());
    QVERIFY(!m_edit->Timer()->isActive());
    // The only request is the one that filled the list; picking starts no new one.
    QTest::qWait(1200);
    QCOMPARE(m_srv->requests().size(), 1);
}

void TestEditEx::upAndDownAtTheEnds()
{
    typeAndWaitForSuggestions("60000", 3);
    QListWidget *list = m_edit->ListBox();
    QTest::keyClick(m_edit, Qt::Key_Down);
    QTest::keyClick(m_edit, Qt::Key_Up);
    // Up from row 0 returns to no highlight (-1), and Up at -1 stays there.
    QCOMPARE(list->currentRow(), -1);
    QTest::keyClick(m_edit, Qt::Key_Up);
    QCOMPARE(list->currentRow(), -1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_edit, Qt::Key_Down);
    // Three Downs from -1 reach row 2, the last of three.
    QCOMPARE(list->currentRow(), 2);
    QTest::keyClick(m_edit, Qt::Key_Down); // past the last: nothing highlighted
    QCOMPARE(list->currentRow(), -1);
    // Enter with nothing highlighted keeps the text and closes the list.
    QTest::keyClick(m_edit, Qt::Key_Enter);
    QCOMPARE(m_edit->text(), QStringLiteral("60000"));
    QVERIFY(!list->isVisible());
}

void TestEditEx::escapeHidesTheList()
{
    typeAndWaitForSuggestions("60000", 3);
    // Escape hides the list and leaves the typed text as it was.
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QVERIFY(!m_edit->ListBox()->isVisible());
    QCOMPARE(m_edit->text(), QStringLiteral("60000"));
}

void TestEditEx::deletingTheTextHidesTheList()
{
    // With a partial code typed, the list shows even while empty, and the delay timer is armed.
    QTest::keyClicks(m_edit, "60");
    QVERIFY(m_edit->ListBox()->isVisible());
    QVERIFY(m_edit->Timer()->isActive());
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QVERIFY(m_edit->Timer()->isActive()); // "6" is still a partial code
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    // Once the text is empty, the list hides and the timer stops, so no request follows.
    QVERIFY(!m_edit->ListBox()->isVisible());
    QVERIFY(!m_edit->Timer()->isActive());
    QTest::qWait(1200);
    QCOMPARE(m_srv->requests().size(), 0);
}

void TestEditEx::mouseHighlightsAndPicks()
{
    typeAndWaitForSuggestions("60000", 3);
    QListWidget *list = m_edit->ListBox();
    // The centre of the third row, in viewport coordinates, is the target for both hover and
    // click.
    const QPoint third = list->visualItemRect(list->item(2)).center();
    QTest::mouseMove(list->viewport(), third);
    // Hovering highlights the row under the pointer; the highlight is polled because it follows
    // the move event.
    QTRY_COMPARE(list->currentRow(), 2);
    // Below the items nothing is highlighted and a click does nothing.
    const QPoint below(5, list->visualItemRect(list->item(2)).bottom() + 5);
    // A move with no button held, sent straight to the viewport, puts the pointer below the last
    // item.
    QMouseEvent move(QEvent::MouseMove, below, list->viewport()->mapToGlobal(below), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QCOMPARE(list->currentRow(), -1);
    // A click on empty space picks nothing and leaves the list open.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
    QVERIFY(list->isVisible());
    QCOMPARE(m_edit->text(), QStringLiteral("60000"));

    // Clicking the third row takes "600005" from "600005 …" and closes the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third);
    QCOMPARE(m_edit->text(), QStringLiteral("600005"));
    QVERIFY(!list->isVisible());
}

void TestEditEx::failedReplyLeavesAnEmptyList()
{
    // The route for "99" is marked reset instead of a body; the test expects that failed reply to
    // leave the list visible and empty.
    m_srv->route(suggestTarget("99"), FixtureReply{.reset = true});
    QTest::keyClicks(m_edit, "99");
    QTRY_COMPARE_WITH_TIMEOUT(m_srv->requests().size(), 1, 10000);
    // Gives the failed reply time to be handled before the list is checked.
    QTest::qWait(300);
    QCOMPARE(m_edit->ListBox()->count(), 0);
    QVERIFY(m_edit->ListBox()->isVisible());
}

// With the code directory loaded, names, initials and codes are suggested from it, and the suggest
// service is asked only for what it does not know.
void TestEditEx::directorySuggestsWithoutARequest()
{
    // Directory entries have the form market and code, "=", then name. "pfyh" matches the initials
    // of 浦发银行, giving one suggestion without a request.
    StockNames().Replace({QStringLiteral("SH600000=浦发银行"), QStringLiteral("SZ000001=平安银行")});
    typeAndWaitForSuggestions(QStringLiteral("pfyh"), 1);
    QCOMPARE(m_edit->ListBox()->item(0)->text(), QStringLiteral("600000 浦发银行"));
    QTest::keyClick(m_edit, Qt::Key_Down);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_edit->text(), QStringLiteral("600000"));
    QCOMPARE(m_srv->requests().size(), 0);

    // "99" matches nothing in the directory, so the service is asked.
    m_edit->clear();
    QTest::keyClicks(m_edit, "99");
    QTRY_COMPARE_WITH_TIMEOUT(m_srv->requests().size(), 1, 10000);
}

void TestEditEx::lateReplyForAnOlderTextIsDropped_data()
{
    QTest::addColumn<int>("delayMs");
    // The "600" request goes out about 1 s after the last key. A 500 ms reply for "60" lands
    // before that request, and an 1800 ms reply lands after the "600" answer.
    QTest::newRow("arrives before the newer request") << 500;
    QTest::newRow("arrives after the newer reply") << 1800;
}

// "60" is answered late; meanwhile the box holds "600": only the answer for "600" is listed.
void TestEditEx::lateReplyForAnOlderTextIsDropped()
{
    QFETCH(int, delayMs);
    // The old reply names its entry OLD, so any moment it is shown can be detected.
    m_srv->route(suggestTarget("60"), FixtureReply{.body = "var sData_1326620219831=\"600100,1,TFGF,x,OLD\";",
                                                   .delayMs = delayMs});
    m_srv->route(suggestTarget("600"),
                 FixtureReply{.body = "var sData_1326620219831=\"600519,1,GZMT,x,NEW\";"});
    QTest::keyClicks(m_edit, "60");
    // Waiting until the "60" request is sent, then typing "0", keeps the old reply in flight while
    // the box holds "600".
    QTRY_COMPARE_WITH_TIMEOUT(m_srv->requests().size(), 1, 10000);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    QTest::keyClick(m_edit, '0');
    // Watch the list until well after the late answer has come in.
    while (sinceFirst.elapsed() < delayMs + 1500) {
        QTest::qWait(20);
        for (int i = 0; i < m_edit->ListBox()->count(); ++i)
            QVERIFY(!m_edit->ListBox()->item(i)->text().contains("OLD"));
    }
    // Two requests: one for "60" and one for "600".
    QCOMPARE(m_srv->requests().size(), 2);
    QCOMPARE(m_edit->ListBox()->count(), 1);
    QCOMPARE(m_edit->ListBox()->item(0)->text(), QStringLiteral("600519 NEW"));
}

void TestEditEx::panelTextBeforeAnyKey()
{
    // Setting text from code creates no list and arms no timer; only typed keys do.
    m_edit->setText(QStringLiteral("600"));
    QVERIFY(!m_edit->ListBox());
    QTest::qWait(1200);
    QCOMPARE(m_srv->requests().size(), 0);
}

void TestEditEx::listIsNotClippedByASmallParent()
{
    // The bar is 28 px tall at (10,50); the edit inside it sits at (1,1) and is 80 wide.
    auto *bar = new QWidget(m_window.get());
    bar->setGeometry(10, 50, 200, 28);
    TsEditEx *edit = CreateCodeEdit(bar, 1, 1, 80);
    bar->show();
    edit->setFocus();
    QTest::keyClicks(edit, "6");
    QVERIFY(edit->ListBox()->isVisible());
    // The list is parented to the top-level window, not the bar, so it can reach below the bar.
    QCOMPARE(edit->ListBox()->parentWidget(), m_window.get());
    // Bar (10,50) plus edit (1,1) gives (11,51) in window coordinates, then the list drops by the
    // edit's height plus 1.
    QCOMPARE(edit->ListBox()->geometry().topLeft(), QPoint(11, 51 + edit->height() + 1));
    QVERIFY(edit->ListBox()->geometry().bottom() > bar->geometry().bottom());
}

QTEST_MAIN(TestEditEx)
#include "test_edit_ex.moc"
