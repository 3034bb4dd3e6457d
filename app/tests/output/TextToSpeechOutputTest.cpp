/*
 * Tests text-to-speech output when its availability check answers false. Each sentence is skipped
 * but still reports its end later through the event loop. No engine is prepared, and one warning
 * explains why.
 */
#include "output/TextToSpeechOutput.h"

#include <gtest/gtest.h>

#include "CapturedWarnings.h"
#include "EventLoop.h"

namespace tarvelin::app {
namespace {

TEST(TextToSpeechOutput, WithoutAudioOutputSkipsEachSentenceReportsItsEndAndSaysWhyOnce) {
    test::CapturedWarnings warnings;
    TextToSpeechOutput speech([] { return false; });
    int ended = 0;
    QObject::connect(&speech, &SpeechOutput::utteranceEnded, [&] { ++ended; });

    speech.speak(QStringLiteral("uno"));
    speech.speak(QStringLiteral("dos"));
    EXPECT_EQ(ended, 0);  // reported later, never from inside speak
    EXPECT_FALSE(speech.isSpeaking());
    // Both ends must arrive once the event loop runs, one for each skipped sentence.
    ASSERT_TRUE(test::waitUntil([&] { return ended == 2; }));
    EXPECT_FALSE(speech.isReady());  // no engine was started for nothing
    EXPECT_EQ(warnings.messages().size(), 1) << warnings.messages().join(u'\n').toStdString();
}

}  // namespace
}  // namespace tarvelin::app
