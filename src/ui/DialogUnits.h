// Dialog units to pixels. The window's templates are measured in the units of
// the classic 8-point dialog font at 96 dpi, whose average character is 6 x 13
// pixels: a horizontal unit is a quarter of its width, a vertical one an eighth
// of its height, rounded to the nearest pixel.
#pragma once
#include <QSize>

namespace dialogunits {

constexpr int BaseWidth = 6;
constexpr int BaseHeight = 13;

constexpr int ToPixelsX(int units) { return (2 * units * BaseWidth + 4) / 8; }
constexpr int ToPixelsY(int units) { return (2 * units * BaseHeight + 8) / 16; }
constexpr QSize ToPixels(int width, int height) { return {ToPixelsX(width), ToPixelsY(height)}; }

} // namespace dialogunits
