/*
 * Loads a filmed set stored under dir/part. labels.json is read twice from the same "cases" array:
 * once as labels and once as cases pairing each frame file with its quad string, so index i of
 * both refers to the same case. The constructor calls missing first, so a bad path throws its
 * message before any parsing. Frames are not held in memory; frame() decodes one on demand and
 * returns it as BGRA.
 */
#include "tarvelin/realdata/FilmedSet.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "veldrin/core/common/MiniJson.h"

namespace tarvelin::realdata {

namespace {

// Returns dir unchanged so it can sit in a member initialiser, and throws std::runtime_error with
// the reason otherwise.
std::string checked(std::string dir, const std::string& part) {
    if (const std::optional<std::string> why = FilmedSet::missing(dir, part)) {
        throw std::runtime_error(*why);
    }
    return dir;
}

// Expects a top-level object whose "cases" array has entries with string fields "frame" and
// "quad". Order is kept so indices line up with readLabels.
std::vector<FilmedCase> readCases(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<FilmedCase> cases;
    const veldrin::core::JsonValue root = veldrin::core::MiniJson::parse(text.str());
    for (const veldrin::core::JsonValue& c : root.asObject().at("cases").asArray()) {
        const veldrin::core::JsonObject& o = c.asObject();
        cases.push_back({o.at("frame").asString(), o.at("quad").asString()});
    }
    return cases;
}

}  // namespace

std::optional<std::string> FilmedSet::missing(const std::string& dir, const std::string& part) {
    namespace fs = std::filesystem;
    // Checks in order the directory itself (empty suffix), its labels file and its frames folder,
    // and reports the first path that is absent. The error_code overload turns a filesystem error
    // into "missing" instead of an exception.
    for (const std::string& entry : {std::string(), "/" + part + "/labels.json", "/" + part + "/frames"}) {
        const std::string path = dir + entry;
        std::error_code error;
        if (!fs::exists(path, error)) {
            return "Faltan los minimapas filmados: no existe " + path +
                   " (el conjunto de minimapas reales va junto al repositorio, en ../shared/realdata)";
        }
    }
    return std::nullopt;
}

// labels_ and cases_ are built from dir_ and part_, so those two must be declared before them in
// the class.
FilmedSet::FilmedSet(std::string dir, std::string part)
    : dir_(checked(std::move(dir), part)),
      part_(std::move(part)),
      labels_(readLabels(dir_ + "/" + part_ + "/labels.json")),
      cases_(readCases(dir_ + "/" + part_ + "/labels.json")) {}

cv::Mat FilmedSet::frame(std::size_t index) const {
    // An index past the cases throws std::out_of_range from at().
    const std::string path = dir_ + "/" + part_ + "/frames/" + cases_.at(index).frame;
    // As stored (no orientation tag applied), as the replay reads a still picture.
    const cv::Mat bgr = cv::imread(path, cv::IMREAD_UNCHANGED);
    // Only 8-bit three-channel files are accepted; grey or alpha images are rejected as
    // undecodable.
    if (bgr.empty() || bgr.type() != CV_8UC3) {
        throw std::runtime_error("cannot decode " + path);
    }
    cv::Mat bgra;
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
    return bgra;
}

}  // namespace tarvelin::realdata
