// The title screen as a picture, for the tests of what is drawn on it or in
// its frame: the title itself, the results and the instructions.
#pragma once

#include "tests/support/screen_picture.hpp"

namespace screens {

using support::Picture;
using support::ScreenPicture;

// The colour letters: f the frame's, i the inner area's, n 15 on 0 (the
// notice line, and what is never written).
inline const support::Legend kTitleLegend = {{'f', 0x4f}, {'i', 0x1f}, {'n', 0x0f}};

// The finished title screen, rows 1..25 as the player sees them.
inline const ScreenPicture kTitlePicture = {
    {
        "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
        "░░░╔═══════════════════════════════════════════════════════════════════════╗░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║   ▓     ▓▓▓▓▓ ▓▓▓▓▓ ▓▓▓▓▓ ▓▓▓▓▓ ▓▓▓▓  ▓   ▓ ▓      ▓▓▓  ▓▓▓▓▓ ▓▓▓▓    ║░░░ ",
        "░░░║   ▓     ▓       ▓     ▓   ▓     ▓   ▓ ▓   ▓ ▓     ▓   ▓ ▓     ▓   ▓   ║░░░ ",
        "░░░║   ▓     ▓▓▓▓    ▓     ▓   ▓▓▓▓  ▓▓▓▓  ▓   ▓ ▓     ▓   ▓ ▓▓▓▓  ▓   ▓   ║░░░ ",
        "░░░║   ▓     ▓       ▓     ▓   ▓     ▓  ▓   ▓ ▓  ▓     ▓   ▓ ▓     ▓   ▓   ║░░░ ",
        "░░░║   ▓▓▓▓▓ ▓▓▓▓▓   ▓     ▓   ▓▓▓▓▓ ▓   ▓   ▓   ▓▓▓▓▓  ▓▓▓  ▓▓▓▓▓ ▓▓▓▓    ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░║                                                                       ║░░░ ",
        "░░░╚═══════════════════════════════════════════════════════════════════════╝░░░ ",
        "░░░░░░░░░░░░░░░░░░░░░░░░░░ (C) 2026 by ZPR Software ░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
        "                                                                                ",
    },
    {
        "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffn",
        "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
        "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffn",
        "ffffffffffffffffffffffffffnnnnnnnnnnnnnnnnnnnnnnnnnnfffffffffffffffffffffffffffn",
        "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn",
    },
};

// What DrawFrame alone draws: no banner in rows 5..9 and shading all along
// row 24.
inline ScreenPicture FramePicture() {
  ScreenPicture frame = kTitlePicture;
  for (Picture* picture : {&frame.text, &frame.colours}) {
    for (int row = 5; row <= 9; ++row) (*picture)[row - 1] = (*picture)[2];
    (*picture)[23] = (*picture)[0];
  }
  return frame;
}

}  // namespace screens
