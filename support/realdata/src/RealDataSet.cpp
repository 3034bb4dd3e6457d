/*
 * A real data set on disk: a directory holding labels.json, minimaps/ and icons/. The constructor
 * checks these paths, reads the labels and decodes every minimap up front in label order, so
 * minimaps()[i] pairs with labels()[i]. Portraits and champion templates are loaded lazily and
 * cached by icon file name, which is why those accessors are non-const.
 */
#include "tarvelin/realdata/RealDataSet.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "tarvelin/realdata/ImageFiles.h"

namespace tarvelin::realdata {

std::optional<std::string> RealDataSet::missing(const std::string& dir) {
    namespace fs = std::filesystem;
    // The empty suffix checks the directory itself. The first absent path is the one reported.
    for (const char* part : {"", "/labels.json", "/minimaps", "/icons"}) {
        const std::string path = dir + part;
        std::error_code error;
        if (!fs::exists(path, error)) {
            return "Faltan los datos reales: no existe " + path +
                   " (el conjunto de minimapas reales va junto al repositorio, en ../shared/realdata)";
        }
    }
    return std::nullopt;
}

namespace {

std::string checked(std::string dir) {
    if (const std::optional<std::string> why = RealDataSet::missing(dir)) {
        throw std::runtime_error(*why);
    }
    return dir;
}

}  // namespace

RealDataSet::RealDataSet(std::string dir)
    : dir_(checked(std::move(dir))), labels_(readLabels(dir_ + "/labels.json")) {
    minimaps_.reserve(labels_.size());
    for (const LabelledImage& image : labels_) {
        // Minimaps keep straight alpha, while portraits below are premultiplied.
        minimaps_.push_back(readImage(dir_ + "/minimaps/" + image.image, AlphaMode::STRAIGHT));
    }
}

const veldrin::core::RgbImage& RealDataSet::portrait(const LabelledIcon& icon) {
    // The cache key is the icon file, so every icon sharing a file shares one portrait.
    auto it = portraits_.find(icon.icon);
    if (it == portraits_.end()) {
        it = portraits_.emplace(icon.icon, readImage(dir_ + "/icons/" + icon.icon, AlphaMode::PREMULTIPLIED))
                 .first;
    }
    return it->second;
}

std::shared_ptr<const veldrin::core::ChampionTemplate> RealDataSet::championTemplate(
    const LabelledIcon& icon) {
    auto it = templates_.find(icon.icon);
    if (it == templates_.end()) {
        // Built once per icon file, from the premultiplied portrait, with the champion name of the
        // first icon that asked for it.
        auto built =
            std::make_shared<const veldrin::core::ChampionTemplate>(veldrin::core::ChampionTemplate::fromIcon(
                icon.champion, portrait(icon), veldrin::core::ChampionTemplate::DEFAULT_ZOOMS));
        it = templates_.emplace(icon.icon, std::move(built)).first;
    }
    return it->second;
}

}  // namespace tarvelin::realdata
