// Internal to the QR encoder: the per-thread working state (bit writer and the record of the last
// symbol).
#pragma once

#include "qr/qrcodes.h"

namespace qr::detail {

struct UnitState {
    TQRBitWriter writer;
    TQRSymbolRecord symbol;
};

UnitState &State();

// The fast evaluation of all eight masks used by ChooseMask (qrmask.cpp). Fills the eight records
// of the diagnostic state and returns the penalties in scores[0..7].
void EvaluateAllMasks(const TMatrix &M, const TReserved &R, int level, int scores[8]);

} // namespace qr::detail
