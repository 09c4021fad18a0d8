// Movie playback against FFmpeg in the same run: a two-second 640x480
// MPEG-1 movie (with MPEG audio) decoded and presented picture by picture
// into a headless window through the engine's decoder, against the same
// file decoded by libavformat and libavcodec called directly (pictures and
// sound, no conversion, no presenting). Both on one thread; x_realtime is
// seconds of movie per second of work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/host/headless.h"
#include "platform/media/movie_decode.h"
#include "platform/pixels/surface.h"
#include "platform/windows/window.h"
#include "tests/support/movie_writer.h"

namespace {

// 50 pictures at 25 a second make 2.0 seconds. Frames is also the exact picture count that both
// benchmarks must reach.
constexpr int Frames = 50, Fps = 25;
constexpr double Seconds = (double)Frames / Fps;

// Built on the first call and kept, so both benchmarks decode the same bytes. Each fetches it
// before its timed loop, which keeps the encoding out of the figures.
const std::vector<uint8_t>& Movie() {
  static std::vector<uint8_t> bytes = [] {
    MovieSpec spec;
    spec.mpeg = true;
    spec.width = 640;
    spec.height = 480;
    spec.fps = Fps;
    spec.frames = Frames;
    spec.pattern = true;
    return MovieBytes(spec);
  }();
  return bytes;
}

// A read position over bytes it does not own; the vector must outlive the decoding.
struct MemoryReader {
  const std::vector<uint8_t>* data;
  size_t pos;
};

// Read callback for libavformat. It returns fewer bytes than asked near the end, and AVERROR_EOF
// rather than 0 once nothing is left.
int Read(void* opaque, uint8_t* buf, int size) {
  MemoryReader* r = (MemoryReader*)opaque;
  size_t n = std::min((size_t)size, r->data->size() - r->pos);
  if (n == 0) return AVERROR_EOF;
  memcpy(buf, r->data->data() + r->pos, n);
  r->pos += n;
  return (int)n;
}

// Every picture and sound frame of the file, by the library alone.
int DecodeWithFfmpeg(const std::vector<uint8_t>& bytes) {
  MemoryReader reader{&bytes, 0};
  // Must come from av_malloc, because libavformat may free or replace the buffer while it reads.
  uint8_t* buffer = (uint8_t*)av_malloc(32768);
  AVIOContext* io = avio_alloc_context(buffer, 32768, 0, &reader, Read, nullptr, nullptr);
  AVFormatContext* fmt = avformat_alloc_context();
  fmt->pb = io;
  int pictures = 0;
  if (avformat_open_input(&fmt, nullptr, nullptr, nullptr) == 0 && avformat_find_stream_info(fmt, nullptr) >= 0) {
    AVCodecContext* dec[8] = {};
    for (unsigned i = 0; i < fmt->nb_streams && i < 8; i++) {
      const AVCodec* c = avcodec_find_decoder(fmt->streams[i]->codecpar->codec_id);
      // A stream without a decoder keeps its null entry, and its packets are skipped below.
      if (!c) continue;
      dec[i] = avcodec_alloc_context3(c);
      // One thread, so that the comparison with the engine's decoder is per core.
      dec[i]->thread_count = 1;
      avcodec_parameters_to_context(dec[i], fmt->streams[i]->codecpar);
      avcodec_open2(dec[i], c, nullptr);
    }
    AVPacket* p = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    // One packet can yield no frame or several, so this takes frames until the decoder has none
    // ready. Sound frames are decoded but not counted.
    auto drain = [&](AVCodecContext* c) {
      while (avcodec_receive_frame(c, f) >= 0) {
        if (c->codec_type == AVMEDIA_TYPE_VIDEO) pictures++;
        av_frame_unref(f);
      }
    };
    while (av_read_frame(fmt, p) >= 0) {
      AVCodecContext* c = p->stream_index < 8 ? dec[p->stream_index] : nullptr;
      if (c && avcodec_send_packet(c, p) >= 0) drain(c);
      av_packet_unref(p);
    }
    for (AVCodecContext* c : dec)
      if (c) {
        // A null packet tells the decoder that the input has ended, which releases the pictures it
        // still holds back for reordering. Without it the count could fall short of 50.
        avcodec_send_packet(c, nullptr);
        drain(c);
      }
    for (AVCodecContext*& c : dec) avcodec_free_context(&c);
    av_packet_free(&p);
    av_frame_free(&f);
  }
  avformat_close_input(&fmt);
  // Closing the input does not free a caller's own AVIOContext. The buffer is freed through io,
  // since the pointer allocated above may no longer be the current one.
  av_freep(&io->buffer);
  avio_context_free(&io);
  return pictures;
}

void BM_FfmpegDecode(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Movie();
  int pictures = 0;
  for (auto _ : state) pictures = DecodeWithFfmpeg(bytes);
  if (pictures != Frames) state.SkipWithError("the movie did not decode");
  state.counters["x_realtime"] = benchmark::Counter(Seconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegDecode)->Unit(benchmark::kMillisecond);

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Opening and closing the decoder are inside the timed loop, as they are in the FFmpeg benchmark.
// The window and the bitmap are made once, outside it.
void BM_MovieDecodePresent(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Movie();
  HeadlessReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = Plain;
  wc.lpszClassName = "MOVIEBENCH";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(0, "MOVIEBENCH", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
  BYTE* bits = nullptr;
  HBITMAP dib = CreateDIBSection(640, 480, 24, &bits);
  DIBINFO info;
  GetDIBInfo(dib, &info);
  int shown = 0;
  for (auto _ : state) {
    MovieDecoder* d = MovieDecoderOpenMemory(bytes.data(), bytes.size());
    if (!d) {
      state.SkipWithError("the movie did not open");
      break;
    }
    // Counted afresh each time, so the check after the loop judges the last iteration.
    shown = 0;
    int16_t sound[4096];
    // Steps the movie's own clock by 40 ms a picture, without waiting for real time, so the 50
    // pictures fall at 0, 40 and so on up to 1960.
    for (int64_t ms = 0; !MovieDecoderEnded(d, ms); ms += 1000 / Fps) {
      if (MovieDecoderPictureAt(d, ms, bits, info.stride)) {
        BitBlt(w, 0, 0, 640, 480, dib, 0, 0, SRCCOPY);
        shown++;
      }
      // Takes out and drops all the sound decoded so far, in blocks of up to 2048 frames; the
      // array has room for two channels.
      while (MovieDecoderTakeSound(d, sound, 2048) > 0) {
      }
    }
    MovieDecoderClose(d);
    ClearPresented();
  }
  if (shown != Frames) state.SkipWithError("not every picture was shown");
  state.counters["x_realtime"] = benchmark::Counter(Seconds * state.iterations(), benchmark::Counter::kIsRate);
  DeleteDIBSection(dib);
}
BENCHMARK(BM_MovieDecodePresent)->Unit(benchmark::kMillisecond);

}  // namespace
