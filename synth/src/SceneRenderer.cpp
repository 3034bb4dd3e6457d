#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/Noise.h"
#include "tarvelin/synth/Portrait.h"

namespace tarvelin::synth {
namespace {

using veldrin::core::RgbImage;
using Rgb = std::array<double, 3>;

// Map colours, all dark or greyish: jungle hues stay between 48 (olive) and 130 (green) degrees, lanes are a
// pale olive grey, the river and the blue base are blue, the red base a dark purple grey. No blend of them
// passes the detector's red test (value >= 80/255, saturation >= 90/255 and hue within 340..40).
constexpr Rgb JUNGLE_GREEN{30, 58, 36};
constexpr Rgb JUNGLE_OLIVE{64, 58, 34};
constexpr Rgb LANE{112, 106, 86};
constexpr Rgb RIVER{36, 66, 92};
constexpr Rgb BLUE_BASE{52, 64, 92};
constexpr Rgb RED_BASE{70, 62, 72};
constexpr Rgb TOWER_OUTLINE{40, 22, 22};

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

Rgb unpack(std::int32_t argb) {
    return {static_cast<double>(RgbImage::red(argb)), static_cast<double>(RgbImage::green(argb)),
            static_cast<double>(RgbImage::blue(argb))};
}

std::int32_t pack(const Rgb& c) {
    return RgbImage::rgb(static_cast<std::int32_t>(std::lround(c[0])),
                         static_cast<std::int32_t>(std::lround(c[1])),
                         static_cast<std::int32_t>(std::lround(c[2])));
}

// Coverage 0..1 of a band of half-width `half` around distance 0, with a one-pixel anti-aliased edge.
double band(double distance, double half) {
    return std::clamp(half + 0.5 - distance, 0.0, 1.0);
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax;
    const double vy = by - ay;
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// The three lanes as polylines in fractions of the side: top (up the left edge, along the top), mid (the
// diagonal between the bases) and bot (along the bottom, up the right edge).
constexpr std::array<std::array<double, 4>, 5> LANES{{
    {0.08, 0.80, 0.08, 0.08},
    {0.08, 0.08, 0.80, 0.08},
    {0.18, 0.82, 0.82, 0.18},
    {0.20, 0.92, 0.92, 0.92},
    {0.92, 0.92, 0.92, 0.20},
}};

void blendPixel(RgbImage& image, std::int32_t x, std::int32_t y, std::int32_t argb, double alpha) {
    if (alpha <= 0.0) {
        return;
    }
    image.set(x, y, pack(mix(unpack(image.get(x, y)), unpack(argb), std::min(alpha, 1.0))));
}

// Calls paint(x, y, px, py) for every pixel of the image whose centre (px, py) lies within `reach` of (cx,
// cy) along both axes.
template <class Paint>
void forBox(RgbImage& image, double cx, double cy, double reach, Paint paint) {
    const auto x0 = static_cast<std::int32_t>(std::max(0.0, std::floor(cx - reach)));
    const auto y0 = static_cast<std::int32_t>(std::max(0.0, std::floor(cy - reach)));
    const auto x1 = static_cast<std::int32_t>(std::min<double>(image.width() - 1, std::ceil(cx + reach)));
    const auto y1 = static_cast<std::int32_t>(std::min<double>(image.height() - 1, std::ceil(cy + reach)));
    for (std::int32_t y = y0; y <= y1; ++y) {
        for (std::int32_t x = x0; x <= x1; ++x) {
            paint(x, y, x + 0.5, y + 0.5);
        }
    }
}

void drawDot(RgbImage& image, const Distractor& d) {
    forBox(image, d.x, d.y, d.size + 1, [&](std::int32_t x, std::int32_t y, double px, double py) {
        blendPixel(image, x, y, d.argb, band(std::hypot(px - d.x, py - d.y), d.size - 0.5));
    });
}

void drawTower(RgbImage& image, const Distractor& d) {
    const double half = d.size * 0.5;
    forBox(image, d.x, d.y, half + 1, [&](std::int32_t x, std::int32_t y, double px, double py) {
        const double edge = std::max(std::abs(px - d.x), std::abs(py - d.y));
        if (edge <= half - 1) {
            image.set(x, y, d.argb);
        } else if (edge <= half) {
            image.set(x, y, pack(TOWER_OUTLINE));
        }
    });
}

void drawPing(RgbImage& image, const Distractor& d) {
    forBox(image, d.x, d.y, d.size + 2, [&](std::int32_t x, std::int32_t y, double px, double py) {
        const double dx = px - d.x;
        const double dy = py - d.y;
        const double r = std::hypot(dx, dy);
        // Arcs centred on 90, 210 and 330 degrees, 60 degrees wide each: half of the circle.
        const double degrees = std::fmod(std::atan2(dy, dx) * 180.0 / std::numbers::pi + 360.0 + 30.0, 120.0);
        const double arc = degrees >= 90.0 ? band(std::abs(r - d.size), 0.75) : 0.0;
        blendPixel(image, x, y, d.argb, std::max(arc, band(r, d.size * 0.25)));
    });
}

void drawIcon(RgbImage& image, const SceneIcon& icon) {
    const Portrait face(icon.portraitSeed);
    const std::int32_t ring = icon.team == Team::RED ? RED_RING : BLUE_RING;
    const double half = icon.thickness * 0.5;
    forBox(image, icon.x, icon.y, icon.radius + half + 1,
           [&](std::int32_t x, std::int32_t y, double px, double py) {
               const double dx = px - icon.x;
               const double dy = py - icon.y;
               const double d = std::hypot(dx, dy);
               if (d < icon.radius) {
                   image.set(x, y, face.colourAt(dx / icon.radius, dy / icon.radius));
               }
               blendPixel(image, x, y, ring, band(std::abs(d - icon.radius), half));
           });
}

void checkSize(std::int32_t size, const RgbImage& target) {
    if (target.width() != size || target.height() != size) {
        throw std::invalid_argument("La escena sintética es de " + std::to_string(size) + "x" +
                                    std::to_string(size));
    }
}

}  // namespace

void renderBackground(std::int32_t size, std::uint32_t seed, RgbImage& target) {
    checkSize(size, target);
    const double s = size;
    const double laneHalf = 0.022 * s;
    const double riverHalf = 0.045 * s;
    const double baseRadius = 0.13 * s;
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double patches =
                noise::value(seed, px, py, 0.06 * s) * 0.7 + noise::value(seed + 1, px, py, 0.02 * s) * 0.3;
            Rgb colour = mix(JUNGLE_GREEN, JUNGLE_OLIVE, patches);
            colour = mix(colour, RIVER,
                         band(segmentDistance(px, py, 0.2 * s, 0.2 * s, 0.8 * s, 0.8 * s), riverHalf));
            double lane = 0.0;
            for (const auto& l : LANES) {
                lane = std::max(
                    lane, band(segmentDistance(px, py, l[0] * s, l[1] * s, l[2] * s, l[3] * s), laneHalf));
            }
            colour = mix(colour, LANE, lane);
            colour = mix(colour, BLUE_BASE, band(std::hypot(px - 0.09 * s, py - 0.91 * s), baseRadius));
            colour = mix(colour, RED_BASE, band(std::hypot(px - 0.91 * s, py - 0.09 * s), baseRadius));
            // Grain: the same shift on every channel changes brightness but never hue.
            const double grain = (noise::lattice(seed + 2, x, y) - 0.5) * 12.0;
            target.set(x, y, pack({colour[0] + grain, colour[1] + grain, colour[2] + grain}));
        }
    }
}

void renderMarks(const MinimapScene& scene, RgbImage& target) {
    checkSize(scene.size, target);
    for (const Distractor& d : scene.distractors) {
        if (d.kind == DistractorKind::TOWER) {
            drawTower(target, d);
        } else if (d.kind == DistractorKind::DOT) {
            drawDot(target, d);
        }
    }
    for (const SceneIcon& icon : scene.icons) {
        drawIcon(target, icon);
    }
    for (const Distractor& d : scene.distractors) {
        if (d.kind == DistractorKind::PING) {
            drawPing(target, d);
        }
    }
}

void renderScene(const MinimapScene& scene, RgbImage& target) {
    renderBackground(scene.size, scene.seed, target);
    renderMarks(scene, target);
}

RgbImage renderScene(const MinimapScene& scene) {
    RgbImage image = RgbImage::blank(scene.size, scene.size);
    renderScene(scene, image);
    return image;
}

}  // namespace tarvelin::synth
