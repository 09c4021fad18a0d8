// Decoding an 800 x 600 picture of each format into a surface, in bytes of
// output per second: .bmp (8 and 24 bits), the 256- and 16-colour formats,
// .pt1 versions 0 and 2; against libpng decoding a PNG of the same pixels
// as the .pt1 version 2 picture, and memcpy of the output's bytes, in the
// same run. The pictures are smooth shapes with grain, like game artwork.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/support/bench_window.h"
#include "bench/support/memcpy_yardstick.h"
#include "core/base/script_vars.h"
#include "graphics/bmp_read.h"
#include "graphics/grph.h"
#include "graphics/palette.h"
#include "graphics/pt1.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "platform/windows/window.h"
#include "tests/support/picture_writers.h"

namespace {

// Each decoding run builds one picture file in memory before its timed loop and then decodes that
// same file over and over, so neither drawing nor encoding the picture is measured. Decoders that
// take a PictureTarget write into a Plain buffer; the 24-bit bitmap goes to a window record
// instead, which SetUpRecord has to make first. Rates count decoded pixel bytes, not file bytes,
// so the formats can be set against each other and against memcpy.
const int W = 800, H = 600;
constexpr int Rec24 = 12;

// Artwork-like pixels: gradients, discs and a little grain.
sb::TestPicture Artwork(int bytesPerPixel, int levels) {
  // The fixed seed makes calls with equal arguments return equal pixels; the comparison of
  // BM_Pt1Predictive with BM_LibpngDecode rests on that.
  std::mt19937 rng(3);
  sb::TestPicture p;
  p.w = W, p.h = H;
  p.px.resize((size_t)W * H * bytesPerPixel);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      for (int k = 0; k < bytesPerPixel; k++) {
        // The waves stay between 28 and 228, and each channel has its own frequency.
        double v = 128 + 100 * std::sin(x * 0.01 * (k + 1)) * std::cos(y * 0.013);
        int dx = x - 400 - 60 * k, dy = y - 300;
        // The disc fades from 220 at its centre to about 108 at its rim, and its centre moves 60
        // pixels right per channel: 400, 460, 520.
        if (dx * dx + dy * dy < 150 * 150) v = 220 - (dx * dx + dy * dy) / 200.0;
        // About one value in eight moves by -2 to +2. The cast comes before the subtraction
        // because an unsigned 0 - 2 would wrap.
        if (rng() % 8 == 0) v += (int)(rng() % 5) - 2;
        // With 256 levels the value stays as it is; with 16, 220 becomes 220 * 16 / 256 = 13.
        int q = (int)v * levels / 256;
        p.px[((size_t)y * W + x) * bytesPerPixel + k] = (uint8_t)std::clamp(q, 0, levels - 1);
      }
  return p;
}

struct Plain {
  std::vector<uint8_t> mem;
  // Points into mem with rows packed without padding, so mem must keep its size, and a copied
  // Plain would still draw into the original.
  PictureTarget t;
  Plain(int bpp) : mem((size_t)W * H * bpp) {
    t.bits = mem.data();
    t.rowBytes = (size_t)W * bpp;
    t.width = W, t.height = H;
  }
};


// One off-screen 24-bit record for DrawDib24.
void SetUpRecord() {
  // The library may call a benchmark function several times while it settles the iteration count;
  // the record is made on the first call alone.
  static bool done = false;
  if (done) return;
  done = true;
  HWND main = OpenBenchWindow(W, H);
  MakeBenchRecord(main, Rec24, 0, W, H, 24);
}

void Output(benchmark::State& state, size_t bytes) { state.SetBytesProcessed((int64_t)state.iterations() * bytes); }

void BM_Memcpy(benchmark::State& state) { MeasureMemcpy(state, (size_t)W * H * 3); }
BENCHMARK(BM_Memcpy);

void BM_Bmp8(benchmark::State& state) {
  sb::Bytes file = sb::WriteBmp(Artwork(1, 256), 8, std::vector<uint32_t>(256, 0x123456));
  Plain out(1);
  for (auto _ : state) benchmark::DoNotOptimize(ReadBmp8(file.data(), file.size(), out.t, nullptr, nullptr, nullptr));
  Output(state, out.mem.size());
}
BENCHMARK(BM_Bmp8);

void BM_Bmp24(benchmark::State& state) {
  SetUpRecord();
  sb::Bytes file = sb::WriteBmp(Artwork(3, 256), 24, {});
  // The bitmap header keeps the pixel offset at byte 10, low byte first. Three bytes reach 16 MB,
  // ample beside 1,440,000 bytes of pixels.
  uint32_t off = file[10] | file[11] << 8 | file[12] << 16;
  int32_t w, h;
  for (auto _ : state)
    DrawDib24("B.BMP", file.data() + 14, file.size() - 14, file.data() + off, file.size() - off, Rec24, -1, 0, 0, 0,
              &w, &h);
  Output(state, (size_t)W * H * 3);
}
BENCHMARK(BM_Bmp24);

void BM_Grph256(benchmark::State& state) {
  sb::Bytes file = sb::WriteGrph256(Artwork(1, 256), {}, {});
  Plain out(1);
  GrphResult r;
  for (auto _ : state)
    DecodeGrph256(file.data(), file.size(), StoreNothing, nullptr, 0, out.t, -2, 0, 0, 0, &r);
  Output(state, out.mem.size());
  state.counters["file_bytes"] = (double)file.size();
}
BENCHMARK(BM_Grph256);

void BM_Grph16(benchmark::State& state) {
  // Pixel values run from 0 to 15, yet the target holds a whole byte for each, so a picture counts
  // as 480,000 bytes.
  sb::Bytes file = sb::WriteGrph16(Artwork(1, 16), {}, std::vector<uint8_t>(48, 3));
  Plain out(1);
  GrphResult r;
  for (auto _ : state) DecodeGrph16(file.data(), file.size(), StoreNothing, nullptr, 0, out.t, -2, 0, 0, 0, &r);
  Output(state, out.mem.size());
  state.counters["file_bytes"] = (double)file.size();
}
BENCHMARK(BM_Grph16);

void BM_Pt1Lzss(benchmark::State& state) {
  sb::Bytes file = sb::WritePt1(Artwork(3, 256), 0, {});
  Plain out(3);
  for (auto _ : state)
    Pt1DecodeLzss(file.data() + Pt1HeaderSize, file.size() - Pt1HeaderSize, out.t, 0, 0, W, H, nullptr, 0, 7);
  Output(state, out.mem.size());
  state.counters["file_bytes"] = (double)file.size();
}
BENCHMARK(BM_Pt1Lzss);

void BM_Pt1Predictive(benchmark::State& state) {
  sb::Bytes file = sb::WritePt1(Artwork(3, 256), 2, {});
  Plain out(3);
  for (auto _ : state)
    Pt1DecodePredictive(file.data() + Pt1HeaderSize, file.size() - Pt1HeaderSize, out.t, 0, 0, W, H, nullptr);
  Output(state, out.mem.size());
  state.counters["file_bytes"] = (double)file.size();
}
BENCHMARK(BM_Pt1Predictive);

// The same pixels as BM_Pt1Predictive, as a PNG (default compression) read by libpng.
void BM_LibpngDecode(benchmark::State& state) {
  sb::TestPicture pic = Artwork(3, 256);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = W, image.height = H;
  image.format = PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  // With no buffer given, this call only reports the size needed; the second one writes the file.
  // A row stride of 0 means tightly packed rows.
  png_image_write_to_memory(&image, nullptr, &size, 0, pic.px.data(), 0, nullptr);
  std::vector<uint8_t> png(size);
  png_image_write_to_memory(&image, png.data(), &size, 0, pic.px.data(), 0, nullptr);
  std::vector<uint8_t> out((size_t)W * H * 3);
  for (auto _ : state) {
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&in, png.data(), size);
    // Set after the header is read, since that call fills in the format itself and would overwrite
    // an earlier choice.
    in.format = PNG_FORMAT_BGR;
    png_image_finish_read(&in, nullptr, out.data(), 0, nullptr);
  }
  Output(state, out.size());
  state.counters["file_bytes"] = (double)size;
}
BENCHMARK(BM_LibpngDecode);

}  // namespace
