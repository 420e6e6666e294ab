// Console time: the units every tick, second and tone is measured in.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace console {

using Nanos = std::chrono::nanoseconds;

// The PC clock tick: 18.2065 ticks a second, kept as an exact ratio.
inline constexpr std::int64_t kTicksPerSecondNum = 182065;
inline constexpr std::int64_t kTicksPerSecondDen = 10000;
// Tone lengths are kept in 32nds of a tick.
inline constexpr std::int64_t kToneUnitsPerTick = 32;

// Console time is nanoseconds since the local midnight of the day the console
// opened. It grows past one day (the time of day wraps, the count does not),
// and it stands still while the program is suspended or cannot be shown.
//
// Whole ticks since midnight at console time `t`.
std::int64_t TicksAt(Nanos t);
// Console time at which tick `tick` begins.
Nanos TickStart(std::int64_t tick);
// Whole 32nds of a tick at console time `t`.
std::int64_t ToneUnitsAt(Nanos t);
// Console time at which 32nd `unit` begins.
Nanos ToneUnitStart(std::int64_t unit);

// The earlier of two deadlines, either of which may be none.
std::optional<Nanos> Earlier(std::optional<Nanos> a, std::optional<Nanos> b);

}  // namespace console
