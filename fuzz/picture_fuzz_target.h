// What the picture harnesses share: the parameters a harness input starts
// with, and destinations made exactly as large as their pixels so that any
// write past them is caught.
#pragma once
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "graphics/picture_rows.h"

// A w x h surface of `bytes` per pixel on its own heap block.
struct FuzzSurface {
  std::vector<uint8_t> mem;
  PictureTarget t;
  FuzzSurface(int w, int h, int bytes) : mem((size_t)w * h * bytes) {
    t.bits = mem.data();
    t.rowBytes = (size_t)w * bytes;
    t.width = w, t.height = h;
  }
};

// A small signed position, mostly near the surface.
inline int FuzzPosition(FuzzReader& in) { return (int8_t)in.Byte(); }
