// Small numeric helpers the processor's files share: narrowing that never overflows.
#pragma once

#include <cstdint>

#include "Graphics.h"

// Rounds to the nearest int, clamping at the int range; NaN gives 0.
int SafeRound(double v);
// Double to single precision, clamped at the float range; NaN gives 0.
float ToSingle(double v);
std::int32_t ClampInt32(std::int64_t v);
// The RGB bytes of a COLORREF.
TColor ColorFromRef(std::uint32_t ref);
