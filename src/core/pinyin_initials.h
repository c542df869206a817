#pragma once

#include <QString>

// The text with every Chinese character of GB2312 replaced by the upper-case initial of its
// Mandarin reading ("中国平安" gives "ZGPA"); other characters below 0xA0 in GBK stay as they are,
// two-byte characters without an initial are dropped. Search matches typed initials against it.
QString PinyinInitials(const QString &text);

// The initial of one GBK two-byte character, or 0 when it has none.
char GbkInitial(unsigned char lead, unsigned char trail);
