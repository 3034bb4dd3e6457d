// tarvelin-realdata-report [output-dir]
//
// Lists, image by image, what the analysis gets wrong on the labelled real minimaps: enemy icons the detector
// misses, its false detections by kind, and every jungler trial that is not correct with the scores that
// decided it. With an output directory it also writes, for each image with a miss or a failed trial, an
// annotated picture (the analysed 320-pixel square at twice its size): labelled boxes in their ring colour
// (enemy red, ally blue, unknown grey, missed enemies magenta and thick), detections as circles (true
// positives green, false ones yellow, on unknown boxes cyan).
#include <cstdio>
#include <filesystem>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "tarvelin/realdata/Evaluation.h"
#include "veldrin/core/geometry/Quad.h"
#include "veldrin/core/geometry/Warp.h"

namespace tarvelin::realdata {
namespace {

// Whole pictures at twice the analysed size; close-ups of each missed enemy at six times, 64 px around it.
constexpr int ZOOM = 2;
// CLOSE_SIDE is in analysed-square pixels, so a close-up crop is CLOSE_SIDE·CLOSE_ZOOM = 384
// pixels of the six-times picture.
constexpr int CLOSE_ZOOM = 6;
constexpr int CLOSE_SIDE = 64;

const char* teamName(Team t) {
    switch (t) {
        case Team::ENEMY:
            return "enemy";
        case Team::ALLY:
            return "ally";
        case Team::UNKNOWN:
            return "unknown";
    }
    return "?";
}

// Warps the whole source minimap to the analysed square, as the analysis sees it, then scales that
// copy up by zoom with nearest-neighbour so pixels stay sharp; label boxes are drawn first and
// detection circles over them.
cv::Mat drawAnnotated(const RealDataSet& data, const ImageResult& r, int zoom) {
    const LabelledImage& labels = data.labels()[r.index];
    const veldrin::core::RgbImage& source = data.minimaps()[r.index];
    veldrin::core::RgbImage square = veldrin::core::Warp::toSquare(
        source, veldrin::core::Quad::rect(0, 0, source.width(), source.height()), ANALYSIS_SIZE);
    // Wraps the square's pixels as four 8-bit channels without copying; cvtColor then gives the
    // canvas its own three-channel buffer, so drawing never writes into square.
    const cv::Mat bgra(square.height(), square.width(), CV_8UC4, square.data());
    cv::Mat canvas;
    cv::cvtColor(bgra, canvas, cv::COLOR_BGRA2BGR);
    cv::resize(canvas, canvas, {}, zoom, zoom, cv::INTER_NEAREST);

    // Label coordinates are in source pixels and k takes them to the zoomed picture: a 256-wide
    // label, a 320 square and zoom 2 give k = 2.5, so a box edge at 100 lands at 250.
    const double k = static_cast<double>(ANALYSIS_SIZE) / labels.width * zoom;
    for (std::size_t i = 0; i < labels.icons.size(); ++i) {
        const LabelledIcon& icon = labels.icons[i];
        // found[i] is read for every icon but decides the colour only for enemies, so ally and
        // unknown boxes are never drawn as missed.
        const bool missed = icon.team == Team::ENEMY && !r.match.found[i];
        const cv::Scalar colour = missed                     ? cv::Scalar(255, 0, 255)
                                  : icon.team == Team::ENEMY ? cv::Scalar(0, 0, 255)
                                  : icon.team == Team::ALLY  ? cv::Scalar(255, 128, 0)
                                                             : cv::Scalar(160, 160, 160);
        const cv::Point tl(static_cast<int>(icon.box[0] * k), static_cast<int>(icon.box[1] * k));
        // The +1 treats box[2] and box[3] as the last covered pixel, so the rectangle closes on
        // that pixel's far edge.
        const cv::Point br(static_cast<int>((icon.box[2] + 1) * k), static_cast<int>((icon.box[3] + 1) * k));
        cv::rectangle(canvas, tl, br, colour, missed ? 3 : 1);
        cv::putText(canvas, icon.champion, tl + cv::Point(0, -3), cv::FONT_HERSHEY_PLAIN, 0.9, colour, 1);
    }
    for (std::size_t d = 0; d < r.detections.size(); ++d) {
        const veldrin::core::EnemyIcon& e = r.detections[d].icon;
        const DetectionVerdict v = r.match.verdicts[d];
        const cv::Scalar colour = v == DetectionVerdict::TRUE_POSITIVE ? cv::Scalar(0, 255, 0)
                                  : v == DetectionVerdict::ON_UNKNOWN  ? cv::Scalar(255, 255, 0)
                                                                       : cv::Scalar(0, 255, 255);
        // Detections are already in analysed-square pixels, so they scale by zoom alone, not by k.
        cv::circle(canvas, cv::Point(static_cast<int>(e.x * zoom), static_cast<int>(e.y * zoom)),
                   static_cast<int>(e.radius * zoom), colour, 1);
    }
    return canvas;
}

// Writes the whole picture at ZOOM, then one close-up per missed enemy, all cut from a single
// CLOSE_ZOOM picture drawn on the first miss and reused; an image with no missed enemy gets no
// close-up file.
void annotate(const RealDataSet& data, const ImageResult& r, const std::string& stem) {
    cv::imwrite(stem + "-annotated.png", drawAnnotated(data, r, ZOOM));
    const LabelledImage& labels = data.labels()[r.index];
    cv::Mat close;
    for (std::size_t i = 0; i < labels.icons.size(); ++i) {
        const LabelledIcon& icon = labels.icons[i];
        if (icon.team != Team::ENEMY || r.match.found[i])
            continue;
        if (close.empty())
            close = drawAnnotated(data, r, CLOSE_ZOOM);
        const double k = static_cast<double>(ANALYSIS_SIZE) / labels.width;
        const int side = CLOSE_SIDE * CLOSE_ZOOM;
        // The crop is centred on the icon and clipped to the picture, so near an edge it shrinks:
        // a centre at 75 px gives a left edge of 75 − 192 = −117, clipped to 0, leaving 267 px.
        const cv::Rect roi = cv::Rect(static_cast<int>(icon.cx * k * CLOSE_ZOOM) - side / 2,
                                      static_cast<int>(icon.cy * k * CLOSE_ZOOM) - side / 2, side, side) &
                             cv::Rect(0, 0, close.cols, close.rows);
        cv::imwrite(stem + "-miss-" + icon.champion + ".png", close(roi));
    }
}

// Prints every missed enemy, the detections split by verdict and each trial that is not CORRECT,
// annotating an image only when one of those occurred and an output directory was given, then the
// summary and the three causes of failed trials.
void report(RealDataSet& data, const std::vector<ImageResult>& results, const std::string& outDir) {
    int notDetected = 0;
    int lowScore = 0;
    int beaten = 0;
    for (const ImageResult& r : results) {
        const LabelledImage& labels = data.labels()[r.index];
        bool interesting = false;
        for (std::size_t i = 0; i < labels.icons.size(); ++i) {
            const LabelledIcon& icon = labels.icons[i];
            if (icon.team == Team::ENEMY && !r.match.found[i]) {
                interesting = true;
                std::printf("%s: enemy %s missed at (%.1f, %.1f) r %.1f%s\n", labels.image.c_str(),
                            icon.champion.c_str(), icon.cx, icon.cy, icon.r,
                            icon.truncated ? " truncated" : "");
            }
        }
        // Indexed by each verdict's underlying value; the line below reads slot 0 as true, 1 as on
        // unknown, and 2 to 4 as on ally, duplicate and on nothing.
        int counts[5] = {};
        for (DetectionVerdict v : r.match.verdicts)
            ++counts[static_cast<int>(v)];
        std::printf("%s: %zu detections: %d true, %d on ally, %d duplicate, %d on nothing, %d on unknown\n",
                    labels.image.c_str(), r.detections.size(), counts[0], counts[2], counts[3], counts[4],
                    counts[1]);
        for (const JunglerTrial& t : r.trials) {
            if (t.outcome == JunglerOutcome::CORRECT)
                continue;
            interesting = true;
            // A pick with a box names that box's champion and team; a pick without one prints "no
            // box", and no pick prints "-".
            const std::string picked = t.pickBox ? labels.icons[*t.pickBox].champion + " (" +
                                                       teamName(labels.icons[*t.pickBox].team) + ")"
                                                 : std::string(t.pick ? "no box" : "-");
            std::printf("%s: trial %s %s: own score %s, best %.3f, picked %s\n", labels.image.c_str(),
                        labels.icons[t.box].champion.c_str(), name(t.outcome),
                        t.ownScore ? std::to_string(*t.ownScore).c_str() : "undetected", t.bestScore,
                        picked.c_str());
            // Each failed trial falls under one cause: no own score means the champion's icon was
            // not detected, MISSED with a score means it stayed under the threshold, and any other
            // outcome means another icon won.
            if (!t.ownScore) {
                ++notDetected;
            } else if (t.outcome == JunglerOutcome::MISSED) {
                ++lowScore;
            } else {
                ++beaten;
            }
        }
        // The stem is the image name without its extension, so all of one image's pictures share a
        // prefix in outDir.
        if (interesting && !outDir.empty()) {
            annotate(data, r, outDir + "/" + std::filesystem::path(labels.image).stem().string());
        }
    }
    const Figures f = summarise(results);
    std::printf("\nenemy recall %.4f (%d/%d), precision %.4f (%d false)\n", f.enemies.recall(),
                f.enemies.truePositives, f.enemies.enemies, f.enemies.precision(), f.enemies.falsePositives);
    std::printf("jungler: correct %.4f, wrong %.4f, missed %.4f over %d trials\n", f.correctRate(),
                f.wrongRate(), f.missedRate(), f.trials);
    std::printf(
        "failed trials: %d champion icon not detected, %d detected but under the threshold, %d beaten "
        "by another icon\n",
        notDetected, lowScore, beaten);
}

}  // namespace
}  // namespace tarvelin::realdata

int main(int argc, char** argv) {
    // The output directory is optional; empty turns off every picture, and create_directories also
    // makes missing parents.
    const std::string outDir = argc > 1 ? argv[1] : "";
    if (!outDir.empty())
        std::filesystem::create_directories(outDir);
    if (const auto why = tarvelin::realdata::RealDataSet::missing(TARVELIN_REALDATA_DIR)) {
        std::fprintf(stderr, "%s\n", why->c_str());
        return 1;
    }
    tarvelin::realdata::RealDataSet data(TARVELIN_REALDATA_DIR);
    // ENEMIES_AND_JUNGLER makes the results carry the jungler trials that report counts and
    // prints.
    const auto results =
        tarvelin::realdata::evaluateAll(data, tarvelin::realdata::Scope::ENEMIES_AND_JUNGLER);
    tarvelin::realdata::report(data, results, outDir);
    return 0;
}
