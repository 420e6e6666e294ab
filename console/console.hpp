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
// Tones queued, the one sounding included, before a Tone waits for room.
inline constexpr std::size_t kMaxQueuedTones = 32;
void Tone(int frequency_hz, double duration_ticks, Where where = Where());
void Pause(double seconds, Where where = Where());
double Seconds();
Text ClockText();
std::int64_t TickCount();

// ---- Random numbers ------------------------------------------------------
double Random();
void Reseed(double seed);

// A game code is a number below 2^40; with one, each turn of a game reseeds
// from the code and the turn's number (below 2^24) instead of the clock, and
// draws the same numbers on every machine. A code or turn out of range is
// an argument error.
inline constexpr std::uint64_t kGameCodeLimit = std::uint64_t{1} << 40;
inline constexpr std::int64_t kCodeTurnLimit = std::int64_t{1} << 24;
void ReseedFromCode(std::uint64_t code, std::int64_t turn, Where where = Where());

// The output function of splitmix64: a fixed mix of 64 bits, the same on
// every machine.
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
