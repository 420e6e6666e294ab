// The console services: an 80 x 25 colour text screen, keys, tones, the clock,
// random numbers and text functions. Every screen of the program is built
// from these operations, and none of them knows which terminal is underneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "console/clock.hpp"
#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "console/screen_cells.hpp"
#include "console/where.hpp"

namespace console {

// ---- Errors --------------------------------------------------------------
// Every argument check of the console fails with this number.
inline constexpr int kArgumentError = 5;

// Called when an operation fails; `place` is the source line of the call.
// The failed operation then returns without effect.
using ErrorHandler = std::function<void(int number, int place)>;
void SetErrorHandler(ErrorHandler handler);
void RaiseError(int number, Where where = Where());

// Thrown when the program must end at once: from a wait when the terminal
// hung up, its input ended or a signal asked the program to stop, or by the
// error handler on damaged tables. The entry point catches it, restores the
// terminal and ends with `status`, or re-raises `signal` when it is not 0.
struct ProgramExit {
  int status = 1;
  int signal = 0;
};

// ---- Between steps -------------------------------------------------------
// The one callback of the program: run at the start of every ReadKey.
class StepHook {
 public:
  virtual ~StepHook() = default;
  virtual void OnStep() = 0;
  // The tick at which OnStep has something to do, so that waits wake for it.
  virtual std::optional<std::int64_t> WakeTick() const = 0;
};
void SetStepHook(StepHook* hook);

// ---- Set-up --------------------------------------------------------------
void OpenConsole();
void CloseConsole();
bool IsMonochrome();

// ---- Output --------------------------------------------------------------
void ClearScreen();
void SetColor(int foreground, int background, Where where = Where());
void MoveCursor(int row, int col, Where where = Where());
void MoveCursor(int row, int col, bool visible, Where where = Where());
void PrintText(const Text& text);
void NewLine();
void PrintNumber(std::int64_t value);
void PrintFormatted(const Text& format, std::int64_t value);

// ---- Screen copy and read-back --------------------------------------------
void ReadScreenCells(ScreenCells& buffer);
void WriteScreenCells(const ScreenCells& buffer);
int ScreenChar(int row, int col, Where where = Where());
int ScreenAttr(int row, int col, Where where = Where());
int CursorRow();
int CursorCol();

// ---- Keys, sound and time -------------------------------------------------
// Never waits for a key: returns "" when none is waiting. The third empty
// ReadKey in a row, with nothing but looks at the keys and the clock in
// between, is a polling loop's wait: it sleeps until a key arrives or
// something the program looked at can change.
Text ReadKey();
// Throws away the keys typed so far: ReadKey until it returns "".
void DiscardWaitingKeys();
// Tones queued, the one sounding included, before a Tone waits for room.
inline constexpr std::size_t kMaxQueuedTones = 32;
void Tone(int frequency_hz, double duration_ticks, Where where = Where());
void Pause(double seconds, Where where = Where());
double Seconds();
Text ClockText();
std::int64_t TickCount();

// The program's word that it shows and sounds nothing before the
// `changes`th change of the clock text after the one it last read, unless a
// key comes first: its waits then sleep through the changes before that one.
// ClockText hands those out afterwards, one at each ReadKey (which then
// returns "" and leaves the keys waiting), so a loop that counts the changes
// counts each in its turn. The word holds until a key is read or the
// program draws, sounds or pauses.
void QuietForClockChanges(int changes, Where where = Where());

// ---- Random numbers ------------------------------------------------------
double Random();
void Reseed(double seed);

// Restarts the generator from `seed` alone, so that a seed draws the same
// numbers on every machine and in every build:
//   for i = 0..3:  seed += 0x9e3779b97f4a7c15;  s[i] = MixBits(seed)
// all modulo 2^64; s[0..3] is the xoshiro256** state. Random() then gives
// (next >> 11) * 2^-53, exact in every IEEE double.
void Seed(std::uint64_t seed);

// The output function of splitmix64: a fixed mix of 64 bits, the same on
// every machine.
//   z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9
//   z = (z ^ (z >> 27)) * 0x94d049bb133111eb
//   z ^ (z >> 31)
std::uint64_t MixBits(std::uint64_t z);

// ---- Text functions ------------------------------------------------------
int TextLength(const Text& t);
Text Blanks(int n, Where where = Where());
Text RepeatChar(int n, int code, Where where = Where());
Text CharOf(int code, Where where = Where());
Text UpperCase(const Text& t);
Text LeftPart(const Text& t, int n, Where where = Where());
Text RightPart(const Text& t, int n, Where where = Where());
Text MidPart(const Text& t, int p, int n, Where where = Where());
int FindText(const Text& t, const Text& s);
int ValueOf(const Text& t);

// The free numeric format of PrintNumber and the field format of PrintFormatted.
Text NumberText(std::int64_t value);
Text FormattedText(const Text& format, std::int64_t value);

}  // namespace console
