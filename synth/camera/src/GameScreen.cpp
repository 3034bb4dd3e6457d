#include "GameScreen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "CameraGeometry.h"
#include "tarvelin/synth/Noise.h"

namespace tarvelin::synth::camera {

namespace {

// Interface colours (BGR): dark blue-grey panels, a muted gold edge.
const cv::Scalar PANEL{34, 30, 26};
const cv::Scalar GOLD{84, 140, 176};
const cv::Scalar MINIMAP_FRAME{20, 18, 16};

// Three grounds for the game's world: grass and earth, a blue-green jungle, a dusty lane. Each is a pair of
// colours the world's patches blend between.
constexpr std::array<std::array<std::array<double, 3>, 2>, 3> GROUNDS{{
    {{{40, 96, 70}, {52, 84, 104}}},
    {{{92, 70, 30}, {60, 110, 40}}},
    {{{70, 100, 110}, {40, 70, 80}}},
}};

// Smooth noise in 0..1 over the screen: a grid of random values `cell` screen px apart, interpolated
// bicubically.
cv::Mat patches(noise::Stream& random, int cell) {
    cv::Mat grid(SCREEN_HEIGHT / cell + 2, SCREEN_WIDTH / cell + 2, CV_32FC1);
    for (int y = 0; y < grid.rows; ++y) {
        for (int x = 0; x < grid.cols; ++x) {
            grid.at<float>(y, x) = static_cast<float>(random.uniform(0.0, 1.0));
        }
    }
    cv::Mat smooth;
    cv::resize(grid, smooth, {grid.cols * cell, grid.rows * cell}, 0, 0, cv::INTER_CUBIC);
    return smooth(cv::Rect(cell / 2, cell / 2, SCREEN_WIDTH, SCREEN_HEIGHT));
}

// The world: patches of about a sixth of the screen blended with finer ones and shaded, then softened, as the
// game's ground looks behind its interface once the camera's own blur is added.
cv::Mat drawWorld(noise::Stream& random) {
    const auto& ground = GROUNDS[static_cast<std::size_t>(random.between(0, 2))];
    const cv::Mat t = patches(random, 300) * 0.6 + patches(random, 90) * 0.3 + patches(random, 30) * 0.1;
    const cv::Mat shade = patches(random, 40) * 0.4 + 0.8;
    cv::Mat world(SCREEN_HEIGHT, SCREEN_WIDTH, CV_8UC3);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        auto* row = world.ptr<cv::Vec3b>(y);
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            for (int c = 0; c < 3; ++c) {
                const double v = (ground[0][c] + (ground[1][c] - ground[0][c]) * t.at<float>(y, x)) *
                                 shade.at<float>(y, x);
                row[x][c] = cv::saturate_cast<uchar>(v);
            }
        }
    }
    cv::GaussianBlur(world, world, {0, 0}, 6.0);
    return world;
}

void drawActionBar(cv::Mat& screen, noise::Stream& random) {
    const cv::Rect bar(SCREEN_WIDTH / 2 - 380, SCREEN_HEIGHT - 132, 760, 124);
    cv::rectangle(screen, bar, PANEL, cv::FILLED);
    cv::rectangle(screen, bar, GOLD, 2);
    // Six ability slots in muted colours (hues far from the ring red), two small ones beside them.
    for (int i = 0; i < 8; ++i) {
        const int side = i < 6 ? 84 : 52;
        const int x = i < 6 ? bar.x + 24 + i * 98 : bar.x + 620 + (i - 6) * 62;
        const cv::Rect slot(x, bar.y + 12, side, side);
        const cv::Scalar colour(random.uniform(60, 170), random.uniform(70, 160), random.uniform(30, 90));
        cv::rectangle(screen, slot, colour, cv::FILLED);
        cv::rectangle(screen, slot, GOLD, 1);
    }
    // Health and mana.
    cv::rectangle(screen, {bar.x + 24, bar.y + 102, 560, 8}, {60, 170, 70}, cv::FILLED);
    cv::rectangle(screen, {bar.x + 24, bar.y + 112, 560, 6}, {190, 120, 40}, cv::FILLED);
}

// The score panel in a top corner the minimap leaves free: a dark strip with light marks for its figures.
void drawScorePanel(cv::Mat& screen, const cv::Rect& minimap, noise::Stream& random) {
    const bool minimapRight = minimap.x > SCREEN_WIDTH / 2;
    const bool minimapTop = minimap.y < SCREEN_HEIGHT / 2;
    const int x = minimapRight && minimapTop ? 10 : SCREEN_WIDTH - 330;
    const cv::Rect panel(x, 8, 320, 36);
    cv::rectangle(screen, panel, PANEL, cv::FILLED);
    for (int i = 0; i < 6; ++i) {
        const int width = random.between(14, 34);
        cv::rectangle(screen, {panel.x + 14 + i * 50, panel.y + 12, width, 12}, {200, 205, 210}, cv::FILLED);
    }
}

// Line colours of the minimap's frame (BGR).
cv::Scalar lineColour(FrameLine line) {
    switch (line) {
        case FrameLine::GOLD:
            return GOLD;
        case FrameLine::SILVER:
            return {170, 170, 160};
        case FrameLine::BLUE:
            return {170, 110, 40};
        case FrameLine::RED:
            return {40, 50, 150};
        case FrameLine::NONE:
            break;
    }
    return MINIMAP_FRAME;
}

// The minimap's frame, as the game draws it around a 320-pixel minimap and scaled with it: a dark border
// 7 px wide, and inside it a line 2 px wide whose middle lies 3.4 px from the map on the left and at the top
// and 4.45 px on the right and at the bottom (the game's frame is a pixel wider there); three round buttons
// beside its top on the side that faces the screen's middle.
void drawMinimapFrame(cv::Mat& screen, const cv::Rect& minimap, FrameLine line) {
    const double scale = minimap.width / 320.0;
    const int width = static_cast<int>(std::lround(7.0 * scale));
    const cv::Rect border(minimap.x - width, minimap.y - width, minimap.width + 2 * width,
                          minimap.height + 2 * width);
    cv::rectangle(screen, border, MINIMAP_FRAME, cv::FILLED);
    if (line != FrameLine::NONE) {
        // OpenCV places a pixel's centre at whole coordinates; the frame's sizes are edges. 4 fractional
        // bits.
        constexpr int shift = 4;
        const auto fixed = [](double edge) {
            return static_cast<int>(std::lround((edge - 0.5) * (1 << shift)));
        };
        const cv::Point topLeft(fixed(minimap.x - 3.4 * scale), fixed(minimap.y - 3.4 * scale));
        const cv::Point bottomRight(fixed(minimap.x + minimap.width + 4.45 * scale),
                                    fixed(minimap.y + minimap.height + 4.45 * scale));
        const int thickness = std::max(1, static_cast<int>(std::lround(2.0 * scale)));
        cv::rectangle(screen, topLeft, bottomRight, lineColour(line), thickness, cv::LINE_AA, shift);
    }
    const bool right = minimap.x > SCREEN_WIDTH / 2;
    const bool top = minimap.y < SCREEN_HEIGHT / 2;
    const int x = right ? border.x - 16 : border.br().x + 15;
    for (int i = 0; i < 3; ++i) {
        const int y = top ? border.br().y - 16 - i * 26 : border.y + 16 + i * 26;
        cv::circle(screen, {x, y}, 10, PANEL, cv::FILLED, cv::LINE_AA);
        cv::circle(screen, {x, y}, 10, GOLD, 1, cv::LINE_AA);
        cv::circle(screen, {x, y}, 4, {150, 190, 200}, cv::FILLED, cv::LINE_AA);
    }
    screen(minimap).setTo(cv::Scalar(16, 22, 18));
}

}  // namespace

cv::Mat drawGameScreen(const cv::Rect& minimap, ScreenCorner corner, std::uint32_t seed, FrameLine line) {
    noise::Stream random(seed ^ (static_cast<std::uint32_t>(corner) * 0x51ED27u), noise::Stream::CAMERA_SALT);
    cv::Mat screen = drawWorld(random);
    drawActionBar(screen, random);
    drawScorePanel(screen, minimap, random);
    drawMinimapFrame(screen, minimap, line);
    return screen;
}

}  // namespace tarvelin::synth::camera
