// The finished title screen as a picture: what the title screen's tests
// expect, and what the game's results are drawn over.
#pragma once

#include "tests/support/screen_picture.hpp"

namespace screens {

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

}  // namespace screens
