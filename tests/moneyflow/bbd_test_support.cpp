/*
 * Implements Recorder's event handler. Only message events whose type lies between WM_NEWS_FEED
 * and WM_CODE_SUGGEST are logged to seen, together with any chart point or short text record they
 * carry. Every other event goes to QObject.
 */
#include "bbd_test_support.h"

#include "records.h"

namespace bbd_test
{

bool Recorder::event(QEvent *e)
{
    const int type = int(e->type());
    if (type < WM_NEWS_FEED || type > WM_CODE_SUGGEST)
        return QObject::event(e);
    auto *m = dynamic_cast<TMessageEvent *>(e);
    if (!m)
        return QObject::event(e);
    Seen s{type, m->WParam, 0, QString(), 0, false};
    if (const auto *p = m->Record<TChartPoint>()) {
        s.value = p->Value;
        s.text = p->Text;
        s.index = p->Index;
        s.hasRecord = true;
    } else if (const auto *t = m->Record<TShortTextRecord>()) {
        s.text = t->Text;
        s.hasRecord = true;
    }
    seen.push_back(s);
    return true;
}

} // namespace bbd_test
