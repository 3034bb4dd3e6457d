/*
 * Decodes the labels and then every listed minimap with straight alpha at construction, while
 * portraits (premultiplied) and champion templates are decoded or built on first request and
 * cached by the icon's file name. championTemplate reads its portrait through the same cache, so
 * one decode serves both. Returned references stay valid because std::map never moves its elements
 * on insertion.
 */
#include "RealDataSet.h"

#include "ImageFiles.h"

namespace veldrin::realdata {

RealDataSet::RealDataSet(std::string dir) : dir_(std::move(dir)), labels_(readLabels(dir_ + "/labels.json")) {
    minimaps_.reserve(labels_.size());
    for (const LabelledImage& image : labels_) {
        minimaps_.push_back(readImage(dir_ + "/minimaps/" + image.image, AlphaMode::STRAIGHT));
    }
}

const core::RgbImage& RealDataSet::portrait(const LabelledIcon& icon) {
    auto it = portraits_.find(icon.icon);
    if (it == portraits_.end()) {
        it = portraits_.emplace(icon.icon, readImage(dir_ + "/icons/" + icon.icon, AlphaMode::PREMULTIPLIED)).first;
    }
    return it->second;
}

std::shared_ptr<const core::ChampionTemplate> RealDataSet::championTemplate(const LabelledIcon& icon) {
    auto it = templates_.find(icon.icon);
    if (it == templates_.end()) {
        auto built = std::make_shared<const core::ChampionTemplate>(
            core::ChampionTemplate::fromIcon(icon.champion, portrait(icon), core::ChampionTemplate::DEFAULT_ZOOMS));
        it = templates_.emplace(icon.icon, std::move(built)).first;
    }
    return it->second;
}

}  // namespace veldrin::realdata
