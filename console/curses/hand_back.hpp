// The program's run on the real devices, with the terminal handed back on
// every way out: a signal's end, the end the error handler asks for, and any
// exception, whose message would otherwise land on the full screen and be
// wiped with it.
#pragma once

#include <functional>

#include "console/devices.hpp"

namespace console {

// Runs `program` and gives its status. When it ends by ProgramExit or an
// exception, hands `terminal` back and silences `sink` first; then a
// ProgramExit with a signal dies by that signal, one without ends with its
// status, and an exception prints "NAME: what" on stderr and gives 1.
int RunHandingBack(const char* name, Terminal& terminal, AudioSink& sink,
                   const std::function<int()>& program);

}  // namespace console
