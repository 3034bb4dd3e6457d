/*
 * Draws a replay's jungler track as a picture. TrackPicture::add is called once per analysed
 * frame. It appends to two time-ordered lists: sightings of the first icon flagged as the jungler,
 * and alert marks placed at the latest sighting. write renders both over a supplied minimap. It
 * unpacks the ARGB pixels, enlarges them by SCALE and dims them, then draws the path, the dots,
 * the labelled alert rings and a legend for the time ramp, and saves the result with OpenCV.
 * Positions are fractions of the minimap side and are multiplied by the enlarged side.
 */
#include "TrackPicture.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace tarvelin::replay {

namespace {

// Picture colours (BGR).
const cv::Scalar OUTLINE(20, 20, 20);
const cv::Scalar TEXT(255, 255, 255);

// The colours are BGR. INFO and UNKNOWN share the fallback colour after the switch, which also
// covers any value outside the listed cases.
cv::Scalar levelColour(pipeline::AlertLevel level) {
    switch (level) {
        case pipeline::AlertLevel::DANGER:
            return {40, 40, 255};
        case pipeline::AlertLevel::WARNING:
            return {0, 200, 255};
        case pipeline::AlertLevel::INFO:
        case pipeline::AlertLevel::UNKNOWN:
            break;
    }
    return {255, 220, 120};
}

// Time ramp via OpenCV's perceptual "turbo" map: 0 dark blue, 1 dark red.
cv::Scalar rampColour(double fraction) {
    // The 256-entry lookup row is built on the first call and then reused.
    static const cv::Mat lut = [] {
        cv::Mat ramp(1, 256, CV_8UC1);
        for (int i = 0; i < 256; ++i) {
            ramp.at<std::uint8_t>(0, i) = static_cast<std::uint8_t>(i);
        }
        cv::Mat coloured;
        cv::applyColorMap(ramp, coloured, cv::COLORMAP_TURBO);
        return coloured;
    }();
    // Rounds to the nearest of the 256 entries: 0.5 gives 0.5×255+0.5 = 128. Fractions outside
    // 0..1 are clamped to the end colours.
    const int index = std::clamp(static_cast<int>(fraction * 255.0 + 0.5), 0, 255);
    const cv::Vec3b c = lut.at<cv::Vec3b>(0, index);
    return {static_cast<double>(c[0]), static_cast<double>(c[1]), static_cast<double>(c[2])};
}

// Seconds with one decimal, written the Spanish way ("12,4 s").
std::string seconds(std::int64_t tMs) {
    char text[32];
    // Example: 12400 ms prints as "12.4 s", and the dot is then replaced to give "12,4 s".
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(tMs) / 1000.0);
    std::string result = text;
    std::replace(result.begin(), result.end(), '.', ',');
    return result;
}

// Short Spanish name of an alert kind for the picture. OpenCV's built-in fonts draw ASCII only, so the
// words are chosen to need no accents.
std::string kindLabel(std::optional<pipeline::AlertKind> kind) {
    // An alert without a kind is treated as UNKNOWN and labelled "Alerta".
    switch (kind.value_or(pipeline::AlertKind::UNKNOWN)) {
        case pipeline::AlertKind::APPEARED:
            return "Aparece";
        case pipeline::AlertKind::ZONE_CHANGE:
            return "Cambia de zona";
        case pipeline::AlertKind::DANGER:
            return "Peligro";
        case pipeline::AlertKind::GANK:
            return "Gank";
        case pipeline::AlertKind::INVADE:
            return "Invade";
        case pipeline::AlertKind::MISSING:
            return "Desaparece";
        case pipeline::AlertKind::FRAMING:
            return "Camara";
        case pipeline::AlertKind::UNKNOWN:
            break;
    }
    return "Alerta";
}

void label(cv::Mat& picture, const std::string& text, cv::Point at, const cv::Scalar& colour) {
    const int font = cv::FONT_HERSHEY_SIMPLEX;
    // A thick dark stroke is drawn first, with the thin coloured text on top, so the label reads
    // on both light and dark map areas.
    cv::putText(picture, text, at, font, 0.5, OUTLINE, 4, cv::LINE_AA);
    cv::putText(picture, text, at, font, 0.5, colour, 1, cv::LINE_AA);
}

}  // namespace

// Only the first icon flagged as the jungler in a frame is taken. A frame without one adds no
// sighting, but its alerts are still marked at the previous sighting.
void TrackPicture::add(std::int64_t tMs, const pipeline::PipelineOutput& output) {
    for (const pipeline::DetectedIcon& icon : output.result.icons) {
        if (icon.isJungler) {
            sightings_.push_back({tMs, icon.x, icon.y});
            break;
        }
    }
    // Alerts that come before any sighting have no position and are dropped. Several alerts in one
    // frame each get a mark at the same spot.
    if (output.alerts.empty() || sightings_.empty()) {
        return;
    }
    for (const pipeline::PipelineAlert& alert : output.alerts) {
        marks_.push_back({tMs, sightings_.back().x, sightings_.back().y, alert.level, alert.kind});
    }
}

bool TrackPicture::write(const std::filesystem::path& file, std::span<const std::int32_t> minimap,
                         std::int32_t size) const {
    // The span must hold size×size values in row order. The alpha byte is dropped.
    cv::Mat map(size, size, CV_8UC3);
    for (int y = 0; y < size; ++y) {
        auto* row = map.ptr<cv::Vec3b>(y);
        for (int x = 0; x < size; ++x) {
            const auto argb = static_cast<std::uint32_t>(minimap[static_cast<std::size_t>(y) * size + x]);
            // In 0xAARRGGBB the low byte is blue, the next green and the next red, which gives
            // OpenCV's BGR order.
            row[x] = cv::Vec3b(argb & 0xFF, (argb >> 8) & 0xFF, (argb >> 16) & 0xFF);
        }
    }
    // For the 320-pixel minimap this is 960 pixels a side.
    const int side = size * SCALE;
    cv::Mat picture;
    cv::resize(map, picture, cv::Size(side, side), 0.0, 0.0, cv::INTER_CUBIC);
    // Every channel is scaled by 0.6, so a value of 200 becomes 120.
    picture.convertTo(picture, -1, 0.6);  // dimmed so the path stands out

    const auto toPixel = [side](double x, double y) {
        return cv::Point(static_cast<int>(x * side + 0.5), static_cast<int>(y * side + 0.5));
    };
    // Example: with sightings from 1000 to 5000 ms, one at 3000 ms gets fraction 0.5. With a
    // single sighting, or all at the same time, every fraction is 1.0, the red end.
    const std::int64_t first = sightings_.empty() ? 0 : sightings_.front().tMs;
    const std::int64_t last = sightings_.empty() ? 0 : sightings_.back().tMs;
    const auto fraction = [first, last](std::int64_t t) {
        return last > first ? static_cast<double>(t - first) / static_cast<double>(last - first) : 1.0;
    };
    // Each segment takes the colour of its later endpoint's time.
    for (std::size_t i = 1; i < sightings_.size(); ++i) {
        const Sighting& a = sightings_[i - 1];
        const Sighting& b = sightings_[i];
        cv::line(picture, toPixel(a.x, a.y), toPixel(b.x, b.y), rampColour(fraction(b.tMs)), 2, cv::LINE_AA);
    }
    for (const Sighting& s : sightings_) {
        // A 6-pixel dark disc under a 5-pixel coloured one gives each dot a one-pixel outline.
        cv::circle(picture, toPixel(s.x, s.y), 6, OUTLINE, cv::FILLED, cv::LINE_AA);
        cv::circle(picture, toPixel(s.x, s.y), 5, rampColour(fraction(s.tMs)), cv::FILLED, cv::LINE_AA);
    }
    for (const Mark& m : marks_) {
        const cv::Point at = toPixel(m.x, m.y);
        const cv::Scalar colour = levelColour(m.level);
        cv::circle(picture, at, 14, OUTLINE, 4, cv::LINE_AA);
        cv::circle(picture, at, 14, colour, 2, cv::LINE_AA);
        // The label starts 17 pixels to the right of the centre, just past the 14-pixel ring, and
        // 8 pixels above it.
        label(picture, kindLabel(m.kind) + " " + seconds(m.tMs), at + cv::Point(17, -8), colour);
    }
    // Legend: the time ramp with the first and last sighting times.
    const int barLeft = 16;
    // The bar is 200 columns wide and 10 pixels tall, 28 pixels above the bottom edge. Dividing by
    // barWidth−1 gives the last column fraction 1.0.
    const int barTop = side - 28;
    const int barWidth = 200;
    for (int i = 0; i < barWidth; ++i) {
        cv::line(picture, {barLeft + i, barTop}, {barLeft + i, barTop + 10},
                 rampColour(static_cast<double>(i) / (barWidth - 1)));
    }
    const std::string range =
        sightings_.empty() ? "sin avistamientos" : seconds(first) + " - " + seconds(last);
    label(picture, range, {barLeft + barWidth + 10, barTop + 10}, TEXT);
    // A false return from imwrite and an OpenCV exception both end as false.
    try {
        return cv::imwrite(file.string(), picture);
    } catch (const cv::Exception&) {
        return false;
    }
}

}  // namespace tarvelin::replay
