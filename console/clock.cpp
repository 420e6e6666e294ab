#include "console/clock.hpp"

#include <algorithm>

namespace console {
namespace {

// Console times reach 1e14 ns and more; their products with the tick rate
// need more than 64 bits.
__extension__ using Wide = __int128;

constexpr Wide kNanosPerSecond = 1'000'000'000;

// floor(a / b) for b > 0.
Wide FloorDiv(Wide a, Wide b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
Wide CeilDiv(Wide a, Wide b) {
  return -FloorDiv(-a, b);
}

// Units of 1/(per_tick) tick at time t, and the start of a unit.
std::int64_t UnitsAt(Nanos t, std::int64_t per_tick) {
  return static_cast<std::int64_t>(FloorDiv(Wide{t.count()} * kTicksPerSecondNum * per_tick,
                                            kNanosPerSecond * kTicksPerSecondDen));
}
Nanos UnitStart(std::int64_t unit, std::int64_t per_tick) {
  return Nanos(static_cast<std::int64_t>(CeilDiv(Wide{unit} * kNanosPerSecond * kTicksPerSecondDen,
                                                 Wide{kTicksPerSecondNum} * per_tick)));
}

}  // namespace

std::int64_t TicksAt(Nanos t) {
  return UnitsAt(t, 1);
}
Nanos TickStart(std::int64_t tick) {
  return UnitStart(tick, 1);
}
std::int64_t ToneUnitsAt(Nanos t) {
  return UnitsAt(t, kToneUnitsPerTick);
}
Nanos ToneUnitStart(std::int64_t unit) {
  return UnitStart(unit, kToneUnitsPerTick);
}

std::optional<Nanos> Earlier(std::optional<Nanos> a, std::optional<Nanos> b) {
  return a && b ? std::min(*a, *b) : a ? a : b;
}

}  // namespace console
