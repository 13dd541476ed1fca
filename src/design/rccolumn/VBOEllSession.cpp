/*
 * Carries a column member from the model into working lists, lets it be edited there with undo,
 * and writes it back. The working column section and cross-section are at index 1, whatever their
 * index in the model. LoadColumnSection uses the parameters read by TakeLine and the index set by
 * LoadCrossSection, so it belongs after both. SaveInto sets the column section index that
 * AssignToSelectedMembers writes into the members, so saving comes before assigning. Steps that
 * change the edited data mark the results as stale.
 */
#include "design/rccolumn/VBOEllSession.h"

#include <cstring>

#include "design/rccolumn/VBOListUndo.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "sections/SzelvenyRec.h"

namespace {

// The 28 bytes of the column's parameter block stand at offset 4 of the
// line's RC column record.
constexpr size_t kLineBlockOffset = 4;
// Keeps the block from reaching Param32: if either record changes size or layout so that they
// overlap, the build stops instead of SetLineBlock overwriting that field.
static_assert(kLineBlockOffset + sizeof(TColumnParamBlock) <= offsetof(TLineRCParamRec, Param32));

TColumnParamBlock LineBlock(const TLineRCParamRec& r) {
  TColumnParamBlock p;
  // Copying the bytes avoids reading the record through a pointer of another type, which would
  // break the aliasing rules.
  std::memcpy(&p, reinterpret_cast<const uint8_t*>(&r) + kLineBlockOffset, sizeof p);
  return p;
}

void SetLineBlock(TLineRCParamRec& r, const TColumnParamBlock& p) {
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + kLineBlockOffset, &p, sizeof p);
}

// The cross-section is of the concrete kind (its geometry's kind byte 1).
bool IsConcreteSection(TSzelvenyList& sections, int32_t index) {
  TSzelvenyRec rec{};
  // The checks run in this order because the geometry index can be used only after the section
  // record has been read.
  if (index < 1 || index > sections.Count() || !sections.GetSection(index, rec) || rec.GeomIndex <= 0) return false;
  TSzelvGeomRec g{};
  return sections.GetGeometryHeader(rec.GeomIndex, g) && g.Kind == kGeomSolid;
}

}  // namespace

TVBOEllSession::TVBOEllSession(TKorvDataBase* model) : Model(model), Columns(nullptr, kVBOEllUndoLevels) {
  Sections.CreatePlain();
  // Data points at this session's own lists, so a copied session would still point at the old one;
  // copying is deleted in the class for that reason to hold.
  Data.Sections = &Sections;
  Data.Columns = &Columns;
  TDBVonalObj::InitRCParams(LineParams);
}

TVBOKmtList* TVBOEllSession::ModelColumns() const {
  // Gives null without a model, and also when the model's list is not a TVBOKmtList, so callers
  // test the result.
  return Model ? dynamic_cast<TVBOKmtList*>(Model->ColumnSections()) : nullptr;
}

bool TVBOEllSession::IsConcreteMember(const TKorvDataBase& model, int64_t line) {
  TDBVonalObj& lines = model.Lines();
  if (line < 1 || line > lines.Count()) return false;
  const uint8_t kind = lines.GetKind(line);
  if (kind != lkBeam && kind != lkRib) return false;
  TLineAttrRec a{};
  if (!lines.GetAttr(line, a)) return false;
  return IsConcreteSection(model.Sections(), a.Section);
}

int32_t TVBOEllSession::FirstSelectedColumnLine(const TKorvDataBase& model) {
  TDBVonalObj& lines = model.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.HasFlag(i, kFlagsSelected) && IsConcreteMember(model, i)) return int32_t(i);
  return 0;
}

bool TVBOEllSession::TakeLine(int32_t line) {
  // Cleared before the checks, so a refused line leaves no member behind. LineParams and Length
  // are not reset and keep their former values in that case.
  Line = 0;
  CallerSection = CallerColumnSection = 0;
  if (!Model || !IsConcreteMember(*Model, line)) return false;
  TDBVonalObj& lines = Model->Lines();
  Line = line;
  TLineAttrRec a{};
  lines.GetAttr(line, a);
  lines.RCParams().GetParams(line, LineParams);
  TColumnParamBlock block = LineBlock(LineParams);
  const int32_t family = Model->DesignCode().OwnMaterialCodeNumber();
  // The member's own concrete stands in for a block that names none.
  if (LineParams.ColumnSection == 0 ||
      (block.Concrete == 0 && Model->Materials().IsOfCodeAndKind(a.Material, family, kMaterialConcrete))) {
    // Without an assigned column section the member's material replaces even a concrete the block
    // already names. With one, it fills only an empty entry, and only when it is a concrete of the
    // design code's family.
    block.Concrete = a.Material;
    SetLineBlock(LineParams, block);
  }
  Length = lines.GetLength(line);
  CallerSection = a.Section;
  // CallerSection must be set by now, because ColumnSectionFits compares the stored section with
  // it. A section made for another cross-section leaves CallerColumnSection at 0.
  if (ColumnSectionFits(LineParams.ColumnSection)) CallerColumnSection = LineParams.ColumnSection;
  return true;
}

bool TVBOEllSession::ColumnSectionFits(int32_t c) const {
  const TVBOKmtList* stored = ModelColumns();
  return stored && c >= 1 && c <= stored->Count() && stored->GetCrossSectionIndex(c) == CallerSection;
}

void TVBOEllSession::LoadCrossSection(int32_t index) {
  if (index > 0 && Model && IsConcreteSection(Model->Sections(), index)) {
    // The list is emptied first so that the added section becomes number 1, which the lines below
    // rely on.
    Sections.Clear();
    Sections.AddFrom(Model->Sections(), index);
    TSzelvenyRec rec{};
    // The section's own reference point becomes the origin of its plane.
    if (Sections.GetSection(1, rec)) Sections.MoveSection(1, rec.CentroidBottom, rec.CentroidLeft);
  } else {
    // An index that is out of range or not concrete ends up here just like 0: the list is empty
    // and the stored index becomes 0.
    Sections.Clear();
    index = 0;
  }
  Data.CrossSectionIndex = index;
  Data.ResultsValid = false;
  // The region, the box and the pick resolution belong to the former outline, so they are reset or
  // updated after the list has its new content.
  Data.CoverRegion.clear();
  Data.CoverRegionCover = -1;
  Data.UpdateSectionBox();
  Data.PickResolution = 0;
}

void TVBOEllSession::LoadColumnSection(int32_t index) {
  const TVBOKmtList* stored = ModelColumns();
  Columns.Clear();
  if (index > 0 && stored && index <= stored->Count()) {
    Columns.CopySection(1, *stored, index);
    // A taken member's parameters win over those stored with the section; without a member the
    // stored ones stay.
    if (Line > 0) Columns.SetParams(1, LineBlock(LineParams));
    // Deletion works on the selection, so the bits copied with the section must be cleared first
    // or their bars would go too. Thin bars are marked in the loop and removed together
    // afterwards, which keeps the bar numbers steady while it runs. Of diameters 0.5, 16 and 20
    // only the first is marked; NaN would be marked as well.
    Columns.SelectAll(false);
    for (int32_t j = 1; j <= Columns.BarCount(1); ++j) {
      TColumnBarRec bar{};
      const int64_t k = Columns.BarIndex(1, j);
      if (Columns.GetBar(k, bar) && !(bar.D >= 1.0f)) Columns.SetBarFlag(k, kBarSelected, true);
    }
    Columns.DeleteSelectedBars(1);
  } else {
    // A new column section on the present cross-section, with the member's parameters.
    TColumnSectionRec rec{};
    rec.CrossSection = Data.CrossSectionIndex;
    rec.Params = LineBlock(LineParams);
    Columns.PutSection(1, rec);
    index = 0;
  }
  Data.ColumnSectionIndex = index;
  Data.ResultsValid = false;
}

bool TVBOEllSession::ParametersGiven() const { return Params().StirrupSpacing > 0; }

TColumnParamBlock TVBOEllSession::Params() const {
  TColumnParamBlock p{};
  Columns.GetParams(1, p);
  return p;
}

void TVBOEllSession::SetParams(const TColumnParamBlock& p, const std::string& stepName) {
  // The step must be recorded before the write, otherwise undo would return to the new parameters.
  AddUndoStep(stepName);
  Columns.SetParams(1, p);
  Data.ResultsValid = false;
}

bool TVBOEllSession::CheckColumnParameters() {
  if (Columns.Count() < 1) return false;
  TColumnParamBlock p = Params();
  const bool stas = Model && Model->DesignCode().CodeId() == 1;
  // One missing value resets the whole group: with a spacing of 0.15 and Param40 at 0, the spacing
  // becomes 0.2 and Param32, Param36 and Param40 become 1. A positive Length is kept. For design
  // code id 1 the two factors must be positive too.
  bool missing = !(p.StirrupSpacing > 0) || LineParams.Param32 == 0 || LineParams.Param36 == 0 || Length == 0 ||
                 LineParams.Param40 <= 0;
  if (stas) missing = missing || !(p.ConcreteFactor > 0) || !(p.SecondFactor > 0);
  if (missing) {
    LineParams.Param32 = LineParams.Param36 = 1.0f;
    LineParams.Param40 = 1;
    if (!(Length > 0)) Length = 1.0;
    p.StirrupSpacing = kVBOEllDefaultStirrupSpacing;
    if (stas) p.ConcreteFactor = p.SecondFactor = 1.0f;
  }
  if (Model) {
    const int32_t family = Model->DesignCode().OwnMaterialCodeNumber();
    // An unfit concrete or steel is replaced by one found for the code's family, or left alone
    // when none is found. Such a replacement does not affect the return value, which reports the
    // defaults above.
    if (!Model->Materials().IsOfCodeAndKind(p.Concrete, family, kMaterialConcrete)) {
      const int64_t m = Model->Materials().FindByCodeAndKind(family, kMaterialConcrete);
      if (m > 0) p.Concrete = int32_t(m);
    }
    if (!Model->RebarSteels().IsOfCode(p.RebarSteel, family)) {
      const int64_t s = Model->RebarSteels().FindByCode(family);
      if (s > 0) p.RebarSteel = int32_t(s);
    }
  }
  // The block goes into both places, so that a later LoadColumnSection, which copies it from
  // LineParams, does not bring the old values back.
  Columns.SetParams(1, p);
  SetLineBlock(LineParams, p);
  return missing;
}

// --- undo ---

void TVBOEllSession::AddUndoStep(const std::string& name) { Columns.Undo().AddStepDefault(name); }

bool TVBOEllSession::CanUndo() const {
  bool canUndo = false, canRedo = false;
  int32_t a = 0, b = 0, c = 0, d = 0;
  // The cast is needed because the undo object is reached through a non-const call, while this
  // method is a const query.
  const_cast<TVBOKmtList&>(Columns).Undo().GetUndoRedoRange(canUndo, a, b, canRedo, c, d);
  return canUndo;
}

bool TVBOEllSession::CanRedo() const {
  bool canUndo = false, canRedo = false;
  int32_t a = 0, b = 0, c = 0, d = 0;
  const_cast<TVBOKmtList&>(Columns).Undo().GetUndoRedoRange(canUndo, a, b, canRedo, c, d);
  return canRedo;
}

bool TVBOEllSession::Undo() {
  const bool done = Columns.Undo().UndoStep();
  // Results are marked stale only when a step was really taken; a refused undo leaves them as they
  // were.
  if (done) Data.ResultsValid = false;
  return done;
}

bool TVBOEllSession::Redo() {
  const bool done = Columns.Undo().RedoStep();
  if (done) Data.ResultsValid = false;
  return done;
}

void TVBOEllSession::ClearUndo() { Columns.Undo().Clear(); }

std::string TVBOEllSession::StepName(bool redo) const {
  bool canUndo = false, canRedo = false;
  int32_t undoFrom = 0, undoTo = 0, redoFrom = 0, redoTo = 0;
  TDataBaseUndo& undo = const_cast<TVBOKmtList&>(Columns).Undo();
  undo.GetUndoRedoRange(canUndo, undoFrom, undoTo, canRedo, redoFrom, redoTo);
  // The two directions read different places: with redoFrom at 3 the redo name comes from index 2,
  // while undo reads undoFrom itself. The range is used only when its flag is set.
  if (redo) return canRedo ? undo.GetStepName(redoFrom - 1) : std::string();
  return canUndo ? undo.GetStepName(undoFrom) : std::string();
}

// --- write-back ---

bool TVBOEllSession::SaveInto(int32_t target, const std::string& name) {
  TVBOKmtList* stored = ModelColumns();
  // With 3 stored sections the targets 1 to 4 are accepted, 4 being the append. A non-null list
  // also means that Model is set, which the call to Changed below needs.
  if (!stored || Columns.Count() < 1 || target < 1 || target > stored->Count() + 1) return false;
  TColumnSectionRec rec{};
  Columns.GetSection(1, rec);
  rec.Name.Set(name);
  rec.CrossSection = Data.CrossSectionIndex;
  // The name and cross-section go into the working section first, because CopySection takes its
  // data from there.
  Columns.PutSection(1, rec);
  stored->CopySection(target, Columns, 1);
  Model->Changed({ckModified});
  Data.ColumnSectionIndex = target;
  ClearUndo();
  return true;
}

int32_t TVBOEllSession::AssignToSelectedMembers() {
  if (!Model) return 0;
  TDBVonalObj& lines = Model->Lines();
  // The block is read once from the working section, so the members written in this call share the
  // same parameters.
  const TColumnParamBlock block = Params();
  int32_t written = 0;
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag(i, kFlagsSelected) || !IsConcreteMember(*Model, i)) continue;
    // The bars lie on the window's cross-section: a member of another one
    // keeps its own record.
    TLineAttrRec a{};
    lines.GetAttr(i, a);
    if (a.Section != Data.CrossSectionIndex) continue;
    TLineRCParamRec r{};
    // The member's record is read before it is changed, so fields not set below keep their values
    // when it is put back.
    lines.RCParams().GetParams(i, r);
    r.ColumnSection = Data.ColumnSectionIndex;
    r.Param32 = LineParams.Param32;
    r.Param36 = LineParams.Param36;
    r.Param40 = LineParams.Param40;
    SetLineBlock(r, block);
    lines.RCParams().PutParams(i, r);
    ++written;
  }
  return written;
}
