#pragma once

#include "eye_reader.h"
#include "eye_request.h"
#include "source_chooser.h"

#include <QList>

// Screens the living sources answer ([Sources] Screens, "eastmoney"): 活跃股 and 资金股 worked out
// from the shared whole-market snapshot, 研报股 from the report list's rating changes, 敢死队股 from
// the data centre's dragon-tiger seats and its year's branch listings. The indicator screens (they
// need every stock's bars) and the investor tracker have no living equivalent and keep the
// smartstock or 591hx service alone.
bool EyeScreenIsLiving(int screen);

// Works out screen's rows from the living sources with the panel's choices. Workers only; the
// snapshot screens may wait about a minute for a snapshot (shared with every other caller).
// Failed (why) when the data did not come whole: a partial snapshot lists nothing.
SourceAnswer FetchLivingEyeRows(int screen, const EyeChoices &choices, QList<EyeRow> *rows);
