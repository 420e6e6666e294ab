// The title screen's banner letters and the codes it is drawn with, shared
// with the page's app icon (tools/app_icon.cpp).
#pragma once

#include <array>
#include <string_view>

namespace screens {

inline constexpr int kShadeCode = 176;  // ░, the frame's shade
inline constexpr int kBlockCode = 178;  // ▓, the banner's blocks

// The banner letters, 5 x 5: '#' is a block, '.' a blank.
using BannerLetter = std::array<std::string_view, 5>;
inline constexpr BannerLetter kBannerL = {"#....", "#....", "#....", "#....", "#####"};
inline constexpr BannerLetter kBannerE = {"#####", "#....", "####.", "#....", "#####"};
inline constexpr BannerLetter kBannerT = {"#####", "..#..", "..#..", "..#..", "..#.."};
inline constexpr BannerLetter kBannerR = {"####.", "#...#", "####.", "#..#.", "#...#"};
inline constexpr BannerLetter kBannerV = {"#...#", "#...#", "#...#", ".#.#.", "..#.."};
inline constexpr BannerLetter kBannerO = {".###.", "#...#", "#...#", "#...#", ".###."};
inline constexpr BannerLetter kBannerD = {"####.", "#...#", "#...#", "#...#", "####."};

}  // namespace screens
