#include "Replay.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "ImageInput.h"
#include "JsonLines.h"
#include "TrackPicture.h"
#include "VideoReader.h"
#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "veldrin/core/image/Bgra.h"
#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::replay {

namespace fs = std::filesystem;

namespace {

// One still picture to replay; a picture found in a folder is skipped with a warning when it does not decode,
// one named on the command line stops the replay.
struct StillInput {
    fs::path path;
    bool fromFolder = false;
};

// The inputs, sorted out: still pictures in order, or one video.
struct Inputs {
    std::vector<StillInput> stills;
    std::optional<fs::path> video;
};

class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Inputs collectInputs(const std::vector<std::string>& names, std::ostream& err) {
    Inputs inputs;
    for (const std::string& name : names) {
        const fs::path path(name);
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (error || !fs::exists(status)) {
            throw InputError("No se puede leer la entrada " + name + ": no existe");
        }
        if (fs::is_directory(status)) {
            std::vector<fs::path> images;
            try {
                images = listImages(path);
            } catch (const fs::filesystem_error&) {
                throw InputError("No se puede leer la carpeta " + name);
            }
            if (images.empty()) {
                err << "tarvelin-replay: aviso: la carpeta " << name << " no tiene imágenes PNG ni JPEG\n";
            }
            for (const fs::path& image : images) {
                inputs.stills.push_back({image, true});
            }
        } else if (isImagePath(path)) {
            inputs.stills.push_back({path, false});
        } else if (inputs.video) {
            throw UsageError("solo se admite un video por reproducción");
        } else {
            inputs.video = path;
        }
    }
    if (inputs.video && (!inputs.stills.empty() || names.size() > 1)) {
        throw UsageError("un video no se puede mezclar con otras entradas");
    }
    return inputs;
}

// Feeds frames to the pipeline and reports every analysed one.
class Replayer {
public:
    Replayer(const ReplayOptions& options, std::ostream& out) : options_(options), out_(out) {}

    pipeline::FramePipeline& pipeline() { return pipeline_; }
    TrackPicture& track() { return track_; }

    bool isDue(std::int64_t tMs) const { return pipeline_.isDue(tMs); }

    // One frame of BGRA bytes without row padding.
    void frame(std::int64_t index, std::int64_t tMs, std::span<const std::uint8_t> bgra, std::int32_t width,
               std::int32_t height) {
        std::optional<pipeline::PipelineOutput> output;
        if (options_.minimap) {
            argb_.resize(static_cast<std::size_t>(width) * height);
            veldrin::core::copyBgra(bgra, argb_);
            const veldrin::core::RgbImage image(width, height, std::span<std::int32_t>(argb_));
            output = pipeline_.processMinimap(image, tMs);
        } else {
            output = pipeline_.processFrame(bgra, width, height, width * 4, tMs);
        }
        report(index, tMs, output);
    }

    // One camera or decoder frame in its own layout, as the app receives it.
    void framePlanes(std::int64_t index, std::int64_t tMs, const pipeline::FramePlanes& frame) {
        report(index, tMs, pipeline_.processPlanes(frame, tMs));
    }

private:
    void report(std::int64_t index, std::int64_t tMs, const std::optional<pipeline::PipelineOutput>& output) {
        if (!output) {
            return;
        }
        out_ << jsonLine(index, tMs, *output) << '\n';
        track_.add(tMs, *output);
    }

    const ReplayOptions& options_;
    std::ostream& out_;
    pipeline::FramePipeline pipeline_;
    TrackPicture track_;
    std::vector<std::int32_t> argb_;
};

// Replays a video as far as it decodes. A damaged or cut file gives every frame that decodes and a warning;
// false (after saying why) when not one frame decodes.
bool replayVideo(const fs::path& path, const ReplayOptions& options, Replayer& replayer, std::ostream& err) {
    VideoReader reader(path.string());  // a file that does not open throws, naming itself
    std::optional<std::string> stopped;
    try {
        for (std::int64_t index = 0; reader.next(); ++index) {
            if (!replayer.isDue(reader.timeMs())) {
                continue;
            }
            // Camera frames take the planar path the app takes; minimap pictures are whole BGRA images.
            if (options.minimap) {
                replayer.frame(index, reader.timeMs(), reader.bgra(), reader.width(), reader.height());
            } else {
                replayer.framePlanes(index, reader.timeMs(), reader.planes());
            }
        }
    } catch (const VideoError& e) {
        if (reader.framesDecoded() == 0) {
            throw;
        }
        stopped = e.what();
    }
    if (reader.framesDecoded() == 0) {
        err << "tarvelin-replay: No se pudo decodificar ningún cuadro del video " << path.string() << '\n';
        return false;
    }
    if (stopped) {
        err << "tarvelin-replay: aviso: " << *stopped << "; se analizó lo decodificado hasta ahí ("
            << reader.framesDecoded() << " cuadros)\n";
    } else if (reader.damage().any()) {
        err << "tarvelin-replay: aviso: el video " << path.string()
            << " está dañado o cortado; se analizaron los cuadros que se pudieron decodificar ("
            << reader.framesDecoded() << ")\n";
    }
    return true;
}

}  // namespace

int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    Inputs inputs;
    try {
        inputs = collectInputs(options.inputs, err);
    } catch (const InputError& e) {
        err << "tarvelin-replay: " << e.what() << '\n';
        return 1;
    }

    Replayer replayer(options, out);
    pipeline::FramePipeline& pipeline = replayer.pipeline();
    pipeline.setEnhancement(enhancementOf(options));
    std::map<std::string, std::string> settings = options.settings;
    // --quad auto: no quad to start from; the follower searches the first frame and follows the minimap.
    const std::optional<pipeline::FrameQuad> quad =
        options.followQuad ? std::nullopt : std::optional<pipeline::FrameQuad>(options.quad);
    pipeline.setFollowing(options.followQuad);
    if (options.portrait) {
        const std::string championId = options.champion.value_or(fs::path(*options.portrait).stem().string());
        settings.try_emplace("championId", championId);
        pipeline.configure(settings, quad, options.rotation);
        const std::optional<BgraImage> portrait = loadBgra(*options.portrait);
        if (!portrait) {
            err << "tarvelin-replay: No se pudo leer el retrato " << *options.portrait << '\n';
            return 1;
        }
        pipeline.setChampion(championId, portrait->bytes, portrait->width, portrait->height);
        pipeline.setMonitoring(true);  // watching from the first frame, on a freshly reset engine
    } else {
        pipeline.configure(settings, quad, options.rotation);
    }

    if (inputs.video) {
        if (!replayVideo(*inputs.video, options, replayer, err)) {
            return 1;
        }
    } else {
        for (std::size_t i = 0; i < inputs.stills.size(); ++i) {
            const auto index = static_cast<std::int64_t>(i);
            const std::int64_t tMs = index * options.intervalMs;
            const StillInput& still = inputs.stills[i];
            if (!replayer.isDue(tMs)) {
                continue;
            }
            const std::optional<BgraImage> image = loadBgra(still.path);
            if (!image) {
                if (!still.fromFolder) {
                    err << "tarvelin-replay: No se pudo leer la imagen " << still.path.string() << '\n';
                    return 1;
                }
                err << "tarvelin-replay: aviso: se omite la imagen dañada " << still.path.string() << '\n';
                continue;
            }
            replayer.frame(index, tMs, image->bytes, image->width, image->height);
        }
    }
    out.flush();

    if (options.track && !replayer.track().write(*options.track, pipeline.lastMinimap(), pipeline.size())) {
        err << "tarvelin-replay: No se pudo escribir el recorrido " << *options.track << '\n';
        return 1;
    }
    return 0;
}

}  // namespace tarvelin::replay
