#include "output/AudioSinkToneOutput.h"

#include <gtest/gtest.h>

#include "CapturedWarnings.h"

namespace tarvelin::app {
namespace {

TEST(AudioSinkToneOutput, HasATonePerAlertLevelOnly) {
    const AudioSinkToneOutput tones([] { return false; });
    EXPECT_EQ(tones.levels(),
              (QStringList{QStringLiteral("DANGER"), QStringLiteral("INFO"), QStringLiteral("WARNING")}));
}

TEST(AudioSinkToneOutput, WithoutAudioOutputSkipsTonesAndSaysWhyOnce) {
    test::CapturedWarnings warnings;
    AudioSinkToneOutput tones([] { return false; });
    tones.play(QStringLiteral("DANGER"));
    tones.play(QStringLiteral("INFO"));
    tones.play(QStringLiteral("OTRO"));  // no tone, nothing to say
    tones.stop();
    EXPECT_EQ(warnings.messages().size(), 1) << warnings.messages().join(u'\n').toStdString();
}

}  // namespace
}  // namespace tarvelin::app
