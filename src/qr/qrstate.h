// Internal to the QR encoder: the per-thread working state (bit writer and the record of the last
// symbol).
#pragma once

#include "qr/qrcodes.h"

namespace qr::detail {

// The fixed layout of one version: its function patterns and the order in which the codeword
// bits fill the free modules (x * 256 + y).
struct QRLayout {
    int version = 0;
    TMatrix M;
    TReserved R;
    std::vector<std::uint16_t> order;
};

struct UnitState {
    TQRBitWriter writer;
    TQRSymbolRecord symbol;
    QRLayout layout; // of the last version built
};

// The free modules of a reserved map in placement order (ISO/IEC 18004, 7.7.3).
std::vector<std::uint16_t> PlacementOrder(const TReserved &R);
// Writes the codeword bits into the modules of `order`, most significant bit first, and 0
// after the last codeword.
void PlaceInOrder(TMatrix &M, const std::vector<std::uint16_t> &order, const TArray &codewords);
// Inverts the modules of `order` where the condition of `mask` holds.
void ApplyMaskInOrder(TMatrix &M, const std::vector<std::uint16_t> &order, int mask);

UnitState &State();

// The fast evaluation of all eight masks used by ChooseMask (qrmask.cpp). Fills the eight records
// of the diagnostic state and returns the penalties in scores[0..7].
void EvaluateAllMasks(const TMatrix &M, const TReserved &R, int level, int scores[8]);

} // namespace qr::detail
