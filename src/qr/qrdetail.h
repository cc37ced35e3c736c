// Internal to the QR encoder: the codeword placement order and the fast mask evaluation.
#pragma once

#include "qr/qrcodes.h"

namespace qr::detail {

// The free modules of a reserved map in placement order (ISO/IEC 18004, 7.7.3), each as x * 256 + y.
std::vector<std::uint16_t> PlacementOrder(const ModuleMatrix &R);
// Writes the codeword bits into the modules of `order`, most significant bit first, and 0
// after the last codeword.
void PlaceInOrder(ModuleMatrix &M, const std::vector<std::uint16_t> &order, const Codewords &codewords);
// Inverts the modules of `order` where the condition of `mask` holds.
void ApplyMaskInOrder(ModuleMatrix &M, const std::vector<std::uint16_t> &order, Mask mask);

// The fast evaluation of all eight masks used by ChooseMask (qrmask.cpp): the penalties in
// scores[0..7] and, when `records` is given, the eight records.
void EvaluateAllMasks(const ModuleMatrix &M, const ModuleMatrix &R, Ecc level, int scores[8],
                      MaskEvaluation *records = nullptr);

} // namespace qr::detail
