// Internal to the QR encoder: the penalty weights of the data-mask evaluation
// (ISO/IEC 18004, 7.8.3.1, table 11).
#pragma once

namespace qr {

inline constexpr int PenaltyN1RunLength = 5; // N1 counts runs of five or more modules of one colour
inline constexpr int PenaltyN1 = 3;          // ... 3 points for five, plus one per module beyond
inline constexpr int PenaltyN2 = 3;          // each 2 x 2 block of one colour
inline constexpr int PenaltyN3 = 40;         // each 1:1:3:1:1 finder-like pattern
inline constexpr int PenaltyN4Step = 10;     // each full 5 % of deviation from half dark

// Rule N4 for `dark` dark modules of `total`.
int PenaltyN4(int dark, int total);

} // namespace qr
