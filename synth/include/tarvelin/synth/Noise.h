#pragma once

#include <cmath>
#include <cstdint>

// Deterministic, platform-independent pseudo-randomness for the synthetic scenes and the virtual camera:
// integer hashing only, so a seed gives the same picture on every machine.
namespace tarvelin::synth::noise {

// A 32-bit avalanche hash (the finaliser of MurmurHash3).
inline std::uint32_t mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

inline std::uint32_t hash(std::uint32_t seed, std::int32_t x, std::int32_t y) {
    return mix(seed ^ mix(static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                          mix(static_cast<std::uint32_t>(y) + 0x7F4A7C15u)));
}

// Uniform in 0..1 for a lattice point.
inline double lattice(std::uint32_t seed, std::int32_t x, std::int32_t y) {
    return (hash(seed, x, y) >> 8) / 16777216.0;
}

// Smooth value noise in 0..1 with lattice spacing `cell` px (bilinear with a smoothstep fade).
inline double value(std::uint32_t seed, double x, double y, double cell) {
    const double gx = x / cell;
    const double gy = y / cell;
    const double fx = std::floor(gx);
    const double fy = std::floor(gy);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const auto fade = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = fade(gx - fx);
    const double ty = fade(gy - fy);
    const double top = lattice(seed, ix, iy) * (1 - tx) + lattice(seed, ix + 1, iy) * tx;
    const double bottom = lattice(seed, ix, iy + 1) * (1 - tx) + lattice(seed, ix + 1, iy + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

// A small sequential generator (one stream per seed). The salt keeps streams of different users of one seed
// apart: scene layouts use the default, the virtual camera its own.
class Stream {
public:
    static constexpr std::uint32_t SCENE_SALT = 0x6A09E667u;
    static constexpr std::uint32_t CAMERA_SALT = 0x3C6EF372u;

    explicit Stream(std::uint32_t seed, std::uint32_t salt = SCENE_SALT) : state_(mix(seed + salt)) {}

    std::uint32_t next() {
        state_ += 0x9E3779B9u;
        return mix(state_);
    }
    // Uniform in lo..hi.
    double uniform(double lo, double hi) { return lo + (hi - lo) * ((next() >> 8) / 16777216.0); }
    // Uniform integer in lo..hi inclusive.
    std::int32_t between(std::int32_t lo, std::int32_t hi) {
        return lo + static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(hi - lo + 1));
    }
    // Standard normal (Box–Muller on two uniforms that are never 0).
    double normal() {
        const double u = ((next() >> 8) + 0.5) / 16777216.0;
        const double v = ((next() >> 8) + 0.5) / 16777216.0;
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    std::uint32_t state_;
};

}  // namespace tarvelin::synth::noise
