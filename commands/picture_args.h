// How the picture commands' position and key operands reach the loaders.
//
// Scripts write posmode 0 (the picture's own position), 1 (the given x, y)
// or 2 (the given x, y plus the picture's), and key -1 for no transparent
// colour. The loaders take position mode -1, 0 or 1 and key -1 (the key
// stored in the picture) or -2 (none). Every picture command maps its
// operands through these two functions:
//
//   posmode p  ->  position mode p - 1 (values outside 0-2 act as 1)
//   key -1     ->  -2 (none)
//   key -2     ->  -1 (the picture's stored key)
//   other key  ->  passed on unchanged
#pragma once
#include <cstdint>

inline int PicturePositionArg(int32_t posmode) {
  return posmode == 0 ? -1 : posmode == 2 ? 1 : 0;
}

inline int32_t PictureKeyArg(int32_t key) {
  return key == -1 ? -2 : key == -2 ? -1 : key;
}
