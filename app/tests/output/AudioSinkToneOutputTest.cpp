/*
 * Tests the audio-sink tone player. It offers tones for INFO, WARNING and DANGER only. When its
 * availability check answers false, it plays nothing and logs a single warning across several
 * plays and a stop.
 */
#include "output/AudioSinkToneOutput.h"

#include <gtest/gtest.h>

#include "CapturedWarnings.h"

namespace tarvelin::app {
namespace {

TEST(AudioSinkToneOutput, HasATonePerAlertLevelOnly) {
    const AudioSinkToneOutput tones([] { return false; });
    EXPECT_EQ(tones.levels(),
              (QList<pipeline::AlertLevel>{pipeline::AlertLevel::INFO, pipeline::AlertLevel::WARNING,
                                           pipeline::AlertLevel::DANGER}));
}

TEST(AudioSinkToneOutput, WithoutAudioOutputSkipsTonesAndSaysWhyOnce) {
    test::CapturedWarnings warnings;
    AudioSinkToneOutput tones([] { return false; });
    tones.play(pipeline::AlertLevel::DANGER);
    tones.play(pipeline::AlertLevel::INFO);
    tones.play(pipeline::AlertLevel::UNKNOWN);  // no tone, nothing to say
    tones.stop();
    // The joined messages are printed on failure, so any extra warning shows in the output.
    EXPECT_EQ(warnings.messages().size(), 1) << warnings.messages().join(u'\n').toStdString();
}

}  // namespace
}  // namespace tarvelin::app
