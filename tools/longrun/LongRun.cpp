// tarvelin-longrun [MINUTES]: runs the app's frame processor — worker thread, mailbox, previews, rectifier,
// conditioning, engine and alerts — over MINUTES (60 by default) of the demo scene in accelerated media
// time: a frame every 100 ms of media time as the demo camera gives them, so 5 a second are analysed, each
// submitted as soon as the previous one is handled, with the demo's jungler chosen and monitoring on.
//
// It prints the process's resident memory (now and peak) and the median CPU time per frame (from submission
// until the worker is done with it; the demo's own drawing not counted), for the frames analysed and for
// the ones the throttle let pass (preview only), minute by minute and again for the first and the last.
// It exits with 1 when resident memory grew by more than MAX_GROWTH_MB over the second half of the run: a
// leak grows steadily, while the C library's allocator may keep about 3 MB more heap once (large blocks
// such as camera frames move from mapped memory to its heap after it raises its threshold for mapping
// them), at a moment that varies from run to run (seen: at minute 2, at minute 6, never in 37 minutes) — a
// step, not a slope. Runs shorter than MIN_JUDGED_MINUTES are reported but not judged.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <time.h>

#include <QGuiApplication>
#include <QImage>
#include <QThread>

#include "catalogue/DecodeBGRA.h"
#include "demo/DemoCatalogue.h"
#include "demo/DemoScene.h"
#include "frames/FrameProcessor.h"
#include "veldrin/core/map/MapEnums.h"

namespace tarvelin::app {
namespace {

constexpr std::int64_t FRAME_INTERVAL_MS = 100;  // the demo camera's frame interval
constexpr std::int64_t MINUTE_MS = 60'000;
constexpr double MAX_GROWTH_MB = 1.0;
constexpr std::int64_t MIN_JUDGED_MINUTES = 10;

// "VmRSS" (resident now) or "VmHWM" (peak) of this process, MB.
double memoryMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == std::string(field) + ":") {
            double kb = 0.0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0.0;
}

double medianMs(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

struct Minute {
    double residentMb = 0.0;
    double peakMb = 0.0;
    double analysedMs = 0.0;  // median time of a frame that was analysed
    double passedMs = 0.0;    // median time of a frame the throttle let pass (preview and loupe only)
    int analysed = 0;
    int alertsSoFar = 0;
};

class LongRun {
public:
    LongRun() : processor_([this] { return now_; }) {
        QObject::connect(&processor_, &FrameProcessor::resultReady, [this] { ++analysed_; });
        QObject::connect(&processor_, &FrameProcessor::alertsReady,
                         [this](const QList<pipeline::PipelineAlert>& alerts) { alerts_ += alerts.size(); });
        const QImage portrait = decodeImage(demoPortraitPng()).value_or(QImage());
        processor_.configure({{"role", std::string(veldrin::core::name(veldrin::core::Role::MID))},
                              {"announceMissing", "true"}},
                             demoQuad());
        processor_.setChampion(demoChampionId(),
                               QByteArray(reinterpret_cast<const char*>(portrait.constBits()),
                                          static_cast<qsizetype>(portrait.sizeInBytes())),
                               portrait.width(), portrait.height());
        processor_.setFollowing(true);  // the app's default: the demo's camera is bumped once a round
        processor_.setMonitoring(true);
    }

    int run(std::int64_t minutes) {
        const std::int64_t end = minutes * MINUTE_MS;
        Minute first;
        Minute middle;
        std::vector<double> analysedMs;
        std::vector<double> passedMs;
        analysedMs.reserve(MINUTE_MS / FRAME_INTERVAL_MS);
        passedMs.reserve(MINUTE_MS / FRAME_INTERVAL_MS);
        int analysedBefore = 0;
        for (now_ = 0; now_ < end; now_ += FRAME_INTERVAL_MS) {
            const QVideoFrame frame = scene_.frameAt(now_);
            const int before = analysed_;
            const double ms = handle(frame);
            (analysed_ > before ? analysedMs : passedMs).push_back(ms);
            if ((now_ + FRAME_INTERVAL_MS) % MINUTE_MS != 0) {
                continue;
            }
            const Minute m{memoryMb("VmRSS"),  memoryMb("VmHWM"),          medianMs(analysedMs),
                           medianMs(passedMs), analysed_ - analysedBefore, alerts_};
            analysedBefore = analysed_;
            analysedMs.clear();
            passedMs.clear();
            const std::int64_t minute = (now_ + FRAME_INTERVAL_MS) / MINUTE_MS;
            print("minuto " + std::to_string(minute), m);
            if (minute == 1) {
                first = m;
            }
            if (minute == std::max<std::int64_t>(1, minutes / 2)) {
                middle = m;
            }
            last_ = m;
        }
        std::printf("\n");
        print("minuto 1", first);
        print("minuto " + std::to_string(minutes), last_);
        const double growth = last_.residentMb - middle.residentMb;
        std::printf(
            "memoria residente: %+.1f MB desde el minuto 1, %+.1f MB en la segunda mitad (límite %.1f MB); "
            "%d cuadros analizados, %d alertas\n",
            last_.residentMb - first.residentMb, growth, MAX_GROWTH_MB, analysed_, alerts_);
        if (minutes < MIN_JUDGED_MINUTES) {
            std::printf("(menos de %lld minutos: demasiado corta para juzgar la memoria)\n",
                        static_cast<long long>(MIN_JUDGED_MINUTES));
        } else if (growth > MAX_GROWTH_MB) {
            std::printf("FALLO: la memoria crece durante la partida\n");
            return 1;
        }
        return 0;
    }

private:
    void print(const std::string& when, const Minute& m) const {
        std::printf(
            "%-10s memoria residente %.1f MB (pico %.1f MB); mediana por cuadro: analizado %.3f ms, "
            "solo vista previa %.3f ms (CPU); %d analizados en el minuto, %d alertas hasta ahora\n",
            when.c_str(), m.residentMb, m.peakMb, m.analysedMs, m.passedMs, m.analysed, m.alertsSoFar);
        std::fflush(stdout);
    }

    // Submits the frame and runs this thread's events until the worker is done with it; the process's CPU
    // time meanwhile, ms (the worker's work: this thread sleeps while it waits), so that other load on the
    // machine does not count.
    double handle(const QVideoFrame& frame) {
        const std::uint64_t before = processor_.handledFrames();
        const double start = processCpuMs();
        processor_.submitFrame(frame);
        while (processor_.handledFrames() == before) {
            QThread::usleep(20);
        }
        const double end = processCpuMs();
        QCoreApplication::processEvents();  // the results and alerts the worker posted
        return end - start;
    }

    static double processCpuMs() {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    }

    std::int64_t now_ = 0;
    DemoScene scene_;
    FrameProcessor processor_;
    int analysed_ = 0;
    int alerts_ = 0;
    Minute last_;
};

}  // namespace
}  // namespace tarvelin::app

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    long long minutes = 60;
    if (argc > 2 || (argc == 2 && (minutes = std::atoll(argv[1])) < 1)) {
        std::fprintf(stderr, "Uso: tarvelin-longrun [MINUTOS]   (por omisión 60; al menos 1)\n");
        return 2;
    }
    tarvelin::app::LongRun run;
    return run.run(minutes);
}
