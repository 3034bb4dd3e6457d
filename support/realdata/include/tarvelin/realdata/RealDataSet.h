#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarvelin/realdata/Labels.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::realdata {

// The labelled replay minimaps and the champions' portraits, decoded the way the engine receives them:
// minimaps as opaque ARGB, portraits as premultiplied ARGB.
class RealDataSet {
public:
    // dir holds labels.json, minimaps/ and icons/. Decodes every minimap; portraits are decoded on first use.
    // Fails with std::runtime_error carrying missing(dir)'s text when the set is not there.
    explicit RealDataSet(std::string dir);

    // Why the set in dir cannot be read (it, its labels.json, minimaps/ or icons/ is missing), or absent when
    // it is all there. The set is not part of the repository: it lives beside it, in ../shared/realdata.
    static std::optional<std::string> missing(const std::string& dir);

    const std::string& dir() const { return dir_; }
    const std::vector<LabelledImage>& labels() const { return labels_; }
    const std::vector<veldrin::core::RgbImage>& minimaps() const { return minimaps_; }

    // The portrait of a labelled icon (its `icon` file), premultiplied.
    const veldrin::core::RgbImage& portrait(const LabelledIcon& icon);

    // The champion's template at the default zooms, built once per champion and shared.
    std::shared_ptr<const veldrin::core::ChampionTemplate> championTemplate(const LabelledIcon& icon);

private:
    std::string dir_;
    std::vector<LabelledImage> labels_;
    std::vector<veldrin::core::RgbImage> minimaps_;
    std::map<std::string, veldrin::core::RgbImage> portraits_;
    std::map<std::string, std::shared_ptr<const veldrin::core::ChampionTemplate>> templates_;
};

}  // namespace tarvelin::realdata
