// Any bytes as another model file merged into a small open model: the merge
// refuses the file or appends what it holds and never crashes, hangs or
// allocates for counts the file does not hold. A refused file leaves the
// open model as it was (its counts of nodes, lines, surfaces, domains,
// materials, sections and load cases); a merged one leaves tables that agree
// with each other and at least what the open model held.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "exchange/import/KVSMerge.h"
#include "files/VersionCheck.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

std::string Folder() {
  static bool ready = false;
  if (!ready) {
    ready = true;
    FuzzScratchFolder("merge-fuzz");
    FuzzSilenceMessages();
    InstallVersionDriver();
  }
  return FuzzScratchFolder("merge-fuzz");
}

#define Check(ok, what) ((ok) ? void(0) : FuzzCheckFailed("merge_fuzz", __LINE__, what))

// The open model: a steel material and a section, a bar of two lines and a
// square plate of four nodes beside it.
void MakeOpenModel(TKorvDataBase& db) {
  db.Clear();
  TMaterialRec m{};
  m.Kind = mkSteel;
  m.Name.Set("S235");
  m.Ex = 2.1e8;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("HEA 200");
  s.A = 5.38e-3;
  db.Sections().AddSection(s);
  for (int k = 0; k < 3; ++k) db.Nodes().AddNode({double(k), 0, 0}, DefaultDofMask, false, 0);
  fixture::AddLine(db, 1, 2, 1, 1);
  fixture::AddLine(db, 2, 3, 1, 1);
  const double corners[4][2] = {{0, 1}, {1, 1}, {1, 2}, {0, 2}};
  for (const auto& c : corners) db.Nodes().AddNode({c[0], c[1], 0}, DefaultDofMask, true, 0);
  for (int32_t k = 0; k < 4; ++k) fixture::AddLine(db, 4 + k, 4 + (k + 1) % 4);
  fixture::AddSurface(db, {4, 5, 6, 7}, {3, 4, 5, 6}, ekPlate, 0, 0.2f);
}

struct TFingerprint {
  int64_t Nodes, Lines, Surfaces, Domains, Materials, Sections, Cases;
  bool operator==(const TFingerprint&) const = default;
};

TFingerprint Fingerprint(TKorvDataBase& db) {
  return {db.Nodes().Count(),     db.Lines().Count(),    db.Surfaces().Count(),  db.Domains().Count(),
          db.Materials().Count(), db.Sections().Count(), db.LoadCases().Count()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = FuzzWriteInput(Folder(), "other.kvs", data, size);
  {
    // Made once and filled afresh for each input.
    static TKorvDataBase& db = *[] {
      auto* d = new TKorvDataBase;
      d->Create();
      return d;
    }();
    MakeOpenModel(db);
    const TFingerprint before = Fingerprint(db);
    TKVSMergeReport report;
    const TKVSMergeResult result = MergeModelFile(db, name, {10, 0, 0}, 0.001, report);
    const TFingerprint after = Fingerprint(db);
    if (result != kmOk) {
      Check(after == before, "a refused file changed the open model");
    } else {
      Check(after.Nodes >= before.Nodes && after.Materials >= before.Materials &&
                after.Sections >= before.Sections && after.Cases >= before.Cases,
            "the merge lost what the open model held");
      Check(report.SkippedRecords >= 0 && report.DroppedCases >= 0 && report.DroppedLoads >= 0, "report");
      Check(fixture::Inconsistency(db, false).empty(), "after the merge: " + fixture::Inconsistency(db, false));
    }
  }
  for (const char* file : {"other.kvs", "other.kve"}) std::remove((Folder() + file).c_str());
  return 0;
}
