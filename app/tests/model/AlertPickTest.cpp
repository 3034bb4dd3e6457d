/*
 * Tests mostSevereAlert on a table of alert lists: the pick is the first alert of the highest
 * level, nothing for an empty list, and UNKNOWN ranks level with INFO, so between those two the
 * earlier one wins.
 */
#include "model/AlertPick.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvelin::app {
namespace {

using pipeline::AlertLevel;
using pipeline::PipelineAlert;

constexpr auto INFO = AlertLevel::INFO;
constexpr auto WARNING = AlertLevel::WARNING;
constexpr auto DANGER = AlertLevel::DANGER;
constexpr auto UNKNOWN = AlertLevel::UNKNOWN;

TEST(AlertPick, FirstOfTheHighestRankWins) {
    const struct {
        const char* what;
        std::vector<PipelineAlert> alerts;
        std::optional<std::string> expectedText;
    } cases[] = {
        {"none", {}, std::nullopt},
        {"warning then danger", {{WARNING, "a"}, {DANGER, "b"}}, "b"},
        {"two dangers", {{DANGER, "a"}, {DANGER, "b"}}, "a"},
        {"info then warning then info", {{INFO, "a"}, {WARNING, "b"}, {INFO, "c"}}, "b"},
        {"unknown level ranks like info", {{UNKNOWN, "a"}, {INFO, "b"}}, "a"},
        {"info beats nothing after an unknown", {{INFO, "a"}, {UNKNOWN, "b"}}, "a"},
    };
    for (const auto& c : cases) {
        const auto pick = mostSevereAlert(c.alerts);
        // A missing pick becomes nullopt, so the "none" case compares an empty optional with an
        // empty optional.
        EXPECT_EQ(pick ? std::optional<std::string>(pick->text) : std::nullopt, c.expectedText) << c.what;
    }
}

}  // namespace
}  // namespace tarvelin::app
