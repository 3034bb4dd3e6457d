/*
 * Parses a labels JSON into LabelledImages. The top-level "cases" array holds, per image, its file
 * name, a [width, height] size and an "objects" array, and each object becomes a LabelledIcon with
 * every field required. An unreadable file throws std::runtime_error; a box without four numbers
 * or an unrecognised team throws std::invalid_argument.
 */
#include "tarvelin/realdata/Labels.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "veldrin/core/common/MiniJson.h"

namespace tarvelin::realdata {

namespace {

using veldrin::core::JsonObject;

int asInt(const veldrin::core::JsonValue& v) {
    // The cast truncates toward zero: 12.9 becomes 12 and -0.5 becomes 0.
    return static_cast<int>(v.asDouble());
}

LabelledIcon readIcon(const JsonObject& o) {
    LabelledIcon icon;
    icon.champion = o.at("champion").asString();
    const auto& box = o.at("box").asArray();
    // Exactly four numbers, neither more nor fewer.
    if (box.size() != 4) {
        throw std::invalid_argument("box needs four numbers for " + icon.champion);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        icon.box[i] = asInt(box[i]);
    }
    icon.cx = o.at("cx").asDouble();
    icon.cy = o.at("cy").asDouble();
    icon.r = o.at("r").asDouble();
    icon.truncated = o.at("truncated").asBool();
    icon.team = teamFromName(o.at("team").asString());
    icon.icon = o.at("icon").asString();
    return icon;
}

}  // namespace

Team teamFromName(const std::string& name) {
    // Matching is exact and case-sensitive, so "Enemy" throws.
    if (name == "enemy")
        return Team::ENEMY;
    if (name == "ally")
        return Team::ALLY;
    if (name == "unknown")
        return Team::UNKNOWN;
    throw std::invalid_argument("unknown team: " + name);
}

std::vector<LabelledImage> readLabels(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();

    const veldrin::core::JsonValue root = veldrin::core::MiniJson::parse(text.str());
    std::vector<LabelledImage> images;
    for (const veldrin::core::JsonValue& c : root.asObject().at("cases").asArray()) {
        const JsonObject& o = c.asObject();
        LabelledImage image;
        image.image = o.at("image").asString();
        const auto& size = o.at("size").asArray();
        // Only the first two entries of "size" are read; extra entries are ignored.
        image.width = asInt(size.at(0));
        image.height = asInt(size.at(1));
        for (const veldrin::core::JsonValue& object : o.at("objects").asArray()) {
            image.icons.push_back(readIcon(object.asObject()));
        }
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace tarvelin::realdata
