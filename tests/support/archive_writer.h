// Test-side writer of KVX archives: the .LST directory, the .TAG metadata and
// the .DAT data as byte images, written as three loose files or appended to a
// copy of a program file behind the 64-byte trailer. Tests build their
// archives here instead of shipping binary fixtures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TestMember {
  std::string name;           // Shift-JIS, at most 14 bytes (14 means no NUL in the field)
  std::vector<uint8_t> data;  // stored bytes (already packed when the test wants a packed member)
  uint8_t attr = 0x20;
  uint16_t dosDate = 0x5A21;  // 2025-01-01
  uint16_t dosTime = 0x6000;  // 12:00:00
};

struct TestArchive {
  std::vector<uint8_t> lst, tag, dat;
  // Appends a member: its data at the end of the .DAT, its records at the end
  // of the directory and the metadata.
  void Add(const TestMember& m);
  void Add(const std::string& name, const std::vector<uint8_t>& data);
  void Add(const std::string& name, const std::string& text);
  // A directory record pointing anywhere, for corrupt archives.
  void AddRawRecord(const std::string& name, uint32_t offset, uint32_t size);
};

// The packing tools' convention: first word = body length (file size - 8),
// second = the expanded length; literal-only groups, so any decoder reads it.
std::vector<uint8_t> PackToolStream(const std::vector<uint8_t>& raw);
std::vector<uint8_t> Bytes(const std::string& s);

// Writes base + ".LST", ".TAG" (when withTag) and ".DAT" in the host folder `dir`.
void WriteArchiveFiles(const TestArchive& a, const std::string& dir, const std::string& base, bool withTag = true);

// The program image followed by the archive and its trailer, as the
// appended-archive reader expects it.
std::vector<uint8_t> AppendArchive(const std::vector<uint8_t>& program, const TestArchive& a);

// Host-file helpers for fixtures.
void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteHostFile(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadHostFile(const std::string& path);
bool HostFileExists(const std::string& path);
