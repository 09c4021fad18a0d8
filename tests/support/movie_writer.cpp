// Test movies through libavformat and libavcodec (see movie_writer.h).
#include "tests/support/movie_writer.h"

#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

// The stream belongs to the format context and goes with it; the codec and frame are the track's
// own and FreeTrack releases them.
struct Track {
  AVStream* stream = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
};

// Both calls accept null members, so WriteMovie can free a track that was opened partly or not at
// all.
void FreeTrack(Track& t) {
  avcodec_free_context(&t.codec);
  av_frame_free(&t.frame);
}

// Sends one frame, or null to flush the encoder, and writes whatever packets come out. There may
// be none, since an encoder can hold pictures back.
bool Drain(AVFormatContext* oc, Track& t, AVFrame* frame) {
  if (avcodec_send_frame(t.codec, frame) < 0) return false;
  AVPacket* p = av_packet_alloc();
  bool ok = true;
  // A negative result ends the loop without being a failure: it is how the encoder asks for more
  // input or reports its end.
  while (ok && avcodec_receive_packet(t.codec, p) >= 0) {
    // The codec counts in its own units, while the muxer may have picked another time base when
    // the header was written. In units of 1/90000 s, picture 1 at 25 fps becomes 3600.
    av_packet_rescale_ts(p, t.codec->time_base, t.stream->time_base);
    p->stream_index = t.stream->index;
    // This call takes over the packet's data and leaves the packet blank, so it can be filled
    // again.
    ok = av_interleaved_write_frame(oc, p) >= 0;
  }
  av_packet_free(&p);
  return ok;
}

uint8_t Clamp(double v) { return (uint8_t)std::lround(std::fmin(255.0, std::fmax(0.0, v))); }

void PaintPicture(AVFrame* f, const MovieSpec& spec, int index) {
  // The encoder may still hold a reference to the previous picture's buffer; this gives the frame
  // its own before painting.
  av_frame_make_writable(f);
  if (spec.pattern) {
    for (int y = 0; y < f->height; y++)
      for (int x = 0; x < f->width; x++) {
        // The hash adds 0 to 15 of noise to a diagonal ramp that shifts with the index; the sum
        // wraps at 256.
        uint32_t h = (uint32_t)(x * 73856093u ^ y * 19349663u ^ (uint32_t)index * 83492791u);
        f->data[0][y * f->linesize[0] + x] = (uint8_t)((x + y + index * 4) * 2 + (h >> 28));
      }
    for (int y = 0; y < f->height / 2; y++)
      for (int x = 0; x < f->width / 2; x++) {
        // The mask gives 0 to 63 even for a negative difference, so both chroma planes stay within
        // 96 to 159.
        f->data[1][y * f->linesize[1] + x] = (uint8_t)(128 + ((x + index) & 63) - 32);
        f->data[2][y * f->linesize[2] + x] = (uint8_t)(128 + ((y - index) & 63) - 32);
      }
    return;
  }
  size_t n = spec.colours.size();
  // With 2 colours and 25 frames, picture 12 gives 24 / 25 = 0 and picture 13 gives 26 / 25 = 1.
  uint32_t rgb = spec.colours[std::min(n - 1, (size_t)index * n / (size_t)spec.frames)];
  double r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
  // The studio range of BT.601, which the decoder's conversion undoes.
  uint8_t Y = Clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b);
  // Pure red, 0xFF0000, comes out as Y 82, U 90, V 240.
  uint8_t U = Clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b);
  uint8_t V = Clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b);
  // Rows are linesize bytes apart, which can be more than the width, so each row is filled
  // separately.
  for (int y = 0; y < f->height; y++) memset(f->data[0] + y * f->linesize[0], Y, f->width);
  for (int y = 0; y < f->height / 2; y++) {
    memset(f->data[1] + y * f->linesize[1], U, f->width / 2);
    memset(f->data[2] + y * f->linesize[2], V, f->width / 2);
  }
}

bool OpenVideo(AVFormatContext* oc, const MovieSpec& spec, Track& t) {
  const AVCodec* codec = avcodec_find_encoder(spec.mpeg ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG4);
  if (!codec) return false;
  t.stream = avformat_new_stream(oc, nullptr);
  t.codec = avcodec_alloc_context3(codec);
  if (!t.stream || !t.codec) return false;
  t.codec->width = spec.width;
  t.codec->height = spec.height;
  t.codec->time_base = AVRational{1, spec.fps};
  t.codec->framerate = AVRational{spec.fps, 1};
  t.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  t.codec->gop_size = 12;
  t.codec->thread_count = 1;
  t.codec->flags |= AV_CODEC_FLAG_QSCALE;
  // With the QSCALE flag this fixes the quantiser instead of aiming at a bit rate; the pattern
  // gets a coarser one than the flat colours.
  t.codec->global_quality = FF_QP2LAMBDA * (spec.pattern ? 4 : 2);
  // Must be set before the codec is opened, because opening then puts the codec headers in the
  // extradata that such containers store once.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) t.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(t.codec, codec, nullptr) < 0) return false;
  // Copied after opening, when the extradata is there to copy.
  avcodec_parameters_from_context(t.stream->codecpar, t.codec);
  t.stream->time_base = t.codec->time_base;
  t.frame = av_frame_alloc();
  t.frame->format = AV_PIX_FMT_YUV420P;
  t.frame->width = spec.width;
  t.frame->height = spec.height;
  return av_frame_get_buffer(t.frame, 0) >= 0;
}

bool OpenAudio(AVFormatContext* oc, const MovieSpec& spec, Track& t) {
  const AVCodec* codec = avcodec_find_encoder(spec.mpeg ? AV_CODEC_ID_MP2 : AV_CODEC_ID_PCM_S16LE);
  if (!codec) return false;
  t.stream = avformat_new_stream(oc, nullptr);
  t.codec = avcodec_alloc_context3(codec);
  if (!t.stream || !t.codec) return false;
  t.codec->sample_fmt = AV_SAMPLE_FMT_S16;
  t.codec->sample_rate = 44100;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&t.codec->ch_layout, &stereo);
  // Matters for MP2; the rate of PCM follows from its sample format.
  t.codec->bit_rate = 128000;
  t.codec->time_base = AVRational{1, 44100};
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) t.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(t.codec, codec, nullptr) < 0) return false;
  avcodec_parameters_from_context(t.stream->codecpar, t.codec);
  t.stream->time_base = t.codec->time_base;
  t.frame = av_frame_alloc();
  t.frame->format = AV_SAMPLE_FMT_S16;
  t.frame->sample_rate = 44100;
  av_channel_layout_copy(&t.frame->ch_layout, &stereo);
  // MP2 takes a fixed number of samples a frame, while PCM reports 0 and gets 1024.
  t.frame->nb_samples = t.codec->frame_size > 0 ? t.codec->frame_size : 1024;
  return av_frame_get_buffer(t.frame, 0) >= 0;
}

}  // namespace

bool WriteMovie(const std::string& hostPath, const MovieSpec& spec) {
  // The colour list must not be empty even when the pattern is painted instead.
  if (spec.frames < 1 || spec.colours.empty()) return false;
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, spec.mpeg ? "mpeg" : "avi", hostPath.c_str()) < 0) return false;
  Track video, audio;
  // The order matters: the header describes the streams, so both must be open before it is
  // written, and the first failure skips the rest.
  bool ok = OpenVideo(oc, spec, video) && (!spec.sound || OpenAudio(oc, spec, audio)) &&
            avio_open(&oc->pb, hostPath.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0;
  int64_t samples = 0;
  for (int i = 0; ok && i < spec.frames; i++) {
    PaintPicture(video.frame, spec, i);
    video.frame->pts = i;
    ok = Drain(oc, video, video.frame);
    // Sound up to the end of this picture.
    int64_t until = (int64_t)(i + 1) * 44100 / spec.fps;
    // Keeps the sound level with the pictures. At 25 fps a picture lasts 1764 samples, so with
    // frames of 1024 two are written after the first picture, reaching 2048. The sound can overrun
    // the last picture by less than one frame.
    while (ok && spec.sound && samples < until) {
      av_frame_make_writable(audio.frame);
      int16_t* s = (int16_t*)audio.frame->data[0];
      for (int k = 0; k < audio.frame->nb_samples; k++) {
        // The phase comes from the sample's place in the whole movie, so the tone runs on unbroken
        // from frame to frame.
        int16_t v = (int16_t)(8000 * std::sin(2 * M_PI * 440 * (double)(samples + k) / 44100));
        s[2 * k] = s[2 * k + 1] = v;
      }
      audio.frame->pts = samples;
      samples += audio.frame->nb_samples;
      ok = Drain(oc, audio, audio.frame);
    }
  }
  // Null frames bring out the packets the encoders still hold; this has to come before the
  // trailer.
  if (ok) ok = Drain(oc, video, nullptr) && (!spec.sound || Drain(oc, audio, nullptr));
  if (ok) ok = av_write_trailer(oc) >= 0;
  FreeTrack(video);
  FreeTrack(audio);
  // pb is still null when an earlier step failed before the file was opened.
  if (oc->pb) avio_closep(&oc->pb);
  avformat_free_context(oc);
  return ok;
}

std::vector<uint8_t> MovieBytes(const MovieSpec& spec) {
  TempFolder folder("tarvi-movie");
  if (folder.path.empty()) return {};
  std::string path = folder.str() + (spec.mpeg ? "/movie.mpg" : "/movie.avi");
  std::vector<uint8_t> bytes;
  // A failed encode returns no bytes, just as a missing folder does.
  if (WriteMovie(path, spec)) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

bool ColourNear(uint32_t a, uint32_t b, int tolerance) {
  // Covers blue, green and red; the top byte is ignored, and a difference equal to the tolerance
  // passes.
  for (int shift = 0; shift <= 16; shift += 8) {
    int d = (int)(a >> shift & 255) - (int)(b >> shift & 255);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}
