// Any bytes as an STL surface: the reader ends with one of its codes and
// never crashes, hangs or allocates beyond what the file holds; a refusal
// says why and keeps no triangle, and what it reads has finite corners, no
// two of them equal, and no more triangles than the file can hold.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "exchange/import/STLImport.h"

namespace {

const std::string& StlFuzzFolder() {
  static const std::string folder = "/tmp/korvan-stl-fuzz-" + std::to_string(::getpid()) + "/";
  return folder;
}

void StlFuzzFail(int line) {
  std::fprintf(stderr, "stl_fuzz: check at line %d failed\n", line);
  std::abort();
}
#define Check(ok) ((ok) ? void(0) : StlFuzzFail(__LINE__))

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::create_directories(StlFuzzFolder(), ec);
  if (ec) std::abort();
  const std::string name = StlFuzzFolder() + "input.stl";
  {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  {
    TSTLImportObj r(name, 1 + int32_t(size % 7));
    const int32_t code = r.Read();
    Check(code >= kSTLNoError && code <= kSTLNotFinite);
    std::string text;
    r.GetErrorText(text);
    Check(code == kSTLNoError ? text.empty() : !text.empty());
    if (code != kSTLNoError) Check(r.Count() == 0);
    // A binary triangle takes 50 bytes, one of the text form more.
    Check(r.Count() + r.Skipped() <= int64_t(size / 50));
    for (int64_t i = 1; i <= r.Count(); ++i) {
      TSTLTriangleRec t;
      r.GetTriangle(i, t);
      for (const auto& v : t.Vertex) Check(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]));
      for (int a = 0; a < 3; ++a) {
        const auto& p = t.Vertex[a];
        const auto& q = t.Vertex[(a + 1) % 3];
        Check(!(p[0] == q[0] && p[1] == q[1] && p[2] == q[2]));
      }
    }
  }
  std::filesystem::remove_all(StlFuzzFolder(), ec);
  return 0;
}
