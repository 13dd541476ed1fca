// Any bytes as a beam-model file: the reader ends with one of its codes and
// never crashes, hangs or allocates beyond what the file holds; a refusal
// keeps no block, and a file read whole accounts for every byte and writes
// back to as many bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/export/PianoStream.h"

namespace {

void PiaFuzzFail(int line) {
  std::fprintf(stderr, "pia_fuzz: check at line %d failed\n", line);
  std::abort();
}
#define Check(ok) ((ok) ? void(0) : PiaFuzzFail(__LINE__))

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPianoFile file;
  const TPianoLoadResult r = ReadPianoFile(data, int64_t(size), file);
  Check(r <= plDuplicateBlock);
  if (r != plOk) {
    for (const auto& b : file.Blocks) Check(!b);
    return 0;
  }
  int64_t bytes = kPianoHeaderBytes;
  TPianoStringStream out;
  for (int32_t t = 1; t <= kPianoBlockKinds; ++t) {
    const auto& b = file.Blocks[t - 1];
    if (!b) continue;
    Check(b->BlockType() == t);
    Check(b->Count() <= int64_t(size) / b->RecordBytes());
    bytes += 8 + b->Count() * b->RecordBytes();
    Check(b->SaveToStream(out));
  }
  Check(bytes == int64_t(size));
  Check(int64_t(out.Bytes.size()) + kPianoHeaderBytes == bytes);
  const std::vector<std::string> dump = file.Dump();
  Check(!dump.empty() || bytes == kPianoHeaderBytes);
  return 0;
}
