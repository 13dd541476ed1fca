// Any bytes as an architect's .ach file: the reader refuses it or reads what
// it can and never crashes, hangs or allocates for counts the file does not
// hold. What it reads passes the check after loading untouched, builds
// wireframes whose lines join stored points, travels through the model
// file's blocks byte for byte, and loses exactly the deleted objects.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/ObjDrotvaz.h"

namespace {

const std::string& FolderName() {
  static const std::string folder = "/tmp/korvan-ach-fuzz-" + std::to_string(::getpid()) + "/";
  return folder;
}

void Fail(int line) {
  std::fprintf(stderr, "ach_fuzz: check at line %d failed\n", line);
  std::abort();
}
#define Check(ok) ((ok) ? void(0) : Fail(__LINE__))

std::string AchFuzzBlock(const TPackedFile& f, uint16_t id) {
  std::string b(size_t(std::max<int64_t>(f.GetBlockSize(id), 0)), '\0');
  if (!b.empty()) f.ReadBlock(id, b.data(), int64_t(b.size()));
  return b;
}

void CheckWire(const TObjDrotvaz& wire) {
  const int64_t points = wire.Points().Count();
  for (int64_t i = 1; i <= wire.Lines().Count(); ++i) {
    TLineNodeRec l;
    wire.GetLine(i, l);
    Check(l.N1 >= 1 && l.N2 >= 1 && l.N1 <= points && l.N2 <= points);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ShowErrorProc = [](const std::string&) {};
  ShowWarningProc = [](const std::string&, int32_t) {};
  std::error_code ec;
  std::filesystem::create_directories(FolderName(), ec);
  if (ec) std::abort();
  const std::string name = FolderName() + "input.ach";
  {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  {
    TKorvDataBase db;
    db.Create();
    TArchModell& arch = db.Arch();
    const bool read = arch.ReadAch(name);
    Check(read == (arch.GetObjectCount() > 0));
    Check(arch.Validate() == 0);
    CheckWire(arch.GetWireframe());
    for (int32_t i = 1; i <= arch.GetObjectCount(); ++i) {
      CheckWire(*arch.BuildStructuralWireframe(i));
      TVector3A points;
      arch.GetWallEdgeSegments(i, (i & 1) != 0, points, 0);
      Check(points.size() % 2 == 0);
      double lo, hi;
      arch.GetThicknessRange(i, lo, 0, hi);
      Check(!(lo > hi));
      arch.GetSectionShape(i);
    }
    TPackedFile first;
    first.Create();
    arch.SaveToModelFile(first);
    TArchModell back(nullptr);
    Check(back.LoadFromModelFile(first));
    TPackedFile second;
    second.Create();
    back.SaveToModelFile(second);
    for (uint16_t id : TArchModell::BlockIds()) Check(AchFuzzBlock(first, id) == AchFuzzBlock(second, id));
    const int32_t n = arch.GetObjectCount();
    for (int32_t i = 1; i <= n; i += 2) arch.SetFlagState(i, kArchSelected, true);
    arch.DeleteObjects(0);
    Check(arch.GetObjectCount() == n / 2);
    Check(arch.Validate() == 0);
  }
  std::filesystem::remove_all(FolderName(), ec);
  return 0;
}
