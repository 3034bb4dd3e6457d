#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "facade/EngineFixtures.h"
#include "veldrin/core/facade/TarvelinEngine.h"

namespace veldrin::core {
namespace {

// Configuration arrives from the app's main thread while frames run on the frame thread. Each frame must see
// each published value wholly old or wholly new: a side that is one of the two configured, and a jungler that
// is exactly the icon of one of the two portraits - never a torn template, never an icon of neither.
TEST(EngineConcurrency, FramesSeeConfigurationWhollyOldOrWhollyNew) {
    constexpr std::uint32_t FIRST = 11;
    constexpr std::uint32_t SECOND = 29;
    TarvelinEngine engine;
    const auto firstPortrait = testing::portraitBgra(FIRST);
    const auto secondPortrait = testing::portraitBgra(SECOND);
    setChampionIconBgra(engine, "first", firstPortrait, 120, 120);
    const auto minimap =
        testing::bgraOf(testing::minimapWith({{80.5, 160.5, FIRST}, {240.5, 100.5, SECOND}}));

    const std::map<std::string, std::string> red{{"side", "RED"}, {"sensitivity", "LOW"}, {"role", "TOP"}};
    const std::map<std::string, std::string> blue{{"side", "BLUE"}, {"sensitivity", "HIGH"}, {"role", "BOT"}};

    std::atomic<bool> running{true};
    std::thread configurer([&] {
        for (int i = 0; running.load(); ++i) {
            engine.configure(i % 2 == 0 ? red : blue);
            if (i % 3 == 0) {
                setChampionIconBgra(engine, i % 2 == 0 ? "second" : "first",
                                    i % 2 == 0 ? secondPortrait : firstPortrait, 120, 120);
            }
            if (i % 5 == 0) {
                engine.reset();
            }
            std::this_thread::yield();
        }
    });

    for (int frame = 0; frame < 60; ++frame) {
        const EngineFrame result = processBgra(engine, minimap, frame * 200);
        ASSERT_TRUE(result.side == "RED" || result.side == "BLUE") << "frame " << frame;
        int junglers = 0;
        for (const EngineEnemy& e : result.enemies) {
            if (e.isJungler) {
                ++junglers;
                const bool atFirst = std::abs(e.x * 320 - 80.5) < 1.5 && std::abs(e.y * 320 - 160.5) < 1.5;
                const bool atSecond = std::abs(e.x * 320 - 240.5) < 1.5 && std::abs(e.y * 320 - 100.5) < 1.5;
                EXPECT_TRUE(atFirst || atSecond) << "frame " << frame;
            }
        }
        EXPECT_EQ(junglers, 1) << "frame " << frame;
    }
    running.store(false);
    configurer.join();
}

}  // namespace
}  // namespace veldrin::core
