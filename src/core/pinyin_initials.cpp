#include "pinyin_initials.h"

#include "pinyin_level2_table.h"
#include "text_codec.h"

#include <array>

namespace
{

// Level 1 (lead B0 to D7) is ordered by reading: each letter starts at its first code.
struct LetterStart {
    int code;
    char letter;
};
constexpr std::array<LetterStart, 23> kLevel1Starts{{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};

char Level1Letter(int code)
{
    if (code == 0xB2CE) // 参 sorts under C but is also read shēn (人参): it is searched by S
        return 'S';
    char letter = 0;
    for (const LetterStart &s : kLevel1Starts) {
        if (code < s.code)
            break;
        letter = s.letter;
    }
    return letter;
}

bool IsTrail(unsigned char b)
{
    return b >= 0xA1 && b <= 0xFE;
}

} // namespace

char GbkInitial(unsigned char lead, unsigned char trail)
{
    if (lead >= 0xB0 && lead <= 0xD7) {
        if (IsTrail(trail))
            return Level1Letter(lead << 8 | trail);
        // A stray trail byte still gets the letter when the whole lead row has one letter.
        const char first = Level1Letter(lead << 8 | 0xA1);
        return first == Level1Letter(lead << 8 | 0xFE) ? first : 0;
    }
    if (lead >= 0xD8 && lead <= 0xF7) {
        if (!IsTrail(trail))
            return 0;
        const char letter = kPinyinLevel2Initials[lead - 0xD8][trail - 0xA1];
        return letter == ' ' ? 0 : letter;
    }
    return 0;
}

QString PinyinInitials(const QString &text)
{
    const QByteArray bytes = ToGbk(text);
    QString out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0xA0 || i + 1 == bytes.size()) {
            out += QChar(b);
            ++i;
            continue;
        }
        if (const char letter = GbkInitial(b, static_cast<unsigned char>(bytes[i + 1])))
            out += QLatin1Char(letter);
        i += 2;
    }
    return out;
}
