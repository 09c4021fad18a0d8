// Builds archive images for tests; see archive_writer.h.
#include "tests/support/archive_writer.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

// Archives grow as three parallel byte vectors: each added member appends a 22-byte directory
// record to lst, a 16-byte record to tag and its bytes to dat. The nth records of lst and tag
// belong together, so both must grow in step. The finished vectors are then written as loose files
// or joined behind a program image. Put16 and Put32 emit little-endian bytes whatever the host
// order.
static void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; i++) v.push_back((uint8_t)(x >> (8 * i)));
}
static void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back((uint8_t)x);
  v.push_back((uint8_t)(x >> 8));
}
// Shorter names are padded with zeros to the fixed width; longer ones are cut at 14 bytes.
static void PutName14(std::vector<uint8_t>& v, const std::string& name) {
  uint8_t field[14] = {};
  memcpy(field, name.data(), name.size() < 14 ? name.size() : 14);
  v.insert(v.end(), field, field + 14);
}

// The directory offset is dat.size() before the data goes in, so the insert into dat must stay
// last. After a first member of 5 bytes, the second gets offset 5.
void TestArchive::Add(const TestMember& m) {
  PutName14(lst, m.name);
  Put32(lst, (uint32_t)dat.size());
  Put32(lst, (uint32_t)m.data.size());
  tag.push_back(m.attr);
  tag.push_back(0);
  Put16(tag, m.dosDate);
  Put16(tag, m.dosTime);
  tag.insert(tag.end(), 10, 0);
  dat.insert(dat.end(), m.data.begin(), m.data.end());
}

void TestArchive::Add(const std::string& name, const std::vector<uint8_t>& data) {
  TestMember m;
  m.name = name;
  m.data = data;
  Add(m);
}

void TestArchive::Add(const std::string& name, const std::string& text) { Add(name, Bytes(text)); }

// No data is added and the range is not checked against dat; the blank tag record keeps the two
// tables aligned.
void TestArchive::AddRawRecord(const std::string& name, uint32_t offset, uint32_t size) {
  PutName14(lst, name);
  Put32(lst, offset);
  Put32(lst, size);
  tag.insert(tag.end(), 16, 0);
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Each group is a flag byte with one set bit per literal, then up to 8 literals. Ten raw bytes
// give FF and 8 bytes, then 03 and 2 bytes: body 12, length 10.
std::vector<uint8_t> PackToolStream(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out(8);
  for (size_t i = 0; i < raw.size(); i += 8) {
    size_t n = raw.size() - i < 8 ? raw.size() - i : 8;
    out.push_back((uint8_t)((1u << n) - 1));
    out.insert(out.end(), raw.begin() + (long)i, raw.begin() + (long)(i + n));
  }
  uint32_t body = (uint32_t)(out.size() - 8), len = (uint32_t)raw.size();
  memcpy(&out[0], &body, 4);
  memcpy(&out[4], &len, 4);
  return out;
}

void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

void WriteHostFile(const std::string& path, const std::string& text) { WriteHostFile(path, Bytes(text)); }

// A file that cannot be opened reads as empty; HostFileExists tells the two apart.
std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool HostFileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

void WriteArchiveFiles(const TestArchive& a, const std::string& dir, const std::string& base, bool withTag) {
  WriteHostFile(dir + "/" + base + ".LST", a.lst);
  if (withTag) WriteHostFile(dir + "/" + base + ".TAG", a.tag);
  WriteHostFile(dir + "/" + base + ".DAT", a.dat);
}

std::vector<uint8_t> AppendArchive(const std::vector<uint8_t>& program, const TestArchive& a) {
  std::vector<uint8_t> out = program;
  // Trailer offsets count from the start of the program image, while those inside lst stay
  // relative to dat. With a 100-byte program and one 5-byte member, base is 100, lst starts at 105
  // and tag at 127.
  uint32_t base = (uint32_t)out.size();
  out.insert(out.end(), a.dat.begin(), a.dat.end());
  uint32_t lstOffset = (uint32_t)out.size();
  out.insert(out.end(), a.lst.begin(), a.lst.end());
  uint32_t tagOffset = (uint32_t)out.size();
  out.insert(out.end(), a.tag.begin(), a.tag.end());
  const char* sig1 = "KVX SYSTEM N-QAT";
  const char* sig2 = "kvx system n-qat";
  out.insert(out.end(), sig1, sig1 + 16);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, base);
  Put32(out, 0);
  Put32(out, lstOffset);
  Put32(out, (uint32_t)a.lst.size());
  Put32(out, tagOffset);
  Put32(out, (uint32_t)a.tag.size());
  out.insert(out.end(), sig2, sig2 + 16);
  return out;
}
