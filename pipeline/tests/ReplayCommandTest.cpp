// End-to-end tests of the built tarvelin-replay command.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PipelineFixtures.h"
#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/Portrait.h"
#include "tarvelin/synth/camera/VirtualCamera.h"

namespace tarvelin::pipeline {
namespace {

namespace fs = std::filesystem;
using testing::realdata;

struct RunResult {
    int status = -1;
    std::vector<std::string> lines;  // stdout
    std::string err;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// A scratch folder per test, removed afterwards.
class ReplayCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("tarvelin-replay-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    RunResult replay(const std::vector<std::string>& args) const {
        std::string command = quoted(TARVELIN_REPLAY_BINARY);
        for (const std::string& arg : args) {
            command += ' ';  // appended apart: GCC 12 warns falsely (-Wrestrict) on " " + a temporary
            command += quoted(arg);
        }
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
        const int raw = std::system(command.c_str());
        RunResult run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream text(readFile(out));
        for (std::string line; std::getline(text, line);) {
            run.lines.push_back(line);
        }
        run.err = readFile(err);
        return run;
    }

    fs::path dir_;
};

const std::string PORTRAIT = realdata("icons/" + testing::JUNGLER + ".png");

// The shape of one output line, key order included; numbers in the core's round-trip form. A frame without
// the minimap in view has no analysis: no enemies and none of the analysis' fields.
const std::regex LINE_SHAPE([] {
    const std::string num = R"~(-?\d+\.\d+(E-?\d+)?)~";
    const std::string point = num + "," + num;
    const std::string text = R"~("([^"\\]|\\.)*")~";
    const std::string enemy = R"~(\{"x":)~" + num + R"~(,"y":)~" + num + R"~(,"radius":)~" + num +
                              R"~(,"score":)~" + num + R"~(,"jungler":(true|false)\})~";
    const std::string alert =
        R"~(\{"level":"(INFO|WARNING|DANGER)","kind":"[A-Z_]+","text":)~" + text + R"~(\})~";
    const std::string analysed =
        R"~("framing":"(FOUND|FOLLOWING)","quad":")~" + point + ";" + point + ";" + point + ";" + point +
        R"~(","enemies":\[()~" + enemy + "(," + enemy + R"~()*)?\],"junglerVisible":)~" +
        R"~((true|false),"zone":(null|)~" + text + R"~(),"lastSeenMs":-?\d+,"side":(null|"BLUE"|"RED"),)~" +
        R"~("bestScore":)~" + num + R"~(,"elapsedMs":\d+,"radiusRange":\[)~" + num + "," + num + R"~(\])~";
    const std::string notAnalysed = R"~("framing":"(SEARCHING|LOST)","quad":null,"enemies":\[\])~";
    return R"~(\{"frame":(\d+),"t":(\d+),()~" + analysed + "|" + notAnalysed + R"~(),"alerts":\[()~" + alert +
           "(," + alert + R"~()*)?\]\})~";
}());

struct Line {
    long frame;
    long t;
    std::string text;
};

std::vector<Line> parseLines(const std::vector<std::string>& lines) {
    std::vector<Line> parsed;
    for (const std::string& line : lines) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, LINE_SHAPE)) << line;
        parsed.push_back({m.empty() ? -1 : std::stol(m[1]), m.empty() ? -1 : std::stol(m[2]), line});
    }
    return parsed;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(ReplayCommand, FolderOfRealMinimapsGivesOneLinePerImageInNameOrder) {
    const RunResult run =
        replay({"--minimap", "--portrait", PORTRAIT, "--interval-ms", "1000", realdata("minimaps")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Line> lines = parseLines(run.lines);
    ASSERT_EQ(lines.size(), 75u);
    int withEnemies = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].frame, static_cast<long>(i));
        EXPECT_EQ(lines[i].t, static_cast<long>(i) * 1000);
        withEnemies += contains(lines[i].text, "\"enemies\":[{") ? 1 : 0;
    }
    EXPECT_GE(withEnemies, 70);
}

TEST_F(ReplayCommand, RepeatedMinimapConfirmsTheJunglerAndDrawsItsTrack) {
    const fs::path folder = dir_ / "frames";
    fs::create_directories(folder);
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        fs::copy_file(realdata(testing::MINIMAP), folder / name);
    }
    const fs::path track = dir_ / "track.png";
    const RunResult run = replay({"--minimap", "--portrait", PORTRAIT, "--set", "role=JUNGLE", "--track",
                                  track.string(), folder.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Line> lines = parseLines(run.lines);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].t, static_cast<long>(i) * 200);
        EXPECT_TRUE(contains(lines[i].text, "\"jungler\":true")) << lines[i].text;
    }
    // Two consistent sightings confirm the jungler: announced once, on the second frame.
    EXPECT_TRUE(contains(lines[0].text, "\"lastSeenMs\":-1,")) << lines[0].text;
    EXPECT_TRUE(contains(lines[1].text, "\"lastSeenMs\":200,")) << lines[1].text;
    EXPECT_TRUE(contains(lines[1].text, "\"alerts\":[{\"level\":")) << lines[1].text;
    for (std::size_t i : {0u, 2u, 3u}) {
        EXPECT_TRUE(contains(lines[i].text, "\"alerts\":[]}")) << lines[i].text;
    }
    const cv::Mat picture = cv::imread(track.string());
    EXPECT_EQ(picture.size(), cv::Size(960, 960));
}

// Camera frames are enhanced unless --enhance off; minimap pictures are not unless --enhance on.
TEST_F(ReplayCommand, EnhancementIsOnForCameraFramesAndOffForMinimaps) {
    FrameQuad quad;
    const cv::Mat frame =
        testing::cameraFrame(testing::loadBgra(realdata(testing::MINIMAP)), {1380, 560}, 420, quad);
    const fs::path still = dir_ / "frame.png";
    ASSERT_TRUE(cv::imwrite(still.string(), frame));
    const std::regex elapsed(R"("elapsedMs":\d+)");
    const auto analysis = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--portrait", PORTRAIT});
        const RunResult run = replay(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.lines.size(), 1u);
        return run.lines.empty() ? std::string() : std::regex_replace(run.lines[0], elapsed, "");
    };
    const std::string minimap = realdata(testing::MINIMAP);
    const std::string camera = analysis({"--quad", quad.serialized(), still.string()});
    EXPECT_EQ(analysis({"--quad", quad.serialized(), "--enhance", "on", still.string()}), camera);
    EXPECT_NE(analysis({"--quad", quad.serialized(), "--enhance=off", still.string()}), camera);
    const std::string clean = analysis({"--minimap", minimap});
    EXPECT_EQ(analysis({"--minimap", "--enhance", "off", minimap}), clean);
    EXPECT_NE(analysis({"--minimap", "--enhance", "on", minimap}), clean);
}

TEST_F(ReplayCommand, CorruptImageInAFolderIsSkippedWithAWarning) {
    const fs::path folder = dir_ / "frames";
    fs::create_directories(folder);
    fs::copy_file(realdata(testing::MINIMAP), folder / "1.png");
    std::ofstream(folder / "2.png") << "not a picture";
    fs::copy_file(realdata(testing::MINIMAP), folder / "3.png");
    std::ofstream(folder / "notes.txt") << "ignored: not named like a picture";
    const RunResult run = replay({"--minimap", folder.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.err, "2.png")) << run.err;
    EXPECT_TRUE(contains(run.err, "aviso")) << run.err;
    const std::vector<Line> lines = parseLines(run.lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].frame, 0);
    EXPECT_EQ(lines[1].frame, 2);  // the damaged picture keeps its place in the sequence
    EXPECT_EQ(lines[1].t, 400);
}

TEST_F(ReplayCommand, BadOptionsShowUsageAndExitTwo) {
    const std::string minimap = realdata(testing::MINIMAP);
    std::ofstream(dir_ / "clip.mp4") << "x";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus", minimap},
        {"-x", minimap},
        {"--rotation", "45", minimap},
        {"--rotation"},
        {"--quad", "0,0;1,0;1,1", minimap},
        {"--interval-ms", "0", minimap},
        {"--interval-ms", "12ms", minimap},
        {"--set", "role", minimap},
        {"--set", "colour=red", minimap},
        {"--minimap", "--quad", "0,0;1,0;1,1;0,1", minimap},
        {"--minimap", "--quad", "auto", minimap},
        {"--champion", "fiddlesticks", minimap},
        {"--minimap=yes", minimap},
        {"--enhance", "yes", minimap},
        {"--enhance"},
        {(dir_ / "clip.mp4").string(), minimap},  // a video goes alone
    };
    for (const auto& args : cases) {
        const RunResult run = replay(args);
        std::string shown;
        for (const std::string& a : args) {
            shown += a + " ";
        }
        EXPECT_EQ(run.status, 2) << shown << run.err;
        EXPECT_TRUE(contains(run.err, "Uso: tarvelin-replay")) << shown;
        EXPECT_TRUE(run.lines.empty()) << shown;
    }
}

TEST_F(ReplayCommand, UnreadableInputExitsOneNamingIt) {
    const fs::path corrupt = dir_ / "corrupt.png";
    std::ofstream(corrupt) << "not a picture";
    const fs::path fakeVideo = dir_ / "clip.mp4";
    std::ofstream(fakeVideo) << "not a video either";
    const fs::path missing = dir_ / "missing.png";
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{missing.string()}, missing.string()},
        {{"--minimap", corrupt.string()}, corrupt.string()},
        {{fakeVideo.string()}, fakeVideo.string()},
        {{"--portrait", corrupt.string(), realdata(testing::MINIMAP)}, corrupt.string()},
    };
    for (const auto& c : cases) {
        const RunResult run = replay(c.args);
        EXPECT_EQ(run.status, 1) << c.named << ": " << run.err;
        EXPECT_TRUE(contains(run.err, c.named)) << run.err;
    }
}

TEST_F(ReplayCommand, VideoIsAnalysedOnItsPresentationTimes) {
    // A 2 s, 30 fps H.264 clip of a 1920×1080 frame that shows a real minimap.
    FrameQuad quad;
    const cv::Mat frame =
        testing::cameraFrame(testing::loadBgra(realdata(testing::MINIMAP)), {1380, 560}, 420, quad);
    const fs::path still = dir_ / "frame.png";
    const fs::path clip = dir_ / "clip.mp4";
    ASSERT_TRUE(cv::imwrite(still.string(), frame));
    const std::string encode = "ffmpeg -nostdin -v error -y -loop 1 -framerate 30 -i " +
                               quoted(still.string()) + " -t 2 -c:v libx264 -pix_fmt yuv420p " +
                               quoted(clip.string());
    ASSERT_EQ(std::system(encode.c_str()), 0) << encode;

    const std::vector<std::string> args{"--quad", quad.serialized(), "--portrait", PORTRAIT, clip.string()};
    const RunResult run = replay(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Line> lines = parseLines(run.lines);
    ASSERT_EQ(lines.size(), 10u);
    int withJungler = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Frame k is presented at k/30 s, so every sixth frame falls exactly on a 200 ms step.
        EXPECT_EQ(lines[i].frame, static_cast<long>(i) * 6) << lines[i].text;
        EXPECT_EQ(lines[i].t, static_cast<long>(i) * 200) << lines[i].text;
        EXPECT_TRUE(contains(lines[i].text, "\"enemies\":[{")) << lines[i].text;
        withJungler += contains(lines[i].text, "\"jungler\":true") ? 1 : 0;
    }
    EXPECT_GE(withJungler, 8);

    // Decoding is deterministic: a second run gives the same lines apart from the measured analysis time.
    const RunResult again = replay(args);
    ASSERT_EQ(again.lines.size(), run.lines.size());
    const std::regex elapsed(R"("elapsedMs":\d+)");
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        EXPECT_EQ(std::regex_replace(again.lines[i], elapsed, ""),
                  std::regex_replace(run.lines[i], elapsed, ""));
    }
}

TEST_F(ReplayCommand, EveryDecodedPixelFormatReachesThePipeline) {
    // Two frames, 200 ms apart, of a 1280×720 picture showing a real minimap, stored in the pixel formats a
    // decoder hands over: those the pipeline reads in place (planar, semi-planar and packed YUV, packed RGB)
    // and others it converts to YUV420P first (full-range JPEG YUV, 4:2:2 planar, RGB24).
    FrameQuad quad;
    cv::Mat frame =
        testing::cameraFrame(testing::loadBgra(realdata(testing::MINIMAP)), {1380, 560}, 420, quad);
    cv::resize(frame, frame, {1280, 720}, 0, 0, cv::INTER_AREA);
    const fs::path still = dir_ / "frame.png";
    ASSERT_TRUE(cv::imwrite(still.string(), frame));
    const struct {
        const char* codec;
        const char* pixelFormat;
        const char* file;
    } formats[] = {
        {"rawvideo", "yuv420p", "i420.nut"}, {"rawvideo", "nv12", "nv12.nut"},
        {"rawvideo", "nv21", "nv21.nut"},    {"rawvideo", "yuyv422", "yuyv.nut"},
        {"rawvideo", "uyvy422", "uyvy.nut"}, {"rawvideo", "bgra", "bgra.nut"},
        {"rawvideo", "rgba", "rgba.nut"},    {"rawvideo", "bgr0", "bgr0.nut"},
        {"rawvideo", "rgb24", "rgb24.nut"},  {"mjpeg", "yuvj420p", "jpeg.avi"},
        {"ffv1", "yuv422p", "yuv422p.mkv"},
    };
    std::map<std::string, std::vector<std::string>> linesOf;
    const std::regex elapsed(R"("elapsedMs":\d+)");
    for (const auto& f : formats) {
        const fs::path clip = dir_ / f.file;
        const std::string encode = "ffmpeg -nostdin -v error -y -loop 1 -framerate 5 -i " +
                                   quoted(still.string()) + " -frames:v 2 -c:v " + f.codec + " -pix_fmt " +
                                   f.pixelFormat + " " + quoted(clip.string());
        ASSERT_EQ(std::system(encode.c_str()), 0) << encode;
        const RunResult run = replay({"--quad", quad.serialized(), "--portrait", PORTRAIT, clip.string()});
        fs::remove(clip);
        ASSERT_EQ(run.status, 0) << f.pixelFormat << ": " << run.err;
        const std::vector<Line> lines = parseLines(run.lines);
        ASSERT_EQ(lines.size(), 2u) << f.pixelFormat;
        for (const Line& line : lines) {
            EXPECT_TRUE(contains(line.text, "\"jungler\":true")) << f.pixelFormat << ": " << line.text;
            linesOf[f.pixelFormat].push_back(std::regex_replace(line.text, elapsed, ""));
        }
    }
    // The same picture in layouts that differ only in byte order must give the very same analysis.
    EXPECT_EQ(linesOf["nv21"], linesOf["nv12"]);
    EXPECT_EQ(linesOf["rgba"], linesOf["bgra"]);
    EXPECT_EQ(linesOf["bgr0"], linesOf["bgra"]);
}

// A damaged video is analysed as far as it decodes: every frame that decodes gives its line, a Spanish
// warning names the file, and the exit status is 0 when something was analysed, 1 (naming the file) when
// nothing was.
TEST_F(ReplayCommand, DamagedVideoIsAnalysedAsFarAsItDecodes) {
    // 2 s at 30 fps of a real minimap filmed off a monitor, a key frame every 10 frames so that the frames
    // after a damaged spot can decode again.
    FrameQuad quad;
    const cv::Mat frame =
        testing::cameraFrame(testing::loadBgra(realdata(testing::MINIMAP)), {1380, 560}, 420, quad);
    const fs::path still = dir_ / "frame.png";
    ASSERT_TRUE(cv::imwrite(still.string(), frame));
    const auto encode = [&](const fs::path& clip, const std::string& muxerFlags) {
        const std::string command = "ffmpeg -nostdin -v error -y -loop 1 -framerate 30 -i " +
                                    quoted(still.string()) + " -t 2 -c:v libx264 -g 10 -pix_fmt yuv420p " +
                                    muxerFlags + " " + quoted(clip.string());
        return std::system(command.c_str()) == 0;
    };
    const fs::path whole = dir_ / "whole.mp4";
    ASSERT_TRUE(encode(whole, "-movflags +faststart"));
    const std::vector<std::string> options{"--quad", quad.serialized(), "--portrait", PORTRAIT};
    const auto run = [&](const fs::path& clip) {
        std::vector<std::string> args = options;
        args.push_back(clip.string());
        return replay(args);
    };
    const std::regex elapsed(R"("elapsedMs":\d+)");
    const auto analysis = [&](const std::string& line) { return std::regex_replace(line, elapsed, ""); };
    const RunResult reference = run(whole);
    ASSERT_EQ(reference.status, 0) << reference.err;
    ASSERT_EQ(reference.lines.size(), 10u);
    EXPECT_TRUE(reference.err.empty()) << reference.err;

    // Cut at half its length, its index (written first) still there: the first second decodes.
    const fs::path cut = dir_ / "cut.mp4";
    fs::copy_file(whole, cut);
    fs::resize_file(cut, fs::file_size(whole) / 2);
    RunResult result = run(cut);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.err, "aviso") && contains(result.err, cut.string())) << result.err;
    parseLines(result.lines);
    EXPECT_GE(result.lines.size(), 3u);
    ASSERT_LT(result.lines.size(), reference.lines.size());
    // Every whole frame before the cut is analysed exactly as in the whole video.
    for (std::size_t i = 0; i + 1 < result.lines.size(); ++i) {
        EXPECT_EQ(analysis(result.lines[i]), analysis(reference.lines[i]));
    }

    // Bytes overwritten in the middle of the picture data: the frames around them still decode.
    const fs::path corrupt = dir_ / "corrupt.mp4";
    fs::copy_file(whole, corrupt);
    {
        std::fstream file(corrupt, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(fs::file_size(corrupt) / 2));
        std::uint32_t noise = 12345;
        for (int i = 0; i < 4096; ++i) {
            noise = noise * 1664525u + 1013904223u;
            file.put(static_cast<char>(noise >> 24));
        }
    }
    result = run(corrupt);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.err, "aviso") && contains(result.err, corrupt.string())) << result.err;
    const std::vector<Line> lines = parseLines(result.lines);
    EXPECT_GE(lines.size(), 8u);
    EXPECT_EQ(analysis(result.lines.at(0)), analysis(reference.lines[0]));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_GT(lines[i].t, lines[i - 1].t);
    }

    // Cut in half with its index at the end: nothing can be decoded.
    const fs::path headless = dir_ / "headless.mp4";
    ASSERT_TRUE(encode(headless, ""));
    fs::resize_file(headless, fs::file_size(headless) / 2);
    result = run(headless);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(contains(result.err, headless.string())) << result.err;
    EXPECT_TRUE(result.lines.empty());
}

// --quad auto: the minimap is found in the first frame and followed. Frames in which a hand covers the lens
// are not analysed (no quad, no enemies); watching, the camera warns once the minimap has been out of view
// for 3 s and says when it is back. An explicit quad analyses every frame through that quad.
TEST_F(ReplayCommand, AutoQuadFindsTheMinimapAndSaysWhenItIsLost) {
    // One frame a second: the minimap, four covered frames (lost from 1 s to 4 s), the minimap again.
    synth::VirtualCamera camera(8);
    const veldrin::core::RgbImage minimap = synth::renderScene(synth::DemoScript::sceneAt(0));
    const fs::path folder = dir_ / "frames";
    fs::create_directories(folder);
    synth::FilmedFrame filmed;
    for (int i = 0; i < 6; ++i) {
        camera.film(minimap, static_cast<std::uint32_t>(i), filmed);
        if (i >= 1 && i <= 4) {
            filmed.bgra.setTo(cv::Scalar(18, 18, 18, 255));
        }
        ASSERT_TRUE(cv::imwrite((folder / ("frame" + std::to_string(i) + ".png")).string(), filmed.bgra));
    }
    const veldrin::core::RgbImage face = synth::Portrait(synth::DemoScript::JUNGLER_SEED).render(120);
    const fs::path portrait = dir_ / "jungler.png";
    ASSERT_TRUE(
        cv::imwrite(portrait.string(), cv::Mat(120, 120, CV_8UC4, const_cast<std::int32_t*>(face.data()))));

    const RunResult run =
        replay({"--quad", "auto", "--portrait", portrait.string(), "--interval-ms", "1000", folder.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Line> lines = parseLines(run.lines);
    ASSERT_EQ(lines.size(), 6u);
    const std::regex quadField(R"~("quad":"([^"]*)")~");
    // On the minimap within a third of an icon's width (2.5 % of its side), as the pipeline's own tests ask.
    const double tolerancePx = 0.025 * camera.setup().pose.minimapPixels;
    for (std::size_t i : {0u, 5u}) {
        const std::string& line = lines[i].text;
        EXPECT_TRUE(contains(line, "\"framing\":\"FOLLOWING\",")) << line;
        EXPECT_TRUE(contains(line, "\"enemies\":[{")) << line;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, quadField)) << line;
        const std::optional<FrameQuad> quad = FrameQuad::parse(m[1].str());
        ASSERT_TRUE(quad) << line;
        const auto found = quad->corners();
        const auto truth = camera.quad().corners();
        for (std::size_t c = 0; c < found.size(); ++c) {
            EXPECT_LT(std::hypot((found[c].x - truth[c].x) * 1920, (found[c].y - truth[c].y) * 1080),
                      tolerancePx)
                << line;
        }
    }
    const std::string lost = "\"framing\":\"LOST\",\"quad\":null,\"enemies\":[],\"alerts\":[";
    for (std::size_t i : {1u, 2u, 3u}) {
        EXPECT_TRUE(contains(lines[i].text, lost + "]}")) << lines[i].text;
    }
    EXPECT_TRUE(contains(lines[4].text, lost + "{\"level\":\"WARNING\",\"kind\":\"FRAMING\",\"text\":"
                                               "\"No veo el minimapa. Revisa la cámara.\"}]}"))
        << lines[4].text;
    EXPECT_TRUE(contains(lines[5].text,
                         "\"alerts\":[{\"level\":\"INFO\",\"kind\":\"FRAMING\",\"text\":"
                         "\"Minimapa encontrado de nuevo.\"}"))
        << lines[5].text;

    const std::string given = camera.quad().serialized();
    const RunResult fixed =
        replay({"--quad", given, "--portrait", portrait.string(), "--interval-ms", "1000", folder.string()});
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    ASSERT_EQ(parseLines(fixed.lines).size(), 6u);
    for (const std::string& line : fixed.lines) {
        EXPECT_TRUE(contains(line, "\"framing\":\"FOUND\",\"quad\":\"" + given + "\",")) << line;
        EXPECT_FALSE(contains(line, "FRAMING")) << line;
    }
}

}  // namespace
}  // namespace tarvelin::pipeline
