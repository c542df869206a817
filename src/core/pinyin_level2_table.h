#pragma once

// Upper-case initials of the Mandarin readings of GB2312 level-2 characters (lead bytes D8 to F7,
// trail bytes A1 to FE); a blank where there is none. Generated, see tools/gen_pinyin_initials.py.
constexpr int kPinyinLevel2Rows = 32;
constexpr int kPinyinLevel2Columns = 94;
extern const char kPinyinLevel2Initials[kPinyinLevel2Rows][kPinyinLevel2Columns + 1];
