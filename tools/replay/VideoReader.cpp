/*
 * Decodes the best video stream of a file with FFmpeg, one frame per next() call, and hands each
 * frame out as BGRA bytes or as pipeline planes. The constructor opens the demuxer and decoder; if
 * any step fails it frees what it had allocated and throws VideoError. next() feeds packets until
 * a frame comes out, drains the decoder at the end of the file and tallies damage along the way;
 * frameTimeMs gives each frame a time in milliseconds from the stream start. width, height, bgra
 * and planes read the frame the last successful next() returned. Their spans point into buffers
 * the reader owns, or into that frame, so they hold only until the next call. A process-wide log
 * callback counts FFmpeg errors, so damage() can report those logged since this reader was built.
 */
#include "VideoReader.h"

#include <atomic>
#include <cstdarg>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace tarvelin::replay {

namespace {

// FFmpeg's messages at error level or worse since start-up. Counted instead of printed: decoders conceal many
// errors in damaged data without marking the frame, and their English lines would only repeat the tool's
// own Spanish warning.
std::atomic<std::int64_t> reportedErrors{0};

// Replaces FFmpeg's default logger, so nothing is printed. Lower levels are more severe, so error,
// fatal and panic messages are all counted. The count is a single tally, so relaxed ordering is
// enough.
void countErrors(void*, int level, const char*, std::va_list) {
    if (level <= AV_LOG_ERROR) {
        reportedErrors.fetch_add(1, std::memory_order_relaxed);
    }
}

// The buffer is zeroed first, so the result is always a terminated string.
std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Formats FFmpeg has no name for are shown as "?".
std::string formatName(AVPixelFormat format) {
    const char* name = av_get_pix_fmt_name(format);
    return name != nullptr ? name : "?";
}

// The pipeline's layout for a decoder's pixel format, when it has one.
std::optional<pipeline::PixelLayout> layoutOf(AVPixelFormat format) {
    switch (format) {
        case AV_PIX_FMT_YUV420P:
            return pipeline::PixelLayout::YUV420P;
        case AV_PIX_FMT_NV12:
            return pipeline::PixelLayout::NV12;
        case AV_PIX_FMT_NV21:
            return pipeline::PixelLayout::NV21;
        case AV_PIX_FMT_YUYV422:
            return pipeline::PixelLayout::YUYV;
        case AV_PIX_FMT_UYVY422:
            return pipeline::PixelLayout::UYVY;
        case AV_PIX_FMT_BGRA:
            return pipeline::PixelLayout::BGRA;
        case AV_PIX_FMT_RGBA:
            return pipeline::PixelLayout::RGBA;
        case AV_PIX_FMT_BGR0:
            return pipeline::PixelLayout::BGRX;
        default:
            return std::nullopt;
    }
}

// Rows of each plane of a layout for a picture `height` rows tall.
int planeRows(pipeline::PixelLayout layout, std::size_t plane, int height) {
    // Only 4:2:0 chroma planes have half the rows, rounded up: 1081 luma rows give 541. Packed
    // 4:2:2 (YUYV, UYVY) is a single full-height plane.
    const bool halfHeightChroma = layout == pipeline::PixelLayout::YUV420P ||
                                  layout == pipeline::PixelLayout::NV12 ||
                                  layout == pipeline::PixelLayout::NV21;
    return plane > 0 && halfHeightChroma ? (height + 1) / 2 : height;
}

// YUV420P has separate Y, U and V planes. NV12 and NV21 have a luma plane plus one interleaved
// chroma plane. The packed layouts have one plane.
int planeCount(pipeline::PixelLayout layout) {
    switch (layout) {
        case pipeline::PixelLayout::YUV420P:
            return 3;
        case pipeline::PixelLayout::NV12:
        case pipeline::PixelLayout::NV21:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

VideoReader::VideoReader(const std::string& path) : path_(path) {
    // The callback is set for the whole process. The current count becomes this reader's baseline
    // for damage().
    av_log_set_callback(countErrors);
    errorsBefore_ = reportedErrors.load(std::memory_order_relaxed);
    // A throwing constructor does not run the destructor, so fail frees the partly opened state
    // itself before throwing.
    const auto fail = [this](const std::string& why) {
        release();
        throw VideoError("No se pudo abrir el video " + path_ + ": " + why);
    };
    if (int code = avformat_open_input(&format_, path.c_str(), nullptr, nullptr); code < 0) {
        fail(errorText(code));
    }
    if (int code = avformat_find_stream_info(format_, nullptr); code < 0) {
        fail(errorText(code));
    }
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || decoder == nullptr) {
        fail("no tiene pista de video");
    }
    const AVStream* stream = format_->streams[stream_];
    codec_ = avcodec_alloc_context3(decoder);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (codec_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
        fail("sin memoria");
    }
    if (int code = avcodec_parameters_to_context(codec_, stream->codecpar); code < 0) {
        fail(errorText(code));
    }
    // Tells the decoder which time base the packet timestamps use.
    codec_->pkt_timebase = stream->time_base;
    codec_->thread_count = 0;  // as many as the machine has; FFmpeg's threaded decoding is bit-exact
    if (int code = avcodec_open2(codec_, decoder, nullptr); code < 0) {
        fail(errorText(code));
    }
    // Example: an average rate of 30/1 makes one frame 1/30 s, which rescales to 33 ms. A stream
    // without a usable average rate keeps the member's initial value.
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
        frameStepMs_ = av_rescale_q(1, av_inv_q(stream->avg_frame_rate), AVRational{1, 1000});
    }
}

VideoReader::~VideoReader() {
    release();
}

void VideoReader::release() {
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    sws_freeContext(planarScaler_);
    planarScaler_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

// Copies the stored counts and adds the FFmpeg errors logged since construction.
VideoDamage VideoReader::damage() const {
    VideoDamage damage = damage_;
    damage.reportedErrors = reportedErrors.load(std::memory_order_relaxed) - errorsBefore_;
    return damage;
}

// Width and height come from the decoded frame, so they mean something only after next() has
// returned true.
std::int32_t VideoReader::width() const {
    return frame_->width;
}
std::int32_t VideoReader::height() const {
    return frame_->height;
}

bool VideoReader::next() {
    for (;;) {
        // Tries to take a frame out first, and reads more input only when the decoder asks for it
        // with EAGAIN.
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received == 0) {
            // A frame the decoder flags as having errors, or marks corrupt, is counted as
            // concealed but still returned for analysis.
            if (frame_->decode_error_flags != 0 || (frame_->flags & AV_FRAME_FLAG_CORRUPT) != 0) {
                ++damage_.concealedFrames;
            }
            ++framesDecoded_;
            timeMs_ = frameTimeMs();
            return true;
        }
        // EOF comes only once the decoder has been flushed and has given out every frame it held.
        if (received == AVERROR_EOF) {
            return false;
        }
        if (received == AVERROR_INVALIDDATA) {
            // A frame of damaged data (threaded decoders report it here rather than when it was sent):
            // passed over, the next one may decode again.
            ++damage_.damagedParts;
            continue;
        }
        // Any error other than EAGAIN and invalid data stops decoding with a VideoError.
        if (received != AVERROR(EAGAIN)) {
            throw VideoError("Error al decodificar el video " + path_ + ": " + errorText(received));
        }
        // Once the flush has been sent no input remains, so a further EAGAIN ends the video.
        if (draining_) {
            return false;
        }
        const int read = av_read_frame(format_, packet_);
        if (read < 0) {
            // End of file, or an unreadable part that ends it (a file cut short): drain the frames the
            // decoder still holds.
            damage_.endUnreadable = read != AVERROR_EOF;
            draining_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        // Packets of other streams, such as audio, are not sent, but they are still released
        // below.
        if (packet_->stream_index == stream_) {
            const int sent = avcodec_send_packet(codec_, packet_);
            // A damaged packet is counted once, whether the container flagged it or the decoder
            // refused it.
            if ((packet_->flags & AV_PKT_FLAG_CORRUPT) != 0 || sent == AVERROR_INVALIDDATA) {
                ++damage_.damagedParts;
            }
            // EAGAIN and invalid data are not fatal. Any other send error releases the packet and
            // throws.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(packet_);
                throw VideoError("Error al decodificar el video " + path_ + ": " + errorText(sent));
            }
        }
        // Releases the packet's data so packet_ can be reused by the next read.
        av_packet_unref(packet_);
    }
}

// Prefers FFmpeg's best-effort timestamp, then pts. The stream's start time is subtracted so the
// first frame lands near 0. Example: time base 1/90000 and 180000 ticks after the start give 2000
// ms.
std::int64_t VideoReader::frameTimeMs() {
    std::int64_t timestamp = frame_->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) {
        timestamp = frame_->pts;
    }
    if (timestamp == AV_NOPTS_VALUE) {
        // No timestamp at all: one frame period after the previous frame.
        const std::int64_t t = haveTime_ ? timeMs_ + frameStepMs_ : 0;
        haveTime_ = true;
        return t;
    }
    const AVStream* stream = format_->streams[stream_];
    if (stream->start_time != AV_NOPTS_VALUE) {
        timestamp -= stream->start_time;
    }
    haveTime_ = true;
    return av_rescale_q(timestamp, stream->time_base, AVRational{1, 1000});
}

std::span<const std::uint8_t> VideoReader::bgra() {
    const int w = frame_->width;
    const int h = frame_->height;
    const auto format = static_cast<AVPixelFormat>(frame_->format);
    // Bit-exact, accurately rounded conversion: the same file gives the same bytes on every machine.
    scaler_ = sws_getCachedContext(scaler_, w, h, format, w, h, AV_PIX_FMT_BGRA,
                                   SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
        throw VideoError("No se pudo convertir el video " + path_ + " a BGRA (formato " + formatName(format) +
                         ")");
    }
    // The stream's own YUV matrix and range when it declares them (BT.601 limited range otherwise).
    const bool fullRange = frame_->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P ||
                           format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
    // An unspecified matrix falls back to swscale's default coefficients.
    const int colorspace = frame_->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame_->colorspace;
    const int* coefficients = sws_getCoefficients(colorspace);
    int* inverseTable = nullptr;
    int* table = nullptr;
    int srcRange = 0;
    int dstRange = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    // Only the source matrix and range are replaced. The destination table, destination range and
    // picture adjustments stay as the scaler reports them, and nothing changes if it cannot report
    // them.
    if (sws_getColorspaceDetails(scaler_, &inverseTable, &srcRange, &table, &dstRange, &brightness, &contrast,
                                 &saturation) >= 0) {
        sws_setColorspaceDetails(scaler_, coefficients, fullRange ? 1 : 0, table, dstRange, brightness,
                                 contrast, saturation);
    }
    // BGRA is packed tightly, four bytes per pixel with no row padding, so the stride is w×4.
    bgra_.resize(static_cast<std::size_t>(w) * h * 4);
    std::uint8_t* planes[4] = {bgra_.data(), nullptr, nullptr, nullptr};
    int strides[4] = {w * 4, 0, 0, 0};
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, planes, strides);
    return bgra_;
}

pipeline::FramePlanes VideoReader::planes() {
    const int w = frame_->width;
    const int h = frame_->height;
    const auto format = static_cast<AVPixelFormat>(frame_->format);
    pipeline::FramePlanes planes;
    planes.width = w;
    planes.height = h;
    const std::optional<pipeline::PixelLayout> layout = layoutOf(format);
    const bool fullRange = frame_->color_range == AVCOL_RANGE_JPEG;
    // Full-range YUV is not passed through: it goes to the conversion below, which outputs limited
    // range.
    bool native = layout.has_value() && !(fullRange && pipeline::isYuv(*layout));
    for (int i = 0; native && i < planeCount(layout.value_or(pipeline::PixelLayout::BGRA)); ++i) {
        native = frame_->data[i] != nullptr && frame_->linesize[i] > 0;  // bottom-up pictures are converted
    }
    if (native) {
        planes.layout = *layout;
        for (int i = 0; i < planeCount(*layout); ++i) {
            const auto index = static_cast<std::size_t>(i);
            // Each plane's size is its stride times its rows, including any padding at the end of
            // each row.
            const std::size_t bytes =
                static_cast<std::size_t>(frame_->linesize[i]) * planeRows(*layout, index, h);
            planes.planes[index] = {frame_->data[i], bytes};
            planes.strides[index] = frame_->linesize[i];
        }
        return planes;
    }

    // Any other format: to YUV420P, BT.601 limited range, from the stream's own matrix and range.
    planarScaler_ =
        sws_getCachedContext(planarScaler_, w, h, format, w, h, AV_PIX_FMT_YUV420P,
                             SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (planarScaler_ == nullptr) {
        throw VideoError("No se pudo convertir el video " + path_ + " a YUV420P (formato " +
                         formatName(format) + ")");
    }
    // Beyond the frame's own flag, the YUVJ formats also count as full range for the source side.
    const bool fromFullRange = fullRange || format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P ||
                               format == AV_PIX_FMT_YUVJ444P;
    const int colorspace = frame_->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame_->colorspace;
    int* inverseTable = nullptr;
    int* table = nullptr;
    int srcRange = 0;
    int dstRange = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    if (sws_getColorspaceDetails(planarScaler_, &inverseTable, &srcRange, &table, &dstRange, &brightness,
                                 &contrast, &saturation) >= 0) {
        // The source is read with the stream's matrix and range. The output is fixed to BT.601
        // coefficients and limited range (0).
        sws_setColorspaceDetails(planarScaler_, sws_getCoefficients(colorspace), fromFullRange ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_ITU601), 0, brightness, contrast, saturation);
    }
    // Chroma planes are half size, rounded up: a 1921×1081 frame gives 961×541 chroma planes.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    const std::size_t lumaBytes = static_cast<std::size_t>(w) * h;
    const std::size_t chromaBytes = static_cast<std::size_t>(cw) * ch;
    // One buffer holds Y, U and V back to back with tight strides, reused and resized on each
    // call.
    yuv_.resize(lumaBytes + 2 * chromaBytes);
    std::uint8_t* data[4] = {yuv_.data(), yuv_.data() + lumaBytes, yuv_.data() + lumaBytes + chromaBytes,
                             nullptr};
    int strides[4] = {w, cw, cw, 0};
    sws_scale(planarScaler_, frame_->data, frame_->linesize, 0, h, data, strides);
    planes.layout = pipeline::PixelLayout::YUV420P;
    planes.planes = {std::span<const std::uint8_t>(data[0], lumaBytes),
                     std::span<const std::uint8_t>(data[1], chromaBytes),
                     std::span<const std::uint8_t>(data[2], chromaBytes)};
    planes.strides = {w, cw, cw};
    return planes;
}

}  // namespace tarvelin::replay
