#include "MinimapMarks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tarvelin/synth/Portrait.h"

namespace tarvelin::app {

namespace {

using synth::Distractor;
using synth::DistractorKind;
using synth::SceneIcon;
using veldrin::core::RgbImage;

// Dark outline of a tower, as the synthetic renderer draws it.
constexpr std::int32_t TOWER_OUTLINE = static_cast<std::int32_t>(0xFF281616u);

// Coverage 0..1 of a band of half-width `half` around distance 0, with a one-pixel anti-aliased edge.
double band(double distance, double half) {
    return std::clamp(half + 0.5 - distance, 0.0, 1.0);
}

void blend(RgbImage& image, std::int32_t x, std::int32_t y, std::int32_t argb, double alpha) {
    if (alpha <= 0.0) {
        return;
    }
    alpha = std::min(alpha, 1.0);
    const std::int32_t under = image.get(x, y);
    const auto channel = [alpha](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(std::lround(a + (b - a) * alpha));
    };
    image.set(x, y,
              RgbImage::rgb(channel(RgbImage::red(under), RgbImage::red(argb)),
                            channel(RgbImage::green(under), RgbImage::green(argb)),
                            channel(RgbImage::blue(under), RgbImage::blue(argb))));
}

// Calls paint(x, y, px, py) for every pixel whose centre (px, py) lies within `reach` of (cx, cy) on both
// axes.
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
        blend(image, x, y, d.argb, band(std::hypot(px - d.x, py - d.y), d.size - 0.5));
    });
}

void drawTower(RgbImage& image, const Distractor& d) {
    const double half = d.size * 0.5;
    forBox(image, d.x, d.y, half + 1, [&](std::int32_t x, std::int32_t y, double px, double py) {
        const double edge = std::max(std::abs(px - d.x), std::abs(py - d.y));
        if (edge <= half - 1) {
            image.set(x, y, d.argb);
        } else if (edge <= half) {
            image.set(x, y, TOWER_OUTLINE);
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
        blend(image, x, y, d.argb, std::max(arc, band(r, d.size * 0.25)));
    });
}

void drawIcon(RgbImage& image, const SceneIcon& icon) {
    const synth::Portrait face(icon.portraitSeed);
    const std::int32_t ring = icon.team == synth::Team::RED ? synth::RED_RING : synth::BLUE_RING;
    const double half = icon.thickness * 0.5;
    forBox(image, icon.x, icon.y, icon.radius + half + 1,
           [&](std::int32_t x, std::int32_t y, double px, double py) {
               const double dx = px - icon.x;
               const double dy = py - icon.y;
               const double d = std::hypot(dx, dy);
               if (d < icon.radius) {
                   image.set(x, y, face.colourAt(dx / icon.radius, dy / icon.radius));
               }
               blend(image, x, y, ring, band(std::abs(d - icon.radius), half));
           });
}

}  // namespace

void paintMarks(const synth::MinimapScene& scene, RgbImage& target) {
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

}  // namespace tarvelin::app
