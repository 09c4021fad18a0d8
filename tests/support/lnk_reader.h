// Reading Shell Link files back in tests: a small parser of the fields the
// engine writes (the local path, the description, the working folder), and
// the independent reader lnkinfo where it is installed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LnkInfo {
  bool valid = false;
  std::string localPath;    // Shift-JIS, from the LinkInfo block
  std::string description;  // Shift-JIS, converted from UTF-16
  std::string workingDir;
};

LnkInfo ReadLnkBytes(const std::vector<uint8_t>& bytes);
bool LnkinfoAvailable();
// lnkinfo's output for a host file.
std::string RunLnkinfo(const std::string& hostPath);
