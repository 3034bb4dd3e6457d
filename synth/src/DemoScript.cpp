#include "tarvelin/synth/DemoScript.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tarvelin::synth {

namespace {

using veldrin::core::Point;

// One point of the jungler's round: from `second` on it walks in a straight line to the next key, seen or
// in the fog.
struct Key {
    double second;
    double x;
    double y;
    bool seen;
};

// Speeds: about 0.02–0.035 of the map per second when walking (slower than the 0.05 per second closing
// speed that counts as a gank), 0.08 per second on the dash at the mid lane.
constexpr std::array<Key, 13> ROUND{{
    {0.0, 0.34, 0.17, true},    // red top jungle
    {6.0, 0.42, 0.20, true},    //
    {14.0, 0.31, 0.33, true},   // top river
    {17.0, 0.31, 0.34, true},   // waits, then dashes at mid
    {19.5, 0.45, 0.48, true},   // on the mid lane
    {25.0, 0.48, 0.50, true},   // falls back ...
    {31.0, 0.68, 0.50, false},  // ... to its bottom jungle, then the fog
    {45.0, 0.56, 0.78, true},   // the player's bottom jungle
    {52.0, 0.64, 0.76, true},   //
    {58.0, 0.54, 0.66, true},   // towards mid
    {61.0, 0.52, 0.60, true},   // within reach of the lane
    {64.0, 0.62, 0.60, true},   // bottom river
    {68.0, 0.74, 0.52, false},  // its bottom jungle, then the fog until the round restarts
}};

struct Walk {
    Point at;
    bool seen;
};

// Ms into the round (the script repeats), also for times before the start.
std::int64_t inRound(std::int64_t ms) {
    return ((ms % DemoScript::LOOP_MS) + DemoScript::LOOP_MS) % DemoScript::LOOP_MS;
}

Walk walk(std::int64_t ms) {
    const double second = static_cast<double>(inRound(ms)) / 1000.0;
    for (std::size_t i = ROUND.size(); i-- > 0;) {
        const Key& from = ROUND[i];
        if (second < from.second) {
            continue;
        }
        const Key& to = ROUND[(i + 1) % ROUND.size()];
        const double end = i + 1 < ROUND.size() ? to.second : DemoScript::LOOP_MS / 1000.0;
        const double t = (second - from.second) / (end - from.second);
        return {{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, from.seen};
    }
    return {{ROUND[0].x, ROUND[0].y}, ROUND[0].seen};
}

// A slow back-and-forth of `amplitude` around 0 with the given period (s).
double sway(std::int64_t ms, double amplitude, double period, double phase = 0.0) {
    return amplitude * std::sin(2.0 * std::numbers::pi * (static_cast<double>(ms) / 1000.0 / period + phase));
}

}  // namespace

bool DemoScript::bumped(std::int64_t ms) {
    const std::int64_t round = (ms - inRound(ms)) / LOOP_MS;
    const std::int64_t bumps = round + (inRound(ms) >= BUMP_MS ? 1 : 0);
    return bumps % 2 != 0;
}

bool DemoScript::lensCovered(std::int64_t ms) {
    const std::int64_t at = inRound(ms);
    return at >= COVER_FROM_MS && at < COVER_FROM_MS + COVER_MS;
}

std::optional<Point> DemoScript::junglerAt(std::int64_t ms) {
    const Walk w = walk(ms);
    return w.seen ? std::optional<Point>(w.at) : std::nullopt;
}

MinimapScene DemoScript::sceneAt(std::int64_t ms, std::int32_t size) {
    const double s = size;
    MinimapScene scene;
    scene.size = size;
    scene.seed = MAP_SEED;
    const auto icon = [&](Team team, double x, double y, std::uint32_t seed) {
        scene.icons.push_back(SceneIcon{team, x * s, y * s, 13.0 * s / 320.0, 2.0 * s / 320.0, seed});
    };
    const auto mark = [&](DistractorKind kind, double x, double y, double side, std::int32_t argb) {
        scene.distractors.push_back(Distractor{kind, x * s, y * s, side * s / 320.0, argb});
    };

    if (const std::optional<Point> jungler = junglerAt(ms)) {
        icon(Team::RED, jungler->x, jungler->y, JUNGLER_SEED);
    }
    // The other enemies, on their lanes in the red half.
    icon(Team::RED, 0.46 + sway(ms, 0.03, 23.0), 0.08, 101);                         // top
    icon(Team::RED, 0.60 - sway(ms, 0.02, 19.0), 0.40 + sway(ms, 0.02, 19.0), 102);  // mid
    icon(Team::RED, 0.92, 0.50 + sway(ms, 0.03, 29.0), 103);                         // bot
    icon(Team::RED, 0.90, 0.64 + sway(ms, 0.03, 29.0), 104);                         // support
    // Allies.
    icon(Team::BLUE, 0.08, 0.62 + sway(ms, 0.03, 21.0), 201);                         // top
    icon(Team::BLUE, 0.24 + sway(ms, 0.02, 13.0), 0.52 + sway(ms, 0.02, 17.0), 202);  // jungle
    icon(Team::BLUE, 0.38, 0.62 + sway(ms, 0.015, 11.0), 203);                        // mid, the player
    icon(Team::BLUE, 0.60 + sway(ms, 0.03, 27.0), 0.92, 204);                         // bot
    icon(Team::BLUE, 0.50 + sway(ms, 0.03, 27.0), 0.92, 205);                         // support

    // Towers: red in the enemy half, blue in the allies'.
    for (const Point p :
         {Point{0.30, 0.07}, Point{0.62, 0.07}, Point{0.70, 0.30}, Point{0.93, 0.30}, Point{0.84, 0.16}}) {
        mark(DistractorKind::TOWER, p.x, p.y, 8.0, RED_RING);
    }
    for (const Point p : {Point{0.07, 0.74}, Point{0.28, 0.74}, Point{0.74, 0.93}}) {
        mark(DistractorKind::TOWER, p.x, p.y, 8.0, BLUE_RING);
    }
    // A wave of enemy minions walking down the bottom lane, and an allied one in the top lane.
    const double wave = sway(ms, 0.02, 9.0);
    for (const Point p : {Point{0.93, 0.39}, Point{0.915, 0.41}, Point{0.935, 0.42}}) {
        mark(DistractorKind::DOT, p.x, p.y + wave, 2.5, RED_RING);
    }
    for (const Point p : {Point{0.07, 0.44}, Point{0.085, 0.46}, Point{0.07, 0.48}}) {
        mark(DistractorKind::DOT, p.x, p.y - wave, 2.5, BLUE_RING);
    }
    // Now and then someone pings the top river: half a red circle, never a ring.
    if ((ms % LOOP_MS) / 1000 % 20 < 3) {
        mark(DistractorKind::PING, 0.20, 0.32, 9.0, RED_RING);
    }
    return scene;
}

}  // namespace tarvelin::synth
