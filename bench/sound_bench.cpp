// The sound hot paths against yardsticks in the same run: the mixer (four
// channels, a stream and the fallback voice for one second of output)
// against memcpy of the same output bytes; packed ADPCM decoding and both
// resamplers in bytes of output; Ogg decoding through the engine's binding
// against libvorbisfile called directly on the same file.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/support/memcpy_yardstick.h"
#include "platform/audio/mixer.h"
#include "sound/adpcm.h"
#include "sound/ogg_dll.h"
#include "sound/resample.h"
#include "tests/support/ogg_writer.h"

namespace {

// Times the mixer, the ADPCM decoder, the resamplers and Ogg decoding on input made in memory
// before the timed loops. Sine gives interleaved 16-bit samples of a 440 Hz tone, the same in each
// channel; Buffer loads it into sound buffers for the mixer, and OggFile encodes it once for both
// Ogg runs. The ADPCM and resampling runs use plain byte patterns instead. Rates count output
// bytes, so they compare with the memcpy run.
std::vector<int16_t> Sine(size_t frames, int channels, long rate) {
  std::vector<int16_t> s;
  for (size_t i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) s.push_back((int16_t)(9000 * std::sin(2 * 3.14159 * 440 * i / rate)));
  return s;
}

// Sizes are in bytes over all channels: 44,100 stereo frames are 88,200 samples, or 176,400 bytes.
// Only as much as the lock granted is copied.
SoundBuffer Buffer(WORD channels, DWORD rate, DWORD frames) {
  std::vector<int16_t> s = Sine(frames, channels, rate);
  SoundBuffer b = SoundBufferCreate(PcmFormat(channels, rate, 16), (DWORD)s.size() * 2);
  void* p;
  DWORD got;
  SoundBufferLock(b, 0, (DWORD)s.size() * 2, &p, &got);
  std::memcpy(p, s.data(), got);
  SoundBufferUnlock(b);
  return b;
}

void BM_MixOneSecond(benchmark::State& state) {
  AudioReset();
  // Four channels (one at 22050 Hz, one panned and quieter), a long stream
  // buffer and the voice.
  SoundBuffer b[5] = {Buffer(2, 44100, 44100), Buffer(1, 22050, 22050), Buffer(2, 44100, 30000),
                      Buffer(1, 32000, 32000), Buffer(2, 44100, 441000)};
  SoundBufferSetPan(b[2], -3000);
  SoundBufferSetVolume(b[2], -1200);
  // Looping keeps the sounds going through the whole run; the buffer of 30,000 frames would
  // otherwise end after 0.68 s.
  for (SoundBuffer x : b) SoundBufferPlay(x, DSBPLAY_LOOPING);
  std::vector<int16_t> riff(44 / 2 + 44100);
  std::vector<BYTE> img(44 + 88200);
  // The length is given because the header contains zero bytes. It describes 16-bit mono PCM at
  // 44,100 Hz (0xAC44, low byte first) and stops just before the data size, which is filled in at
  // byte 40.
  std::memcpy(img.data(), "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data", 40);
  DWORD data = 88200;
  std::memcpy(&img[40], &data, 4);
  // An asynchronous sound played from memory needs img to stay in place while it loops. The
  // samples after the header are zeros, so the voice is silent.
  sndPlaySound(img.data(), (DWORD)img.size(), SND_ASYNC | SND_MEMORY | SND_LOOP);
  std::vector<int16_t> out(2 * 441);
  for (auto _ : state) {
    // 100 slices of 441 frames, 10 ms each, make the 44,100 frames of one second.
    for (int i = 0; i < 100; i++) AudioRender(out.data(), 441);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * 44100 * 4);
  // One iteration is one second of sound, so iterations per second say how many times faster than
  // real time the mixer runs.
  state.counters["x_realtime"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  AudioReset();
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

void BM_MemcpyOneSecondOfOutput(benchmark::State& state) { MeasureMemcpy(state, 44100 * 4); }
BENCHMARK(BM_MemcpyOneSecondOfOutput);

void BM_AdpcmDecode(benchmark::State& state) {
  uint32_t mode = (uint32_t)state.range(0);
  const DWORD dataBytes = 4 << 20;
  std::vector<BYTE> src(44 + dataBytes);
  // A fixed scrambled pattern, so each mode decodes the same bytes on every run.
  for (size_t i = 44; i < src.size(); i++) src[i] = (BYTE)(i * 2654435761u >> 13);
  std::memcpy(&src[40], &dataBytes, 4);
  std::vector<BYTE> out(dataBytes);
  for (auto _ : state) {
    DecodePackedWave(mode, out.data(), src.data(), src.size(), 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * dataBytes);
}
BENCHMARK(BM_AdpcmDecode)->Arg(0)->Arg(2)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_Resample(benchmark::State& state) {
  MakeResampleTable();
  const DWORD inBytes = 4 << 20;
  std::vector<BYTE> header(44), src(inBytes, 7);
  header[22] = 2;
  // Bytes 22 and 34 of a wave header are the channel count and the bits per sample: 16-bit stereo
  // here.
  header[34] = 16;
  bool from32 = state.range(0) == 32;
  // Going from 22,050 to 44,100 Hz doubles the bytes, 4 MiB to 8 MiB; the ratio from 32,000 Hz is
  // not whole, so its size is asked for.
  DWORD outBytes = from32 ? (DWORD)Resample32kSize(inBytes, 4) : inBytes * 2;
  std::vector<BYTE> dest(44 + outBytes);
  for (auto _ : state) {
    if (from32) Resample32kTo44k(outBytes, dest.data(), header.data(), src.data(), inBytes);
    else Upsample22kTo44k(outBytes, dest.data(), header.data(), src.data(), inBytes);
    benchmark::DoNotOptimize(dest.data());
  }
  state.SetBytesProcessed(state.iterations() * outBytes);
}
BENCHMARK(BM_Resample)->Arg(32)->Arg(22)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t>& OggFile() {
  // Ten seconds of stereo, encoded on the first call; later calls return the same bytes.
  static std::vector<uint8_t> ogg = EncodeOgg(Sine(441000, 2, 44100), 2, 44100);
  return ogg;
}

void BM_OggThroughTheEngine(benchmark::State& state) {
  const std::vector<uint8_t>& ogg = OggFile();
  DWORD c, r, pcm;
  // Called ahead of the loop to size the output buffer; the call inside is part of the measured
  // work.
  GetOggInfo(ogg.data(), (DWORD)ogg.size(), &c, &r, &pcm);
  std::vector<BYTE> out(pcm);
  for (auto _ : state) {
    GetOggInfo(ogg.data(), (DWORD)ogg.size(), &c, &r, &pcm);
    ExpandOgg(out.data(), ogg.data(), (DWORD)ogg.size(), &c, &r, &pcm);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * pcm);
}
BENCHMARK(BM_OggThroughTheEngine)->Unit(benchmark::kMillisecond);

// A read position over bytes owned elsewhere, standing in for a file in the callbacks below.
struct Mem {
  const uint8_t* p;
  size_t n, pos;
};

void BM_OggVorbisfileDirect(benchmark::State& state) {
  const std::vector<uint8_t>& ogg = OggFile();
  ov_callbacks cb{[](void* out, size_t s, size_t k, void* src) -> size_t {
                    auto* m = (Mem*)src;
                    // Clipped to what is left, so at the end the callback returns 0, which
                    // libvorbisfile takes as the end of the file.
                    size_t want = std::min(s * k, m->n - m->pos);
                    std::memcpy(out, m->p + m->pos, want);
                    m->pos += want;
                    return want / s;
                  },
                  [](void* src, ogg_int64_t off, int whence) -> int {
                    auto* m = (Mem*)src;
                    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (ogg_int64_t)m->pos : (ogg_int64_t)m->n;
                    m->pos = (size_t)(base + off);
                    // Success tells libvorbisfile that the source can seek; it then finds the
                    // length by seeking to the end and asking for the position.
                    return 0;
                  },
                  nullptr, [](void* src) -> long { return (long)((Mem*)src)->pos; }};
  // Each read may ask for 65,536 bytes past what is done, so that much room follows the 1,764,000
  // bytes of samples.
  std::vector<char> out(441000 * 4 + 65536);
  size_t total = 0;
  for (auto _ : state) {
    Mem m{ogg.data(), ogg.size(), 0};
    OggVorbis_File vf;
    ov_open_callbacks(&m, &vf, nullptr, 0, cb);
    int section;
    size_t done = 0;
    // Bytes written by one read; 0 at the end or a negative error code stops the loop. The samples
    // are asked for as little-endian signed 16-bit.
    long got;
    while ((got = ov_read(&vf, out.data() + done, 65536, 0, 2, 1, &section)) > 0) done += got;
    // Frees the decoder's state each round; with no close callback, the Ogg bytes stay for the
    // next one.
    ov_clear(&vf);
    total = done;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_OggVorbisfileDirect)->Unit(benchmark::kMillisecond);

}  // namespace
