// Any bytes as a DXF drawing: the reader ends with one of its codes and never
// crashes, hangs or allocates beyond its limits; a drawing it reads holds a
// wireframe whose lines join stored points and a geometry whose items lie on
// its layers, and moving it and reading it for the background agree.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "exchange/import/DXFImport.h"

namespace {

const std::string& FolderName() {
  static const std::string folder = "/tmp/korvan-dxf-fuzz-" + std::to_string(::getpid()) + "/";
  return folder;
}

void Fail(int line) {
  std::fprintf(stderr, "dxf_fuzz: check at line %d failed\n", line);
  std::abort();
}
#define Check(ok) ((ok) ? void(0) : Fail(__LINE__))

void CheckRead(TDXFImportObj& r) {
  const int64_t n = r.Points().Count();
  for (int64_t i = 1; i <= r.Lines().Count(); ++i) {
    TLineNodeRec l;
    r.Lines().GetLine(i, l);
    Check(l.N1 >= 1 && l.N2 >= 1 && l.N1 <= n && l.N2 <= n && l.N1 != l.N2);
  }
  TGeomList& g = r.Geometry();
  const int64_t layers = g.Layers().Count();
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k)
    for (int64_t i = 1; i <= g.GetKind(k)->Count(); ++i) {
      const int32_t l = g.GetKind(k)->GetLayer(i);
      Check(l >= 1 && l <= layers);
    }
  Check(g.ImportRecord().Layers.Count() == layers);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::create_directories(FolderName(), ec);
  if (ec) std::abort();
  const std::string name = FolderName() + "input.dxf";
  {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  const uint8_t plane = size > 0 ? uint8_t(data[size / 2] % 4) : 3;
  {
    TDXFImportObj r(name, 1 + int32_t(size % 7), 1e-3, 0.01);
    r.Plane = plane;
    const int32_t code = r.Read(true);
    Check(code >= 0 && code <= 10 && code != 6);
    std::string text;
    r.GetErrorText(text);
    // A refusal always says why (its wording comes from the text tables).
    Check(code == 0 ? text.empty() : !text.empty());
    if (code == 0) {
      CheckRead(r);
      TDXFFileRec rec;
      rec.Assign(r.Geometry().ImportRecord());
      rec.Offset = {1, 2, 3};
      std::string error;
      const auto again = ReadDXFForBackground(rec, error);
      Check(again && error.empty());
      Check(again->TotalCount() == r.Geometry().TotalCount());
    }
  }
  std::filesystem::remove_all(FolderName(), ec);
  return 0;
}
