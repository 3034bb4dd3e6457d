#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvelin::realdata {

// Which ring colour frames a labelled icon: enemies wear red rings, allies blue; a few icons could not be
// classified from their ring band.
enum class Team { ENEMY, ALLY, UNKNOWN };

// One hand-drawn box around a champion icon, in pixels of the labelled image.
struct LabelledIcon {
    std::string champion;      // lower-case name, also the icon file's stem
    std::array<int, 4> box{};  // xmin, ymin, xmax, ymax, inclusive
    double cx = 0.0;           // box centre, pixel i spanning i..i+1
    double cy = 0.0;
    double r = 0.0;          // half the longer box side
    bool truncated = false;  // the box is cut by the image border
    Team team = Team::UNKNOWN;
    std::string icon;  // portrait file name in icons/
};

// One labelled minimap.
struct LabelledImage {
    std::string image;  // file name in minimaps/
    int width = 0;
    int height = 0;
    std::vector<LabelledIcon> icons;
};

// Reads labels.json (cases[] with image, size and objects[]) with the core's JSON reader. Fails with
// std::runtime_error when the file cannot be read, with the reader's errors for malformed JSON and with
// std::invalid_argument for an unknown team name.
std::vector<LabelledImage> readLabels(const std::string& path);

Team teamFromName(const std::string& name);

}  // namespace tarvelin::realdata
