// Any bytes as a dBASE file imported into the node table of a small model.
// Nothing may crash; a refused file adds no node and no row; whatever is
// added is a node with its row; the model stays consistent.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"
#include "platform/vcl/Form.h"
#include "tables/model/CsptGrid.h"

namespace {

void Fail(int line) {
  std::fprintf(stderr, "node_table_dbf_fuzz: check at line %d failed\n", line);
  std::abort();
}
#define Check(ok) ((ok) ? void(0) : Fail(__LINE__))

std::string File() {
  static std::string name = sys::TempFolder() + "korvan-node-dbf-fuzz-" + std::to_string(sys::ProcessId()) + ".dbf";
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ShowErrorProc = [](const std::string&) {};
  {
    std::ofstream f(File(), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  // Three nodes and two lines between them.
  TKorvDataBase db;
  db.Create();
  for (int i = 0; i < 3; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  fixture::AddLine(db, 2, 3);
  TForm form(nullptr);
  auto* grid = new TCsptGrid(&form, &db);
  grid->SetParent(&form);
  grid->SetupColumns();
  Check(grid->RowStore->Count() == 3);

  int32_t fields = -1;
  const int32_t code = grid->ImportDbf(File(), fields);
  std::remove(File().c_str());
  Check(code >= 0 && code <= 5);
  const int64_t nodes = db.Nodes().Count();
  if (code != 0) Check(nodes == 3);
  Check(grid->RowStore->Count() == nodes);
  for (int64_t i = 1; i <= nodes; ++i) Check(grid->RowStore->GetValue(i) == i);
  Check(fixture::Inconsistency(db).empty());
  delete grid;
  return 0;
}
