/*
 * Walks the model tables by their 1-based indices and passes what is chosen to the format's write
 * operations. The phases form a chain: materials, sections and nodes are marked in the shared
 * flags_ by a pass over the lines or nodes, then written in index order, and with Renumber each
 * leaves its new numbers in a map. Beams read those three maps and fill the line map, which
 * chains, loads and internal forces use in turn. The phase order is therefore part of the result,
 * and the selection flags must stay unchanged from the first phase to the last.
 */
#include "exchange/export/Exporter.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "design/steel/SzerkezetiLancKereso.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/MaterialRecords.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr int kExportBarForces = 36;

// A kind outside 0..15 belongs to no set; the range test also keeps the shift within the 16 bits.
bool InKindSet(TKindSet16 set, int kind) { return kind >= 0 && kind < 16 && ((set >> kind) & 1) != 0; }

// The entity a load of the kind sits on: 1 a node, 2 a line, 0 anything else.
int ExportLoadEntity(int kind) {
  if (kind == 1) return 1;
  if ((kind >= 3 && kind <= 13) || (kind >= 20 && kind <= 24)) return 2;
  return 0;
}

}  // namespace

TExporter::TExporter(TKorvDataBase& db, const std::string& fileName) : FileName(fileName), db_(db) {}

bool TExporter::Chosen(bool selected) const { return !SelectedOnly || selected; }

bool TExporter::LineChosen(int64_t line, TKindSet16 kinds) const {
  const TDBVonalObj& lines = db_.Lines();
  if (!InKindSet(kinds, lines.GetKind(line))) return false;
  return !SelectedOnly || lines.HasFlag(line, kFlagsSelected);
}

void TExporter::Run() {
  // Slot 0 is unused because model indices start at 1. Filling with 0 makes everything "not
  // exported" until its phase assigns a number, and drops the numbers of an earlier run.
  if (Renumber) {
    materialMap_.assign(size_t(db_.Materials().Count()) + 1, 0);
    sectionMap_.assign(size_t(db_.Sections().Count()) + 1, 0);
    nodeMap_.assign(size_t(db_.Nodes().Count()) + 1, 0);
    lineMap_.assign(size_t(db_.Lines().Count()) + 1, 0);
  }
  // Phases 5 to 7 are tested before phase 4, so that switching on loads alone also brings in
  // materials, sections and nodes. The switches are changed in the object itself and stay on after
  // the run.
  if (Phases[5] || Phases[6] || Phases[7]) Phases[4] = true;
  if (Phases[4]) Phases[1] = Phases[2] = Phases[3] = true;
  BeginExport();
  for (int32_t phase = 1; phase <= kExportPhases; ++phase) {
    if (!Phases[phase]) continue;
    BeginBlock(phase);
    // The marks of one phase mean nothing to the next; phases 1 to 3 each size the array again for
    // their own table.
    flags_.clear();
    switch (phase) {
      case 1: ExportMaterials(); break;
      case 2: ExportSections(); break;
      case 3: ExportNodes(); break;
      case 4: ExportBeams(); break;
      case 5: ExportChains(); break;
      case 6: ExportLoads(); break;
      default: ExportInternalForces(); break;
    }
  }
  EndExport();
}

// Every exported line's material, also a truss's: a material number in a
// beam record always names a material record of the file.
void TExporter::ExportMaterials() {
  const TDBVonalObj& lines = db_.Lines();
  const int64_t count = db_.Materials().Count();
  flags_.assign(size_t(count) + 1, 0);
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!LineChosen(l, LineKinds)) continue;
    const int32_t m = lines.Attr(l).Material;
    // A material index outside the table is ignored here, so with Renumber the beam record later
    // gets material number 0.
    if (m >= 1 && m <= count) flags_[size_t(m)] = 1;
  }
  int32_t n = 0;
  TMaterialRec rec{};
  for (int64_t m = 1; m <= count; ++m) {
    if (!flags_[size_t(m)]) continue;
    db_.Materials().GetMaterial(m, rec);
    // Numbers follow the index order of the used materials, without gaps: if lines use only
    // materials 2 and 5, these are written as 1 and 2, and the map holds 1 at index 2, 2 at index
    // 5 and 0 elsewhere.
    WriteMaterial(++n, rec);
    if (Renumber) materialMap_[size_t(m)] = n;
  }
}

void TExporter::ExportSections() {
  const TDBVonalObj& lines = db_.Lines();
  const int64_t count = db_.Sections().Count();
  flags_.assign(size_t(count) + 1, 0);
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!LineChosen(l, LineKinds)) continue;
    const int32_t s = lines.Attr(l).Section;
    if (s >= 1 && s <= count) flags_[size_t(s)] = 1;
  }
  int32_t n = 0;
  TSzelvenyRec rec{};
  for (int32_t s = 1; s <= count; ++s) {
    if (!flags_[size_t(s)]) continue;
    db_.Sections().GetRecord(s, rec);
    WriteSection(++n, rec);
    if (Renumber) sectionMap_[size_t(s)] = n;
  }
}

// With node line kinds the end nodes of the exported lines go, of these
// kinds and of every exported kind, so that no beam record names a node
// the file leaves out.
void TExporter::ExportNodes() {
  TDBCspObj& nodes = db_.Nodes();
  const TDBVonalObj& lines = db_.Lines();
  const int64_t count = nodes.Count();
  flags_.assign(size_t(count) + 1, 0);
  if (NodeLineKinds != 0) {
    const TKindSet16 kinds = TKindSet16(NodeLineKinds | LineKinds);
    for (int64_t l = 1; l <= lines.Count(); ++l) {
      if (!LineChosen(l, kinds)) continue;
      const TLineNodeRec& r = lines.Line(l);
      for (const int32_t nd : {int32_t(r.N1), int32_t(r.N2)})
        if (nd >= 1 && nd <= count) flags_[size_t(nd)] = 1;
    }
  } else {
    // Without node line kinds the lines play no part: each node goes by its own selection flag, or
    // all go when SelectedOnly is off.
    for (int64_t nd = 1; nd <= count; ++nd) flags_[size_t(nd)] = Chosen(nodes.HasFlag(nd, kFlagsSelected));
  }
  // The chain is fetched only when supports are wanted; without it every node is written with a
  // null support.
  TChainFile* chain = SupportKinds != 0 ? &nodes.GetSupportChain() : nullptr;
  const TDBTamaszObj& supports = db_.Supports();
  int32_t n = 0;
  for (int64_t nd = 1; nd <= count; ++nd) {
    if (!flags_[size_t(nd)]) continue;
    const TSupportRec* support = nullptr;
    if (chain)
      for (const int32_t s : chain->ChainValues(nd))
        if (s >= 1 && s <= supports.Count() && InKindSet(SupportKinds, supports.Support(s).Kind)) {
          // Only one support goes with a node, the first in chain order whose kind is in the set;
          // the pointer stays null when none matches.
          support = &supports.Support(s);
          break;
        }
    WriteNode(nd, ++n, support);
    if (Renumber) nodeMap_[size_t(nd)] = n;
  }
}

void TExporter::ExportBeams() {
  const TDBVonalObj& lines = db_.Lines();
  int32_t c = 0;
  TLineInfoRec info{};
  TSzelvenyRec section{};
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!LineChosen(l, LineKinds)) continue;
    ++c;
    lines.GetLineInfo(l, info);
    // The bed across the bar's bending plane, per unit of the section's
    // width.
    double k = 0;
    // This must come before the renumbering below, because the section is looked up by its model
    // index. A bed of 2000 on a section 0.2 wide gives k = 10000; without a positive bed, a
    // readable section or a positive width k stays 0.
    if (info.Kind == lkBeam || info.Kind == lkRib) {
      const float bed = info.Kind == lkBeam ? info.Attr.Beam.Bed[2] : info.Attr.Rib.Bed[2];
      if (bed > 0 && db_.Sections().GetSection(info.Attr.Section, section) && section.Width > 0)
        k = double(bed) / section.Width;
    }
    // info is a copy, so the new numbers go into the record for the file and leave the model's
    // line as it is.
    if (Renumber) {
      info.StartNode = NodeNumber(info.StartNode);
      info.EndNode = NodeNumber(info.EndNode);
      info.Attr.Material = MaterialNumber(info.Attr.Material);
      info.Attr.Section = SectionNumber(info.Attr.Section);
      lineMap_[size_t(l)] = c;
    }
    WriteBeam(l, c, k, info);
  }
}

// The chains of the whole model, through any node where two or more lines
// end; the finder reads the selection, so every line is selected for it
// and the selection of lines and nodes is put back afterwards.
void TExporter::ExportChains() {
  TDBVonalObj& lines = db_.Lines();
  TDBCspObj& nodes = db_.Nodes();
  std::vector<uint8_t> lineSel(size_t(lines.Count()) + 1), nodeSel(size_t(nodes.Count()) + 1);
  for (int64_t l = 1; l <= lines.Count(); ++l) lineSel[size_t(l)] = lines.HasFlag(l, kFlagsSelected);
  for (int64_t nd = 1; nd <= nodes.Count(); ++nd) nodeSel[size_t(nd)] = nodes.HasFlag(nd, kFlagsSelected);
  std::shared_ptr<TSzerkezetiLanc> chains;
  {
    // Putting the selection back in a destructor covers an exception from the finder too. The
    // later phases read the same flags, so a selection left changed here would alter which loads
    // and forces go out.
    struct TSelectionBack {
      TDBVonalObj& lines;
      TDBCspObj& nodes;
      const std::vector<uint8_t>& l;
      const std::vector<uint8_t>& n;
      ~TSelectionBack() {
        for (size_t i = 1; i < l.size(); ++i) lines.SetFlag(int64_t(i), kFlagsSelected, l[i] != 0);
        for (size_t i = 1; i < n.size(); ++i) nodes.SetFlag(int64_t(i), kFlagsSelected, n[i] != 0);
      }
    } back{lines, nodes, lineSel, nodeSel};
    lines.SelectAll(true);
    TSzerkezetiLancKereso finder(db_);
    finder.SetMode(0);
    chains = finder.FindChains();
  }
  if (!chains) return;
  // The chain number is the finder's own index. As the chains cover the whole model, a line that
  // phase 4 left out reaches WriteChainMember as beam 0 when renumbering is on.
  for (int64_t i = 1; i <= chains->Count(); ++i)
    for (const int32_t l : chains->ChainLines(i)) WriteChainMember(int32_t(i), Renumber ? LineNumber(l) : l);
}

// A load whose node or bar the file leaves out stays out too: its element
// number would name nothing in the file.
void TExporter::ExportLoad(TTeherRec load) {
  if (!HasKind(LoadKinds, load.Kind)) return;
  const int entity = ExportLoadEntity(load.Kind);
  const int32_t element = load.Entity;
  if (entity == 1) {
    if (element < 1 || element > db_.Nodes().Count() || !Chosen(db_.Nodes().HasFlag(element, kFlagsSelected))) return;
    // The assignment inside the condition is intended: the new number is stored first, and 0, a
    // node that phase 3 did not write, drops the load.
    if (Renumber && (load.Entity = NodeNumber(element)) == 0) return;
  } else if (entity == 2) {
    if (element < 1 || element > db_.Lines().Count() || !Chosen(db_.Lines().HasFlag(element, kFlagsSelected))) return;
    if (Renumber && (load.Entity = LineNumber(element)) == 0) return;
  } else {
    return;
  }
  WriteLoad(load, element);
}

void TExporter::ExportLoads() {
  const TDBTeherObj& loads = db_.Loads();
  TTeherRec r{};
  for (int64_t i = 1; i <= loads.Count(); ++i)
    if (loads.GetLoad(i, r)) ExportLoad(r);
  // The loads made from combinations follow the plain ones and pass the same tests in ExportLoad;
  // they are read into the same record type.
  const std::unique_ptr<TSwapFile> combined = db_.Combinations().CombinedLoads(LoadKinds);
  if (!combined) return;
  for (int64_t i = 1; i <= combined->Count(); ++i)
    if (combined->Get(i, &r)) ExportLoad(r);
}

void TExporter::ExportInternalForces() {
  db_.ProcessChanges({ckLineElements, kExportBarForces});
  TResultSets* sets = db_.ResultSets();
  // Only the value 2 picks the nonlinear set; any other value reads the linear one.
  TStatikaIEredmObj* set = !sets ? nullptr : AnalysisKind == 2 ? sets->StatikaII.get() : sets->StatikaI.get();
  if (!set) return;
  TDBVonalObj& lines = db_.Lines();
  // One result number runs over load cases and combinations together: 3 cases and 2 combinations
  // give results 1 to 5.
  const int32_t results = int32_t(db_.LoadCases().Count() + db_.Combinations().Count());
  TRudIgeObj* beams = set->BeamForces.get();
  TBordaIgeObj* ribs = set->RibForces.get();
  if (ribs && !ribs->Loaded()) ribs->Load();
  // The element numbers, brought up to date once for every line.
  if (lines.Count() > 0) lines.GetResultIndex(1);
  TResultIndexRec e{};
  TRudIgeRec rec{};
  TBordaIgeRec rib{};
  // The records to come, counted first, so that the format can make room
  // for all of them at once.
  int64_t expected = 0;
  // This pass must keep the same choice of lines and results as the writing pass below. A record
  // that cannot be read there is skipped, so fewer may follow than were announced.
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!LineChosen(l, LineKinds)) continue;
    const uint8_t kind = lines.GetKind(l);
    const int32_t element = lines.Attr(l).ElementNumber;
    for (int32_t r = 1; r <= results; ++r) {
      if (kind == lkBeam && beams && beams->GetIndexEntry(r, element, e)) expected += e.Count;
      if (kind == lkRib && ribs && r <= ribs->ResultCount() && element >= 1 && element <= ribs->RibCount())
        expected += kRibNodes;
    }
  }
  ExpectRecords(expected);
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!LineChosen(l, LineKinds)) continue;
    const uint8_t kind = lines.GetKind(l);
    if (kind != lkBeam && kind != lkRib) continue;
    const int32_t b = Renumber ? LineNumber(l) : int32_t(l);
    // Results are stored by element number, while the file names the bar by b; the two must not be
    // mixed.
    const int32_t element = lines.Attr(l).ElementNumber;
    if (kind == lkBeam) {
      if (!beams) continue;
      for (int32_t r = 1; r <= results; ++r) {
        if (!beams->GetIndexEntry(r, element, e)) continue;
        const int64_t first = e.First;
        const int32_t sections = e.Count;
        for (int32_t k = 0; k < sections; ++k) {
          if (!beams->GetRecord(first + k, rec)) continue;
          float six[6];
          // Copies the first six floats of the stored values as they lie in memory, so their order
          // there must be the one WriteInternalForce expects.
          std::memcpy(six, &rec.v, sizeof six);
          WriteInternalForce(b, r, rec.x, six);
        }
      }
      continue;
    }
    if (!ribs) continue;
    const double length = db_.Loads().BarLength(int32_t(l));
    for (int32_t r = 1; r <= results; ++r) {
      if (!ribs->GetForce(r, element, rib)) continue;
      for (int32_t p = 0; p < kRibNodes; ++p) {
        float six[6];
        std::memcpy(six, &rib.v[p], sizeof six);
        // Rib results have no stored position: p counts half lengths, so on a 6 m rib p = 0, 1 and
        // 2 give 0, 3 and 6 m.
        WriteInternalForce(b, r, length * p / 2, six);
      }
    }
  }
}
