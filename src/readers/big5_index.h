// The Encoding Standard's index of Big5 (big5_index.cpp, which
// scripts/make_big5_index.py writes from it): the code point of each pointer,
// the pointer of a lead byte and a trail byte being
// (lead - 0x81) * 157 + (trail - 0x40 below 0x7F, trail - 0x62 above).
#pragma once

inline constexpr int kBig5Trails = 157;
// The index maps nothing below this lead byte: the table starts there.
inline constexpr unsigned kBig5FirstLead = 0x87;
inline constexpr int kBig5FirstPointer = int(kBig5FirstLead - 0x81) * kBig5Trails;
inline constexpr int kBig5IndexSize = int(0xFE - kBig5FirstLead + 1) * kBig5Trails;

// The code point of pointer kBig5FirstPointer + i; 0 where the index has none.
extern const char32_t kBig5Index[kBig5IndexSize];
