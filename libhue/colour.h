// Colour arithmetic for the terminal and the page: the xterm 256-colour
// palette, the readability of a colour on its background (contrast ratio
// from relative luminance) and how far apart two colours look (CIEDE2000).
// Colours are 0xRRGGBB in sRGB.
#pragma once

#include <cstdint>

namespace hue::host {

// The xterm palette: 0..15 the sixteen system colours (every terminal lets
// its user change them, so their values here are only xterm's defaults),
// 16..231 the 6x6x6 cube of levels 0, 95, 135, 175, 215, 255, 232..255 the
// grey ramp 8, 18, ..., 238.
uint32_t rgbOf256(uint8_t index);
// The cube or grey-ramp index (16..255) that looks closest to `rgb`, by
// CIEDE2000. The system colours are never chosen: a terminal may show them
// as anything. A colour on the cube or the ramp maps to itself.
uint8_t nearest256(uint32_t rgb);

// WCAG 2 relative luminance: sRGB linearised, weighted 0.2126, 0.7152, 0.0722.
double relativeLuminance(uint32_t rgb);
// WCAG 2 contrast ratio of two colours, 1 (same luminance) to 21 (black on white).
double contrastRatio(uint32_t a, uint32_t b);

// CIELAB under D65, through CIE XYZ.
struct Lab {
    double l, a, b;
};
Lab cielab(uint32_t rgb);
// CIEDE2000 colour difference with kL = kC = kH = 1; about 1 is the least a
// viewer notices side by side, 10 and more reads as a different colour.
double deltaE2000(const Lab& first, const Lab& second);
double deltaE2000(uint32_t first, uint32_t second);

}  // namespace hue::host
