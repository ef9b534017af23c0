/*
 * Converts between xterm palette indexes and 0xRRGGBB colours and measures how light, how readable
 * and how far apart colours are. The measurements start in linear(), which turns a channel byte
 * into light: relativeLuminance() weights the three results, while cielab() takes them through XYZ
 * to the Lab values that deltaE2000() compares. nearest256() joins both halves by searching the
 * palette for the smallest such difference. The only state is a table of palette Lab values, built
 * on first use and constant afterwards.
 */
#include "colour.h"

#include <array>
#include <cmath>
#include <utility>

namespace hue::host {

namespace {

// The first step is 95 and the others are 40, so a channel cannot be matched to its level by one
// plain division.
constexpr uint8_t cubeLevels[6] = {0, 95, 135, 175, 215, 255};

// xterm's defaults for the sixteen system colours.
constexpr uint32_t systemColours[16] = {
    0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
    0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff,
};

constexpr double pi = 3.14159265358979323846;
double radians(double degrees) { return degrees * pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / pi; }

// An sRGB channel byte as linear light, 0..1. (WCAG 2 writes the threshold
// as 0.03928, the sRGB standard as 0.04045; no byte value lies between.)
double linear(uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The CIELAB companding function.
double labF(double t) {
    // The two branches meet at epsilon: its cube root is 6/29, and kappa * epsilon is 8, so (8 +
    // 16) / 116 is 6/29 too.
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

// Hue angle in degrees, 0..360; 0 for a neutral colour.
double hueAngle(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = degrees(std::atan2(b, a));
    // atan2 answers in -180..180; -90 becomes 270.
    return h < 0 ? h + 360 : h;
}

double pow7(double x) {
    const double x2 = x * x;
    return x2 * x2 * x2 * x;
}

// Lab of the 240 colours nearest256 chooses from, index 16 + i.
const std::array<Lab, 240>& paletteLab() {
    // A local static is initialised once, even when threads race for it, so a search converts just
    // its target and not 240 palette colours as well.
    static const std::array<Lab, 240> table = [] {
        std::array<Lab, 240> lab{};
        for (int i = 0; i < 240; ++i) lab[static_cast<std::size_t>(i)] = cielab(rgbOf256(static_cast<uint8_t>(16 + i)));
        return lab;
    }();
    return table;
}

}  // namespace

uint32_t rgbOf256(uint8_t index) {
    if (index < 16) return systemColours[index];
    if (index < 232) {
        const int cube = index - 16;
        // The cube index is a three-digit number in base 6, red first. Index 110 gives cube 94,
        // digits 2, 3, 4, levels 135, 175, 215, hence 0x87afd7.
        return static_cast<uint32_t>(cubeLevels[cube / 36]) << 16 |
               static_cast<uint32_t>(cubeLevels[cube / 6 % 6]) << 8 | cubeLevels[cube % 6];
    }
    const uint32_t grey = 8u + 10u * static_cast<uint32_t>(index - 232);
    return grey << 16 | grey << 8 | grey;
}

uint8_t nearest256(uint32_t rgb) {
    // A colour of the palette itself, as every built-in one is, without a search.
    for (unsigned index = 16; index < 256; ++index)
        if (rgbOf256(static_cast<uint8_t>(index)) == rgb) return static_cast<uint8_t>(index);
    const Lab target = cielab(rgb);
    const std::array<Lab, 240>& palette = paletteLab();
    std::size_t best = 0;
    double bestDistance = deltaE2000(target, palette[0]);
    for (std::size_t i = 1; i < palette.size(); ++i) {
        const double distance = deltaE2000(target, palette[i]);
        // Strictly less, so on a tie the lower index wins.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // Table position 0 stands for index 16.
    return static_cast<uint8_t>(16 + best);
}

double relativeLuminance(uint32_t rgb) {
    return 0.2126 * linear(rgb >> 16 & 255) + 0.7152 * linear(rgb >> 8 & 255) + 0.0722 * linear(rgb & 255);
}

double contrastRatio(uint32_t a, uint32_t b) {
    double lighter = relativeLuminance(a);
    double darker = relativeLuminance(b);
    // Makes the order of the arguments irrelevant and keeps the ratio from falling below 1.
    if (lighter < darker) std::swap(lighter, darker);
    return (lighter + 0.05) / (darker + 0.05);
}

Lab cielab(uint32_t rgb) {
    const double r = linear(rgb >> 16 & 255);
    const double g = linear(rgb >> 8 & 255);
    const double b = linear(rgb & 255);
    // sRGB (D65) to XYZ; the white point is the matrix's own white, the sum
    // of each row, so that every grey has a = b = 0.
    constexpr double m[3][3] = {
        {0.4124564, 0.3575761, 0.1804375},
        {0.2126729, 0.7151522, 0.0721750},
        {0.0193339, 0.1191920, 0.9503041},
    };
    double fxyz[3];
    for (int row = 0; row < 3; ++row) {
        const double white = m[row][0] + m[row][1] + m[row][2];
        fxyz[row] = labF((m[row][0] * r + m[row][1] * g + m[row][2] * b) / white);
    }
    return Lab{116.0 * fxyz[1] - 16.0, 500.0 * (fxyz[0] - fxyz[1]), 200.0 * (fxyz[1] - fxyz[2])};
}

double deltaE2000(const Lab& first, const Lab& second) {
    // The chroma-dependent stretch of a* that makes near-neutral blues behave.
    const double meanChroma = (std::hypot(first.a, first.b) + std::hypot(second.a, second.b)) / 2;
    // Falls from 0.5 for greys towards 0 for strong colours; at a mean chroma of 25 it is about
    // 0.146. The constant term keeps the divisor above zero when both colours are neutral.
    const double g = 0.5 * (1 - std::sqrt(pow7(meanChroma) / (pow7(meanChroma) + pow7(25.0))));
    const double a1 = (1 + g) * first.a;
    const double a2 = (1 + g) * second.a;
    const double c1 = std::hypot(a1, first.b);
    const double c2 = std::hypot(a2, second.b);
    const double h1 = hueAngle(first.b, a1);
    const double h2 = hueAngle(second.b, a2);

    const double dL = second.l - first.l;
    const double dC = c2 - c1;
    double dh = 0;
    // A neutral colour has no hue, so its hue difference stays 0.
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 the raw difference is -340, which
        // becomes 20.
        if (dh > 180) {
            dh -= 360;
        } else if (dh < -180) {
            dh += 360;
        }
    }
    const double dH = 2 * std::sqrt(c1 * c2) * std::sin(radians(dh / 2));

    const double meanL = (first.l + second.l) / 2;
    const double meanC = (c1 + c2) / 2;
    double meanH = h1 + h2;  // one of them neutral: the other's hue
    if (c1 * c2 != 0) {
        // The mean must lie on the shorter arc. Hues 350 and 10 sum to 360 and give 0, not 180;
        // 300 and 20 sum to 320 and give 340, not 160.
        if (std::fabs(h1 - h2) <= 180) {
            meanH = (h1 + h2) / 2;
        } else if (h1 + h2 < 360) {
            meanH = (h1 + h2 + 360) / 2;
        } else {
            meanH = (h1 + h2 - 360) / 2;
        }
    }

    const double t = 1 - 0.17 * std::cos(radians(meanH - 30)) + 0.24 * std::cos(radians(2 * meanH)) +
                     0.32 * std::cos(radians(3 * meanH + 6)) - 0.20 * std::cos(radians(4 * meanH - 63));
    const double lOffset = (meanL - 50) * (meanL - 50);
    const double sL = 1 + 0.015 * lOffset / std::sqrt(20 + lOffset);
    const double sC = 1 + 0.045 * meanC;
    const double sH = 1 + 0.015 * meanC * t;
    // Peaks at hue 275, in the blues, and fades quickly on both sides. It feeds rT, which is zero
    // or negative and couples the chroma and hue terms in the final sum.
    const double rotation = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double rC = 2 * std::sqrt(pow7(meanC) / (pow7(meanC) + pow7(25.0)));
    const double rT = -std::sin(radians(2 * rotation)) * rC;

    const double l = dL / sL;
    const double c = dC / sC;
    const double h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

double deltaE2000(uint32_t first, uint32_t second) { return deltaE2000(cielab(first), cielab(second)); }

}  // namespace hue::host
