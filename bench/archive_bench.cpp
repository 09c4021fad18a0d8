// Member lookup in an archive of 10,000 members: the hashed index against a
// walk of the directory comparing every name, which is what each open would
// cost without the index.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/archive.h"
#include "files/archive_index.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sjis.h"
#include <cstring>
#include <fstream>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

// Builds one archive in memory, writes it to a temporary folder and opens it through the engine,
// then times three operations on it. The fixture is made by whichever benchmark asks for it first
// and is shared by the rest, outside their timed loops. Both lookup benchmarks take the same query
// list, so their times compare directly; the walk reads the directory bytes kept in memory, not
// the file.
constexpr int MemberCount = 10000;

std::string MemberName(int i) {
  char name[16];
  snprintf(name, sizeof name, "F%05d.BMP", i);
  return name;
}

// The three files of an archive whose members each hold one byte.
struct BenchArchive {
  std::vector<uint8_t> lst, tag, dat;
  void Add(const std::string& name) {
    uint8_t record[22] = {};
    // Names are cut at 14 bytes and shorter ones stay zero-padded; the ten-character names here
    // leave four zeros.
    memcpy(record, name.data(), name.size() < 14 ? name.size() : 14);
    // Taken before the data byte is appended, so member i lies at offset i.
    uint32_t offset = (uint32_t)dat.size(), size = 1;
    memcpy(record + 14, &offset, 4);
    memcpy(record + 18, &size, 4);
    lst.insert(lst.end(), record, record + 22);
    tag.insert(tag.end(), 16, 0);
    dat.push_back('x');
  }
  void Write(const std::filesystem::path& dir) const {
    std::ofstream(dir / "DATA.LST", std::ios::binary).write((const char*)lst.data(), (std::streamsize)lst.size());
    std::ofstream(dir / "DATA.TAG", std::ios::binary).write((const char*)tag.data(), (std::streamsize)tag.size());
    std::ofstream(dir / "DATA.DAT", std::ios::binary).write((const char*)dat.data(), (std::streamsize)dat.size());
  }
};

struct ArchiveFixture {
  BenchArchive archive;
  std::filesystem::path dir;
  ArchiveFixture() {
    for (int i = 0; i < MemberCount; i++) archive.Add(MemberName(i));
    dir = MakeTempFolder("tarvi-bench");
    // Both folders lie inside the temporary one, so they go when it is removed.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // The files must be on disk before the slot is opened below.
    archive.Write(dir);
    SetGameFolder(dir.c_str());
    OpenArchiveSlot(MainArchiveSlot, "G:\\GAME\\DATA.DAT", "G:\\GAME\\DATA.LST", "G:\\GAME\\DATA.TAG", 1);
  }
  ~ArchiveFixture() {
    // The archives are closed before their files are deleted.
    CloseAllArchives();
    RemoveTemp(dir);
  }
};

ArchiveFixture& Fixture() {
  static ArchiveFixture f;
  return f;
}

// Names in lower case, so every comparison folds.
std::vector<std::string> Queries() {
  std::vector<std::string> q;
  for (int i = 0; i < 1024; i++) {
    // 7919 and 10000 share no factor, so the 1024 names are distinct and scattered: F00000,
    // F07919, F05838 and so on.
    std::string n = MemberName((i * 7919) % MemberCount);
    for (char& c : n) c = (char)tolower((unsigned char)c);
    q.push_back(n);
  }
  return q;
}

void BM_IndexedLookup(benchmark::State& state) {
  Fixture();
  std::vector<std::string> q = Queries();
  size_t i = 0;
  for (auto _ : state) {
    int slot;
    DWORD record;
    // The mask wraps at the 1024 queries.
    benchmark::DoNotOptimize(LookupArchiveMember(q[i++ & 1023].c_str(), &slot, &record));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IndexedLookup);

void BM_DirectoryWalk(benchmark::State& state) {
  const BenchArchive& a = Fixture().archive;
  std::vector<std::string> q = Queries();
  size_t i = 0;
  for (auto _ : state) {
    const char* name = q[i++ & 1023].c_str();
    int found = -1;
    // Stops at the first match, so F07919 costs 7920 comparisons.
    for (size_t r = 0; r < MemberCount; r++) {
      char member[16];
      CopyMemberName(&a.lst[r * LstRecordSize], member);
      if (_mbsicmp(member, name) == 0) {
        found = (int)r;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectoryWalk);

void BM_OpenArchive(benchmark::State& state) {
  Fixture();
  for (auto _ : state)
    benchmark::DoNotOptimize(OpenArchiveSlot(3, "G:\\GAME\\DATA.DAT", "G:\\GAME\\DATA.LST", "G:\\GAME\\DATA.TAG", 1));
  // Runs once after the loop, so this close is not timed.
  CloseArchiveSlot(3);
  // Counts members, giving a rate per directory entry rather than per open.
  state.SetItemsProcessed(state.iterations() * MemberCount);
}
BENCHMARK(BM_OpenArchive);

}  // namespace
