#pragma once

#include <QString>
#include <QStringList>

// Brokerage branch names (the Office table) that contain every blank-separated word of text.
// Each word is bound as a parameter. Runs on the user-interface thread (shared query); no store
// gives no names.
QStringList FindOfficeNames(const QString &text);
