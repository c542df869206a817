/*
 * Moves a page between the active, frozen and discarded lifecycle states with one single-shot
 * timer, which each visibility change restarts or stops. When the timer fires, step acts on the
 * current state. An active page first gets a script that checks whether its fields hold typing,
 * and freeze acts on the answer. A frozen page is discarded once the engine recommends it;
 * otherwise step waits the rest of the delay. m_asked numbers each request, so an answer that
 * arrives after the page showed again, or after a newer request, is dropped.
 */
#include "page_rest.h"

#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>

namespace
{

// Whether a field of the page holds something other than what the page put there.
const char kTypedInputScript[] = R"((function () {
  for (const e of document.querySelectorAll('input, textarea, select')) {
    if (e.type === 'checkbox' || e.type === 'radio') { if (e.checked !== e.defaultChecked) return true; }
    else if (e.tagName === 'SELECT') { for (const o of e.options) if (o.selected !== o.defaultSelected) return true; }
    else if (e.value !== e.defaultValue) return true;
  }
  return !!(document.activeElement && document.activeElement.isContentEditable);
})())";

} // namespace

// The delays are clamped so that freezeMs is at least 0 and discardMs is at least freezeMs, which
// keeps the second wait, discardMs - freezeMs, from being negative. For example, (10000, 5000)
// becomes 10000 and 10000, so the discard check follows the freeze with no wait.
TPageRest::TPageRest(QWebEnginePage *page, int freezeMs, int discardMs)
    : QObject(page), m_page(page), m_timer(new QTimer(this)), m_freezeMs(std::max(freezeMs, 0)),
      m_discardMs(std::max(discardMs, m_freezeMs))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TPageRest::step);
    connect(page, &QWebEnginePage::visibleChanged, this, &TPageRest::visibleChanged);
    // A page that starts hidden never reports a change, so its countdown starts here.
    if (!page->isVisible())
        visibleChanged(false);
}

void TPageRest::visibleChanged(bool visible)
{
    if (!m_page)
        return;
    if (!visible) {
        m_timer->start(m_freezeMs);
        return;
    }
    m_timer->stop();
    // Raising m_asked voids any script answer still on its way, so a page shown again is not
    // frozen by a late reply.
    ++m_asked;
    // A discarded page loads its last address again here.
    if (m_page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

void TPageRest::step()
{
    if (!m_page || m_page->isVisible())
        return;
    using State = QWebEnginePage::LifecycleState;
    const State recommended = m_page->recommendedState();
    switch (m_page->lifecycleState()) {
    case State::Active:
        if (recommended == State::Active) {
            m_timer->start(m_freezeMs); // asked again later (sound playing)
            break;
        }
        {
            // A frozen page runs no script: its fields are looked at first.
            const int asked = ++m_asked;
            QPointer<TPageRest> self(this);
            // In a world of its own, so that the page's scripts cannot answer for it.
            m_page->runJavaScript(QString::fromLatin1(kTypedInputScript), QWebEngineScript::ApplicationWorld,
                                  [self, asked](const QVariant &typed) {
                                      if (self && self->m_asked == asked)
                                          self->freeze(typed.toBool());
                                  });
        }
        break;
    case State::Frozen:
        if (m_keep)
            break;
        // If discarding is not recommended yet, step waits the rest of the discard delay and asks
        // again; with the defaults that is 300000 - 10000 = 290000 ms.
        if (recommended == State::Discarded)
            m_page->setLifecycleState(State::Discarded);
        else
            m_timer->start(m_discardMs - m_freezeMs);
        break;
    case State::Discarded:
        break;
    }
}

void TPageRest::freeze(bool typedInput)
{
    using State = QWebEnginePage::LifecycleState;
    if (!m_page || m_page->isVisible() || m_page->lifecycleState() != State::Active)
        return;
    m_keep = typedInput;
    m_page->setLifecycleState(State::Frozen);
    if (!m_keep)
        m_timer->start(m_discardMs - m_freezeMs);
}

void LetPageRestWhenHidden(QWebEnginePage *page)
{
    int freezeMs = TPageRest::kFreezeMs;
    int discardMs = TPageRest::kDiscardMs;
    const QList<QByteArray> delays = qgetenv("TARSEL_PAGE_REST").split(',');
    // Both parts must parse as positive numbers, or the defaults stay.
    if (delays.size() == 2 && delays[0].toInt() > 0 && delays[1].toInt() > 0) {
        freezeMs = delays[0].toInt();
        discardMs = delays[1].toInt();
    }
    new TPageRest(page, freezeMs, discardMs);
}
