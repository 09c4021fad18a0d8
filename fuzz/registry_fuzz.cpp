// The registry store's text: any text parses (lines it cannot read are
// skipped), and the store written from what was read reads back to the same
// tree, so a damaged store settles after one rewrite.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/shell/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text((const char*)data, size);
  RegKeyNode first[RegRootCount];
  ParseRegText(text, first);
  std::string written = FormatRegText(first);
  RegKeyNode second[RegRootCount];
  if (ParseRegText(written, second) != 0) abort();
  if (FormatRegText(second) != written) abort();
  return 0;
}
