#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvelin/pipeline/planes/FramePlanes.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace tarvelin::replay {

// A video file that cannot be opened or decoded; the message names the file.
class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Damage met while decoding that did not stop it: a cut or corrupt file still gives every frame that decodes.
struct VideoDamage {
    std::int64_t damagedParts = 0;     // packets cut short or corrupt in the file, or refused by the decoder
    std::int64_t concealedFrames = 0;  // frames the decoder patched over errors in (handed on as decoded)
    std::int64_t reportedErrors = 0;   // errors FFmpeg reported while reading (it conceals some silently)
    bool endUnreadable = false;        // reading stopped on an error, not at the end of the file

    bool any() const {
        return damagedParts > 0 || concealedFrames > 0 || reportedErrors > 0 || endUnreadable;
    }
};

// Decodes every frame of a file's best video stream, in presentation order, as fast as it can (never paced
// to real time). Each frame's media time is its presentation timestamp in milliseconds from the stream's
// start. planes() hands the decoder's own planes on when they are in a layout the frame pipeline reads, as
// a camera's would be; only other formats are converted (to YUV420P), and only frames asked for. Every
// conversion is swscale's bit-exact one, so replaying the same file gives the same bytes on any machine.
class VideoReader {
public:
    explicit VideoReader(const std::string& path);  // throws VideoError
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // Moves to the next decoded frame; false at the end of the stream (or where an unreadable part of the
    // file ends it). Damaged data is passed over and counted in damage(); throws VideoError only when the
    // decoder itself fails (no memory, an unsupported stream).
    bool next();

    // Frames decoded so far, and the damage met on the way. FFmpeg's own messages are counted here rather
    // than printed; the count is process-wide, so it is meaningful with one reader at a time (the tool's).
    std::int64_t framesDecoded() const { return framesDecoded_; }
    VideoDamage damage() const;

    std::int64_t timeMs() const { return timeMs_; }
    std::int32_t width() const;
    std::int32_t height() const;

    // The current frame as width·height BGRA pixels (4 bytes each, rows back to back), in a buffer reused
    // from frame to frame; honours the stream's declared YUV matrix and range.
    std::span<const std::uint8_t> bgra();

    // The current frame for FramePipeline::processPlanes, valid until the next call to next(). Decoded
    // pictures in YUV420P, NV12, NV21, YUYV422, UYVY422, BGRA, RGBA or BGR0 with limited-range YUV are viewed
    // where the decoder left them (their YUV read as BT.601, as the platform's camera and player frames are);
    // anything else (full-range "JPEG" YUV, other subsamplings, RGB24, 10-bit, …) is converted to YUV420P
    // BT.601 limited range in a buffer reused from frame to frame.
    pipeline::FramePlanes planes();

private:
    std::int64_t frameTimeMs();
    void release();

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwsContext* planarScaler_ = nullptr;
    int stream_ = -1;
    bool draining_ = false;
    bool haveTime_ = false;
    std::int64_t timeMs_ = 0;
    std::int64_t frameStepMs_ = 0;  // from the stream's frame rate, for frames without a timestamp
    std::int64_t framesDecoded_ = 0;
    std::int64_t errorsBefore_ = 0;  // FFmpeg errors reported before this reader opened its file
    VideoDamage damage_;
    std::vector<std::uint8_t> bgra_;
    std::vector<std::uint8_t> yuv_;  // frames converted to YUV420P: Y, U, V back to back
};

}  // namespace tarvelin::replay
