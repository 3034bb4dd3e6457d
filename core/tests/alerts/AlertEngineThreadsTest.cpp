#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

#include "veldrin/core/alerts/AlertEngine.h"

namespace veldrin::core {
namespace {

// Run under the thread sanitizer: the frame thread updates while another thread changes the settings, reads
// the status and resets, as the app's configuration does.
TEST(AlertEngineThreads, SettingsStatusAndResetFromAnotherThreadWhileUpdating) {
    AlertSettings settings;
    settings.announceMissing = true;
    AlertEngine engine(settings, SpanishMessages::instance());
    std::atomic<bool> done{false};

    std::thread configurer([&] {
        std::int32_t round = 0;
        while (!done.load()) {
            AlertSettings s = engine.settings();
            s.role = ALL_ROLES[static_cast<std::size_t>(round % 5)];
            s.side =
                round % 3 == 0 ? std::nullopt : std::optional(ALL_SIDES[static_cast<std::size_t>(round % 2)]);
            engine.setSettings(s);
            const JunglerStatus status = engine.status();
            EXPECT_EQ(status.x.has_value(), status.zone.has_value());
            EXPECT_TRUE(!status.visible || status.x.has_value());
            if (round % 50 == 0) {
                engine.reset();
            }
            ++round;
            std::this_thread::yield();
        }
    });

    for (std::int64_t frame = 0; frame < 20000; ++frame) {
        const std::int64_t t = frame * 100;
        // Walks the diagonal back and forth, with a few frames lost every now and then.
        const double x = 0.1 + 0.8 * static_cast<double>(frame % 80) / 80.0;
        const bool seen = frame % 37 > 5;
        const auto alerts = engine.update(t, seen ? std::optional(x) : std::nullopt, 1.0 - x, Side::BLUE);
        EXPECT_LE(alerts.size(), 1u);
    }
    done.store(true);
    configurer.join();
}

}  // namespace
}  // namespace veldrin::core
