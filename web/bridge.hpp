// The program's side of its one bridge with the page (web/bridge.cpp, and
// web/bridge.js on the page's side): what the program's start asks of the
// page, and the bytes the page hands over.
#pragma once

#include <string>

#include "shell/program.hpp"
#include "web/handed_bytes.hpp"

namespace web {

// "?mono" in the page's address asks for the monochrome display.
bool MonochromeAsked();
// Waits for the page's choices: a code in the address that is none starts
// nothing until a good choice is made under the screen.
void AwaitFirstChoices();
// The settings of a run in the page: the share line and whether a game runs
// told to the page, the choices under the screen taken as each game begins.
shell::RunSettings PageRunSettings();

// "?kamer=CODE": the page shows a room's screens and plays no game of its own.
bool InRoom();
// A key read in a room, for the page to send to the room.
void SendRoomKey(const std::string& key);

// The bytes the page hands over, taken back by the calls they are for.
HandedBytes& Handed();

}  // namespace web
