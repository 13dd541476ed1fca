// Any bytes as a model file: opening refuses or repairs it and never
// crashes, hangs, reads outside a table or allocates for counts the file
// does not hold; files of older versions go through the version check and
// its steps. A model that opens holds tables that agree with each other,
// answers its queries, deletes nodes and merges what stands on something
// else without breaking a reference, writes
// blocks that read back into the same blocks, and is saved as 6.0 and
// opened again without harm. Its column sections either read into runs of
// bars that lie apart inside the bar store, or are refused whole and kept.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "design/rccolumn/VBOKmtList.h"
#include "files/VersionCheck.h"
#include "foundation/text/FontText.h"
#include "model/core/ChangeSet.h"
#include "model/core/KeptBlocks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/tests/ModelFixture.h"

namespace {

std::string Folder() {
  static bool ready = false;
  if (!ready) {
    ready = true;
    FuzzScratchFolder("modelfile-fuzz");
    FuzzSilenceMessages();
    InstallVersionDriver();
    InstallColumnSectionList();
  }
  return FuzzScratchFolder("modelfile-fuzz");
}

#define Check(ok, what) ((ok) ? void(0) : FuzzCheckFailed("modelfile_fuzz", __LINE__, what))

std::string Bytes(const TPackedFile& f) {
  std::string b(size_t(f.Count()), '\0');
  if (f.Count() > 0) f.GetRange(1, f.Count(), b.data());
  return b;
}

// Every query over every record of the tables.
void Walk(TKorvDataBase& db) {
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  TDBRegioObj& domains = db.Domains();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    TLineInfoRec info;
    lines.GetLineInfo(i, info);
    lines.GetLength(i);
  }
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    TVector3 c, n;
    TLocalSystem m;
    surfaces.GetCentre(i, c);
    surfaces.GetDefaultNormal(i, n);
    surfaces.GetLocalSystem(i, m);
    surfaces.GetLocalZRefPoint(i, n);
    surfaces.ContainsPoint(i, c);
    surfaces.CommonDofMask(i);
  }
  for (int64_t i = 1; i <= nodes.Count(); ++i) nodes.GetDomainOfNode(i);
  Check(nodes.GetLineChain().Count() == nodes.Count(), "line chain");
  TRegioPoliDataA e;
  for (int64_t d = 1; d <= domains.Count(); ++d)
    for (int64_t h = 0; h <= domains.HoleCount(d) + 1; ++h) {
      domains.GetOutline(d, h, e);
      domains.NormalizeEdgeChain(e);
    }
  std::string text = lines.SelectedRangesText(0x3FF);
  TDBDimensionObj& dims = db.Dimensions();
  for (int64_t i = 1; i <= dims.Count(); ++i) {
    TVector3 p;
    for (int j = 1; j <= 4; ++j) dims.GetPoint(i, j, p);
    int32_t at;
    dims.FindDomainAt(i, at);
    dims.FindSurfaceAt(i, at);
    dims.IsDegenerate(i);
    dims.GetText(i, text);
    dims.GetValueText(i, text);
    TDimensionAngleGeometry g;
    dims.GetAngleGeometry(i, g);
    TFontDef font;
    dims.GetLabelFont(i, font);
  }
  // The column sections read hold runs inside the bar store, apart from
  // each other, a flag word per bar; refused ones stay in the kept blocks.
  if (TVBOKmtList* columns = ModelColumnSections(db)) {
    if (columns->LoadFailed()) {
      Check(columns->Count() == 0 && !columns->Fault().empty(), "refused column sections");
      Check(db.Kept().Has(kColumnSectionBlockId) || db.Kept().Has(kColumnBarBlockId), "refused blocks kept");
    }
    Check(columns->Flags().Count() == columns->BarTotal(), "a flag word per bar");
    std::vector<uint8_t> owned(size_t(columns->BarTotal() + 1), 0);
    for (int64_t i = 1; i <= columns->Count(); ++i) {
      TColumnSectionRec r;
      columns->GetSection(i, r);
      for (int32_t j = 1; j <= columns->BarCount(i); ++j) {
        const int64_t bar = columns->BarIndex(i, j);
        Check(bar >= 1 && bar <= columns->BarTotal() && !owned[size_t(bar)], "column section runs apart");
        owned[size_t(bar)] = 1;
      }
    }
  }
  dims.NewGroup();
  dims.RebindAnchors();
  db.ProcessChanges(TDBChangeSet::Range(0, 74));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = FuzzWriteInput(Folder(), "input.kvs", data, size);
  {
    // Made once: opening a file clears the model first, and the second
    // model is cleared before each reading.
    static TKorvDataBase& db = *[] {
      auto* d = new TKorvDataBase;
      d->Create();
      return d;
    }();
    static TKorvDataBase& again = *[] {
      auto* d = new TKorvDataBase;
      d->Create();
      return d;
    }();
    if (db.Open(name, false)) {
      Check(fixture::Inconsistency(db, false).empty(), fixture::Inconsistency(db, false));
      TViewSettingsRec editor = db.ViewSettingsA;
      Check(!RepairSectionEditorSettings(editor, 1.0), "section editor settings outside their limits");
      Walk(db);

      TPackedFile first;
      first.Create();
      db.WriteSections(first, nullptr, kWholeModelMask, false);
      again.Clear();
      bool fixed = false;
      again.ReadSections(first, nullptr, kWholeModelMask, fixed, false);
      TPackedFile second;
      second.Create();
      again.WriteSections(second, nullptr, kWholeModelMask, false);
      Check(Bytes(first) == Bytes(second), "blocks read back differ");

      for (int64_t i = 1; i <= db.Nodes().Count(); i += 7) db.Nodes().SetFlag(i, kFlagsSelected, true);
      db.Nodes().DeleteNodes(0);
      Check(fixture::Inconsistency(db, false).empty(), "after deletion: " + fixture::Inconsistency(db, false));
      Walk(db);

      // Everything that stands on something else merged: every reference
      // still names a live record and no line joins a node to itself.
      int32_t loose = 0;
      db.MergeCoincident(0x1FF, true, db.ModelTolerance(), loose);
      Check(fixture::Inconsistency(db, false).empty(), "after the merge: " + fixture::Inconsistency(db, false));
      for (int64_t i = 1; i <= db.Lines().Count(); ++i)
        Check(db.Lines().Line(i).N1 != db.Lines().Line(i).N2, "a line on one node after the merge");
      Walk(db);

      // Down to 6.0 and up again.
      if (db.SaveAs(Folder() + "six.kvs", 6004, true) && again.Open(Folder() + "six.kvs", true)) Walk(again);
      again.CloseFiles();
    }
    db.CloseFiles();
  }
  for (const char* file : {"input.kvs", "input.kve", "six.kvs", "six.kve"}) std::remove((Folder() + file).c_str());
  return 0;
}
