// The fonts module: faces through fontconfig and FreeType, and the glyph
// cache. Faces are shared by file and size; handles count their users. A
// glyph is rendered once per face, size, character and depth and kept until
// its face goes. A face whose last user closed it stays loaded, glyphs and
// all, while few others wait likewise: windows that open their font at each
// paint (the dialogs, menus and debug windows) find it ready, and a
// family is looked up in fontconfig once. Codes arrive as Unicode values
// (font.cpp converts).
#include "platform/fonts/font_module.h"
#include "platform/kernel/report.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/sjis.h"

namespace {

struct CachedGlyph {
  FontGlyph info{};
  std::vector<uint8_t> bits;
};

struct Face {
  std::string file;
  int index = 0;
  int size = 0;
  FT_Face ft = nullptr;
  int users = 0;
  unsigned idleSince = 0;  // when the last user closed it (a count of closes)
  FontMetrics metrics{};
  std::map<uint64_t, std::unique_ptr<CachedGlyph>> glyphs;
};

FT_Library Library = nullptr;
std::vector<std::unique_ptr<Face>> Faces;  // shared by handles
std::vector<Face*> Handles;                // handle - 1 -> face (null: closed)

const struct {
  const char* sjis;
  const char* family;
} SystemFaces[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
};
const char* FallbackFamily = "IPAGothic";

bool SameFamily(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Faces kept loaded with no user.
constexpr size_t IdleFaces = 4;
unsigned CloseCount = 0;

struct FamilyFile {
  bool found = false;
  std::string file;
  int index = 0;
};
// What fontconfig answered for each family asked for.
std::map<std::string, FamilyFile> FamilyFiles;

bool LookUpFamily(const std::string& family, std::string* file, int* index);

// The file of a family, only when fontconfig really has that family.
bool FindFamily(const std::string& family, std::string* file, int* index) {
  auto it = FamilyFiles.find(family);
  if (it == FamilyFiles.end()) {
    FamilyFile f;
    f.found = LookUpFamily(family, &f.file, &f.index);
    it = FamilyFiles.emplace(family, f).first;
  }
  if (!it->second.found) return false;
  *file = it->second.file;
  *index = it->second.index;
  return true;
}

bool LookUpFamily(const std::string& family, std::string* file, int* index) {
  static bool started = false;
  if (!started) {
    if (!FcInit()) return false;
    // Fontconfig keeps its configuration until it is told to let it go.
    atexit(FcFini);
    started = true;
  }
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, (const FcChar8*)family.c_str());
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return false;
  bool found = false;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; i++)
    if (SameFamily((const char*)name, family.c_str())) found = true;
  FcChar8* path = nullptr;
  int idx = 0;
  if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    *file = (const char*)path;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch) idx = 0;
    *index = idx;
  } else {
    found = false;
  }
  FcPatternDestroy(match);
  return found;
}

Face* LoadFace(const std::string& file, int index, int size) {
  for (auto& f : Faces)
    if (f->file == file && f->index == index && f->size == size) return f.get();
  if (!Library && FT_Init_FreeType(&Library) != 0) {
    Library = nullptr;
    return nullptr;
  }
  FT_Face ft;
  if (FT_New_Face(Library, file.c_str(), index, &ft) != 0) return nullptr;
  if (FT_Set_Pixel_Sizes(ft, 0, (FT_UInt)size) != 0) {
    FT_Done_Face(ft);
    return nullptr;
  }
  auto f = std::make_unique<Face>();
  f->file = file;
  f->index = index;
  f->size = size;
  f->ft = ft;
  // The cell is the size's line height; the other metrics make no size fit.
  const FT_Size_Metrics& m = ft->size->metrics;
  f->metrics.height = (int)((m.height + 63) >> 6);
  f->metrics.ascent = (int)((m.ascender + 63) >> 6);
  f->metrics.descent = f->metrics.height - f->metrics.ascent;
  f->metrics.pixelSize = size;
  Faces.push_back(std::move(f));
  return Faces.back().get();
}

Face* FaceOf(int font) {
  if (font <= 0 || (size_t)font > Handles.size()) return nullptr;
  return Handles[font - 1];
}

int Open(const char* faceNameSjis, int pixelSize) {
  if (pixelSize < 1 || pixelSize > 1024) return 0;
  std::string family;
  for (const auto& s : SystemFaces)
    if (faceNameSjis && strcmp(faceNameSjis, s.sjis) == 0) family = s.family;
  if (family.empty() && faceNameSjis && *faceNameSjis) family = SjisToUtf8Lossy(faceNameSjis);
  std::string file;
  int index = 0;
  if (family.empty() || !FindFamily(family, &file, &index)) {
    if (!FindFamily(FallbackFamily, &file, &index)) {
      ReportLine("no font for \"%s\" and no %s", family.c_str(), FallbackFamily);
      return 0;
    }
  }
  Face* f = LoadFace(file, index, pixelSize);
  if (!f) {
    ReportLine("cannot load the font %s", file.c_str());
    return 0;
  }
  f->users++;
  for (size_t i = 0; i < Handles.size(); i++)
    if (!Handles[i]) {
      Handles[i] = f;
      return (int)i + 1;
    }
  Handles.push_back(f);
  return (int)Handles.size();
}

void Close(int font) {
  Face* f = FaceOf(font);
  if (!f) return;
  Handles[font - 1] = nullptr;
  if (--f->users > 0) return;
  f->idleSince = ++CloseCount;
  // Beyond the few kept, the face idle longest goes.
  size_t idle = 0;
  auto oldest = Faces.end();
  for (auto it = Faces.begin(); it != Faces.end(); ++it) {
    if ((*it)->users > 0) continue;
    idle++;
    if (oldest == Faces.end() || (*it)->idleSince < (*oldest)->idleSince) oldest = it;
  }
  if (idle <= IdleFaces) return;
  FT_Done_Face((*oldest)->ft);
  Faces.erase(oldest);
}

int Metrics(int font, FontMetrics* out) {
  Face* f = FaceOf(font);
  if (!f) return 0;
  *out = f->metrics;
  return 1;
}

int Glyph(int font, uint32_t unicode, unsigned flags, FontGlyph* out) {
  Face* f = FaceOf(font);
  if (!f) return 0;
  bool grey = (flags & FontGrey) != 0;
  uint64_t key = (uint64_t)unicode << 1 | (grey ? 1 : 0);
  auto it = f->glyphs.find(key);
  if (it != f->glyphs.end()) {
    *out = it->second->info;
    return 1;
  }
  auto g = std::make_unique<CachedGlyph>();
  FT_UInt index = FT_Get_Char_Index(f->ft, unicode);
  FT_Int32 load = FT_LOAD_RENDER | (grey ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
  bool loaded = FT_Load_Glyph(f->ft, index, load) == 0;
  // A face's own hints can squeeze a thin stroke (the underscore of some
  // gothic faces at 12 and 16 pixels) out of every row; such a glyph is
  // drawn again unhinted rather than left blank. Blank glyphs stay blank.
  if (loaded && (f->ft->glyph->bitmap.rows == 0 || f->ft->glyph->bitmap.width == 0) &&
      FT_Load_Glyph(f->ft, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0 &&
      f->ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE && f->ft->glyph->outline.n_points > 0)
    loaded = FT_Load_Glyph(f->ft, index, load | FT_LOAD_NO_HINTING) == 0;
  if (loaded) {
    FT_GlyphSlot slot = f->ft->glyph;
    const FT_Bitmap& b = slot->bitmap;
    g->info.width = (int)b.width;
    g->info.height = (int)b.rows;
    g->info.left = slot->bitmap_left;
    g->info.top = slot->bitmap_top;
    g->info.advance = (int)((slot->advance.x + 32) >> 6);
    // Rows are stored top-down and packed; FreeType's pitch may be padded.
    bool mono = b.pixel_mode == FT_PIXEL_MODE_MONO;
    int pitch = grey ? (int)b.width : (int)(b.width + 7) / 8;
    g->info.pitch = pitch;
    g->bits.assign((size_t)pitch * b.rows, 0);
    for (unsigned y = 0; y < b.rows; y++) {
      const uint8_t* row = b.buffer + (b.pitch >= 0 ? (long)y * b.pitch : (long)(b.rows - 1 - y) * -b.pitch);
      uint8_t* dst = g->bits.data() + (size_t)y * pitch;
      if (grey == !mono) {
        memcpy(dst, row, (size_t)pitch);
      } else if (mono) {  // asked grey, got one bit
        for (unsigned x = 0; x < b.width; x++) dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else {            // asked one bit, got grey
        for (unsigned x = 0; x < b.width; x++)
          if (row[x] >= 128) dst[x >> 3] |= (uint8_t)(0x80 >> (x & 7));
      }
    }
  }
  g->info.bits = g->bits.empty() ? nullptr : g->bits.data();
  *out = g->info;
  f->glyphs[key] = std::move(g);
  return 1;
}

void Reset() {
  for (auto& f : Faces) FT_Done_Face(f->ft);
  Faces.clear();
  Handles.clear();
  FamilyFiles.clear();
}

}  // namespace

std::vector<FontFamilyInfo> FtJapaneseFamilies();  // ft_font_list.cpp

extern "C" const FontModuleEntries* TarviFontModuleEntries() {
  static const FontModuleEntries entries = {Open, Close, Metrics, Glyph, Reset, FtJapaneseFamilies};
  return &entries;
}
