// The pictures the picture harnesses start from: the test writers' files
// for small random and flat pictures, each behind the harness's parameter
// bytes. The writers are compiled into each seed program from their test
// source, so the seed programs need nothing beyond the engine.
#pragma once
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "tests/support/picture_writers.h"

inline void AddPictureSeed(std::vector<FuzzSeed>* seeds, const std::string& name, std::vector<uint8_t> params,
                           const sb::Bytes& file) {
  params.insert(params.end(), file.begin(), file.end());
  seeds->push_back({name, params});
}
