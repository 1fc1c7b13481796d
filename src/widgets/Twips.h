#pragma once

// The unit the office's windows and grids are measured in: 15 twips a pixel. A window of 9000
// twips opens 600 pixels wide (9000 / Twips); a grid column's width is kept in twips.
inline constexpr int Twips = 15;
