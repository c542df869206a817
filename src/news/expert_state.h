#pragma once

#include <QString>

// Whether the user gets pop-up messages of an expert of the blog playlist: one ReportTitle row per
// expert, Class -1, Width 1 ticked and 0 not. Only rows of that class are read or written, so a
// list-layout row that happens to carry the same name is never touched.

// Stores the state (0 or 1), adding the expert's row when there is none.
bool SaveExpertState(const QString &name, int state);
// True when the expert's stored state is 1; an expert without a row is not ticked.
bool ExpertTicked(const QString &name);
