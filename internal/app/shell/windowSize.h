#pragma once

namespace app {

// The program's one window is this size; pages place their parts in it.
inline constexpr int kWindowWidth = 320;
inline constexpr int kWindowHeight = 480;
// The vertical line that headings are centred on.
inline constexpr int kWindowCentre = kWindowWidth / 2;

}  // namespace app
