#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RoundReplay.h"
#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/camera/VirtualCamera.h"

namespace tarvelin::match {
namespace {

// An alert of the filmed round answers the clean round's when it says the same thing at most this late or
// early: the confirmation of a sighting may take a frame or two more through a camera.
constexpr std::int64_t TOLERANCE_MS = 1'000;

const RoundLog& cleanRound() {
    static const RoundLog log = RoundReplay().clean();
    return log;
}

bool sameAlerts(const std::vector<HeardAlert>& clean, const std::vector<HeardAlert>& filmed) {
    if (clean.size() != filmed.size()) {
        return false;
    }
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const HeardAlert& a = clean[i];
        const HeardAlert& b = filmed[i];
        if (a.kind != b.kind || a.level != b.level || a.text != b.text ||
            std::abs(a.ms - b.ms) > TOLERANCE_MS) {
            return false;
        }
    }
    return true;
}

// The frames where the two rounds disagree on the jungler, and every change of the analysers' radius range.
std::string differences(const RoundLog& clean, const RoundLog& filmed) {
    std::string text = "Cuadros en que solo una de las dos rondas ve a la jungla (s):";
    for (std::size_t i = 0; i < clean.frames.size() && i < filmed.frames.size(); ++i) {
        if (clean.frames[i].junglerVisible != filmed.frames[i].junglerVisible) {
            char line[48];
            std::snprintf(line, sizeof line, " %.1f%s", static_cast<double>(clean.frames[i].ms) / 1000.0,
                          filmed.frames[i].junglerVisible ? "+" : "-");
            text += line;
        }
    }
    for (const auto& [name, log] : {std::pair{"limpia", &clean}, std::pair{"filmada", &filmed}}) {
        text += std::string("\nRadios de anillo (fracción del lado) de la ronda ") + name + ":";
        std::pair<double, double> last{-1.0, -1.0};
        for (const FrameNote& note : log->frames) {
            if (note.radiusRange != last) {
                char line[64];
                std::snprintf(line, sizeof line, " %.1f s %.4f..%.4f;", static_cast<double>(note.ms) / 1000.0,
                              note.radiusRange.first, note.radiusRange.second);
                text += line;
                last = note.radiusRange;
            }
        }
    }
    return text + "\n";
}

// The reference: the clean round says what the demo's round is written to make it say.
TEST(CleanRound, SpeaksAsTheDemoIsScripted) {
    std::vector<std::string> kinds;
    for (const HeardAlert& alert : cleanRound().alerts) {
        kinds.push_back(alert.kind);
    }
    const std::vector<std::string> expected{"APPEARED", "ZONE_CHANGE", "GANK",   "ZONE_CHANGE",
                                            "MISSING",  "APPEARED",    "DANGER", "ZONE_CHANGE"};
    EXPECT_EQ(kinds, expected) << describe(cleanRound().alerts);
}

class FilmedRound : public testing::TestWithParam<std::uint32_t> {};

// A phone between the monitor and the engine must not change what the player hears: the same alerts, in the
// same order and words, each within TOLERANCE_MS of the clean round's.
TEST_P(FilmedRound, SaysWhatTheCleanRoundSays) {
    synth::VirtualCamera camera(GetParam());
    const RoundLog& clean = cleanRound();
    const RoundLog filmed = RoundReplay().filmed(camera);
    std::printf("Cámara %u: %s\nQuad: %s\nRonda limpia:\n%sRonda filmada:\n%s", GetParam(),
                veldrin::core::toString(camera.setup()).c_str(), camera.quad().serialized().c_str(),
                describe(clean.alerts).c_str(), describe(filmed.alerts).c_str());
    EXPECT_TRUE(sameAlerts(clean.alerts, filmed.alerts)) << differences(clean, filmed);
}

// Three cameras from mild to harsh (CameraSetup::fromSeed): harshness 0.16, a 590-px minimap seen from 17°
// to the left and 9° above; 0.47, a 380-px minimap in the screen's bottom-left corner, defocus 1.1 px; 0.94,
// a 490-px minimap seen from 22° to the left and 21° below, defocus 1.7 px, under-exposed, JPEG quality 82.
#ifdef TARVELIN_MATCH_ONE_CAMERA
constexpr std::array<std::uint32_t, 1> CAMERA_SEEDS{18u};
#else
constexpr std::array<std::uint32_t, 3> CAMERA_SEEDS{20u, 14u, 18u};
#endif
INSTANTIATE_TEST_SUITE_P(Cameras, FilmedRound, testing::ValuesIn(CAMERA_SEEDS),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "Semilla" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace tarvelin::match
