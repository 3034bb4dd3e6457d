#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Labels.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::realdata {

// The labelled replay minimaps and the champions' portraits, decoded the way the engine receives them:
// minimaps as opaque ARGB, portraits as premultiplied ARGB.
class RealDataSet {
public:
    // dir holds labels.json, minimaps/ and icons/. Decodes every minimap; portraits are decoded on first use.
    explicit RealDataSet(std::string dir);

    const std::string& dir() const { return dir_; }
    const std::vector<LabelledImage>& labels() const { return labels_; }
    const std::vector<core::RgbImage>& minimaps() const { return minimaps_; }

    // The portrait of a labelled icon (its `icon` file), premultiplied.
    const core::RgbImage& portrait(const LabelledIcon& icon);

    // The champion's template at the default zooms, built once per champion and shared.
    std::shared_ptr<const core::ChampionTemplate> championTemplate(const LabelledIcon& icon);

private:
    std::string dir_;
    std::vector<LabelledImage> labels_;
    std::vector<core::RgbImage> minimaps_;
    std::map<std::string, core::RgbImage> portraits_;
    std::map<std::string, std::shared_ptr<const core::ChampionTemplate>> templates_;
};

}  // namespace veldrin::realdata
