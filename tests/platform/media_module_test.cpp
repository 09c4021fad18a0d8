// The MIDI, movie and fonts modules: a process that opens none has none of
// the modules nor FluidSynth or SDL mapped; the first MIDI device, movie or
// face to open loads its module, and what it opened works.
#include <gtest/gtest.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/fonts/font.h"
#include "platform/fonts/font_module.h"
#include "platform/media/midi_module.h"
#include "platform/media/midi_synth.h"
#include "platform/media/movie_decode.h"
#include "platform/media/movie_module.h"
#include "tests/support/movie_writer.h"

namespace {

struct Lookup {
  const char* part;
  bool found;
};

int FindLibrary(dl_phdr_info* info, size_t, void* data) {
  auto* l = (Lookup*)data;
  if (info->dlpi_name && strstr(info->dlpi_name, l->part)) l->found = true;
  return 0;
}

bool Mapped(const char* part) {
  Lookup l{part, false};
  dl_iterate_phdr(FindLibrary, &l);
  return l.found;
}

// Runs `body` in a child so whatever it loads stays out of this process;
// the child's exit status (0: all held) with the reasons numbered by `body`.
template <typename Body>
int InChild(Body body) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) _exit(body());
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(MediaModule, MidiLoadsFluidSynthOnlyWhenTheSynthesizerStarts) {
  // A test before this one in the same process may have played MIDI; each
  // test's own run still checks it.
  if (Mapped("libtarvi_midi.so")) GTEST_SKIP() << "an earlier test in this process loaded the module";
  int code = InChild([] {
    // SDL's library may be here only for the display module an earlier
    // test in this process opened.
    bool sdlForDisplay = Mapped("libtarvi_sdl.so");
    if (MidiModuleLoaded() || Mapped("libfluidsynth") || (Mapped("libSDL2") && !sdlForDisplay)) return 1;
    if (!MidiSoundFontInUse()) return 2;
    if (!MidiModuleLoaded() || !Mapped("libtarvi_midi.so") || !Mapped("libfluidsynth")) return 3;
    return 0;
  });
  EXPECT_EQ(code, 0) << "1: loaded before use, 2: no synthesizer, 3: not loaded after";
}

TEST(MediaModule, MoviesLoadTheDecoderOnlyWhenAMovieOpens) {
  if (Mapped("libtarvi_movie.so")) GTEST_SKIP() << "an earlier test in this process loaded the module";
  MovieSpec spec;
  spec.colours = {0x00FF00};
  std::vector<uint8_t> movie = MovieBytes(spec);
  ASSERT_FALSE(movie.empty());
  int code = InChild([&] {
    if (MovieModuleLoaded() || Mapped("libtarvi_movie.so")) return 1;
    // Calls on no decoder answer without loading anything.
    MovieDecoderClose(nullptr);
    if (MovieDecoderWidth(nullptr) != 0 || !MovieDecoderEnded(nullptr, 0) || MovieDecoderOpenMemory(nullptr, 0))
      return 2;
    if (MovieModuleLoaded()) return 1;
    MovieDecoder* d = MovieDecoderOpenMemory(movie.data(), movie.size());
    if (!d) return 3;
    if (!MovieModuleLoaded() || !Mapped("libtarvi_movie.so")) return 4;
    int w = MovieDecoderWidth(d), h = MovieDecoderHeight(d);
    std::vector<uint8_t> bits((size_t)w * 3 * h);
    bool shown = w == spec.width && h == spec.height && MovieDecoderPictureAt(d, 0, bits.data(), w * 3);
    uint32_t bgr = shown ? (uint32_t)bits[2] << 16 | bits[1] << 8 | bits[0] : 0;
    MovieDecoderClose(d);
    return shown && ColourNear(bgr, 0x00FF00) ? 0 : 5;
  });
  EXPECT_EQ(code, 0) << "1: loaded before use, 2: a call on no decoder, 3: not opened, 4: not loaded after, "
                        "5: wrong picture";
}

TEST(MediaModule, FontsLoadFreeTypeOnlyWhenAFaceOpens) {
  if (Mapped("libtarvi_fonts.so")) GTEST_SKIP() << "an earlier test in this process loaded the module";
  int code = InChild([] {
    // FreeType itself may be here for the test support's movie libraries.
    auto loaded = [] { return FontModuleLoaded() || Mapped("libtarvi_fonts.so"); };
    if (loaded()) return 1;
    // Calls on no face answer without loading anything.
    FontMetrics m{};
    FontGlyph g{};
    FontClose(1);
    FontReset();
    if (FontGetMetrics(1, &m) || FontGetGlyph(1, 'A', FontMono, &g) || FontTextWidth(1, "A", false)) return 2;
    if (loaded()) return 1;
    int font = FontOpen("ＭＳ ゴシック", 16);
    if (!font) return 3;
    if (!FontModuleLoaded() || !Mapped("libtarvi_fonts.so") || !Mapped("libfontconfig")) return 4;
    bool drawn = FontGetMetrics(font, &m) && m.pixelSize == 16 && FontGetGlyph(font, 0x889F, FontMono, &g) &&
                 g.bits && g.advance > 0 && FontTextWidth(font, "AB", false) > 0;
    FontClose(font);
    return drawn ? 0 : 5;
  });
  EXPECT_EQ(code, 0) << "1: loaded before use, 2: a call on no face, 3: not opened, 4: not loaded after, "
                        "5: no glyph";
}

}  // namespace
