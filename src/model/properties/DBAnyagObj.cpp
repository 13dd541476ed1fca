/*
 * Holds the table of materials and the table of rebar steels, and keeps in order the numbers by
 * which the rest of the model names them. Lines, surfaces, domains and design parameters store a
 * position counted from 1, so deleting an entry means walking those tables, taking out what named
 * it and moving higher numbers down. Replacing a material compares old and new values to choose
 * which results are reported stale. The clipboard functions turn material records into bytes and
 * back, checking them on the way in.
 */
#include "model/properties/DBAnyagObj.h"

#include <cmath>
#include <cstring>

#include "foundation/settings/ShellHooks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/NameCombo.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBJointObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/SysLocale.h"

namespace {

constexpr int32_t kTextDeleteMaterialTitle = 12100;
constexpr int32_t kTextDeleteMaterial = 12101;

// What reinforcement design reads of a concrete: its parameters are stale.
constexpr TDBChangeSet kReinforcementStale{ckMaterialResults, ckRequiredReinforcement, ckReinforcementCheck,
                                           ckCrackWidths, ckRequiredMessages, ckCheckMessages, ckCrackMessages};
constexpr TDBChangeSet kSteelDesignStale{ckSteelDesign, 74};

// A reference renumbered against a deleted index d: d becomes 0, higher
// ones move down.
int32_t Against(int32_t v, int32_t d) {
  // With d = 3, a 2 stays 2, a 3 becomes 0 and a 5 becomes 4. A 0 stays 0, as d is at least 1
  // here.
  if (v == d) return 0;
  return v > d ? v - 1 : v;
}

// Rests on the order of the line kinds: a kind added after lkRib is passed over by the loops below
// that ask this.
bool IsLineElement(uint8_t kind) { return kind <= lkRib; }

}  // namespace

// --- Clipboard records ---

std::vector<uint8_t> MaterialClipboardBytes(const std::vector<TMaterialRec>& records) {
  // The records go out as they lie in memory, so the bytes can be read back just with the same
  // record layout.
  std::vector<uint8_t> bytes(records.size() * sizeof(TMaterialRec));
  if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
  return bytes;
}

// An empty result means the record passes. The first fault found is the one reported.
std::string MaterialRecordFault(const TMaterialRec& r) {
  if (r.Designation.len > 15) return "designation longer than its field";
  if (r.FreeDesignation.len > 20) return "free designation longer than its field";
  if (r.Name.len > 15) return "name longer than its field";
  const double values[] = {r.Ex, r.Ey, r.Poisson, r.G, r.AlphaT, r.Density};
  for (double v : values)
    if (!std::isfinite(v)) return "a value that is not a number";
  // By index: the packed record's array is unaligned.
  for (size_t k = 0; k < sizeof r.Design / sizeof r.Design[0]; ++k)
    if (!std::isfinite(r.Design[k])) return "a design value that is not a number";
  return std::string();
}

// All or nothing: records is replaced after the last record has passed, so a refusal leaves the
// caller's list as it was. The error pointer may be null.
bool MaterialsFromClipboardBytes(const std::vector<uint8_t>& bytes, std::vector<TMaterialRec>& records,
                                 std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // An empty clipboard is refused too, since zero bytes would otherwise pass as a whole number of
  // records.
  if (bytes.empty() || bytes.size() % sizeof(TMaterialRec) != 0) return refuse("not whole material records");
  std::vector<TMaterialRec> read(bytes.size() / sizeof(TMaterialRec));
  std::memcpy(read.data(), bytes.data(), bytes.size());
  for (size_t k = 0; k < read.size(); ++k) {
    const std::string fault = MaterialRecordFault(read[k]);
    // Records are counted from 1 in the message.
    if (!fault.empty()) return refuse("record " + std::to_string(k + 1) + ": " + fault);
  }
  records = std::move(read);
  if (error) error->clear();
  return true;
}

// --- Materials ---

void TDBAnyagObj::Create(TKorvDataBase* database) {
  database_ = database;
  TSwapFile::Create(int32_t(sizeof(TMaterialRec)));
}

void TDBAnyagObj::MemoryMoved() {
  // A typed view of the table's own memory, which must be set again whenever that memory moves. It
  // is null while the table is not held in memory.
  records_ = inMemory_ ? reinterpret_cast<TMaterialRec*>(pages_) : nullptr;
  TSwapFile::MemoryMoved();
}

std::string TDBAnyagObj::GetName(int64_t i) const {
  TMaterialRec r{};
  // A failed read gives an empty name.
  if (!Get(i, &r)) return std::string();
  return r.Name.Get();
}

void TDBAnyagObj::FillCombo(TNameCombo& combo) const {
  FillNameCombo(combo, Count(), [this](int64_t i) { return GetName(i); });
}

// Gives one mark per material, for line elements and for surfaces that are not plain. Domains are
// not looked at here, while NamedByElements does count them.
std::unique_ptr<TSwapBool> TDBAnyagObj::UsedByElements() const {
  auto used = std::make_unique<TSwapBool>();
  used->Create();
  const int64_t n = Count();
  if (n > 0) used->ClearRange(1, n);
  auto mark = [&](int32_t m) {
    // A 0 or a number past the table marks nothing.
    if (m >= 1 && m <= n) used->SetValue(m, true);
  };
  const TDBVonalObj& lines = database_->Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (IsLineElement(lines.GetKind(l))) mark(lines.Attr(l).Material);
  const TDBFeluletObj& surfaces = database_->Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s)
    if (surfaces.Surface(s).Kind != ekPlain) mark(surfaces.Surface(s).Material);
  return used;
}

// Marks the concretes named in surface parameters that are defined; undefined parameters may still
// hold a number, which does not count.
std::unique_ptr<TSwapBool> TDBAnyagObj::UsedByReinforcement() const {
  auto used = std::make_unique<TSwapBool>();
  used->Create();
  const int64_t n = Count();
  if (n > 0) used->ClearRange(1, n);
  TDBFeluletObj& surfaces = database_->Surfaces();
  // The parameter table can be shorter than the surface table, so the loop stops at the smaller
  // count.
  const int64_t m = std::min(surfaces.Count(), surfaces.Params().Count());
  for (int64_t s = 1; s <= m; ++s) {
    const TReinforcementParamRec& p = surfaces.Params().Records()[s - 1];
    if (p.Defined != 0 && p.Concrete >= 1 && p.Concrete <= n) used->SetValue(p.Concrete, true);
  }
  return used;
}

// Compares without regard to case and gives the first match, or 0.
int64_t TDBAnyagObj::IndexOfName(const std::string& name) const {
  const std::string key = sys::UpperCase(name);
  for (int64_t i = 1; i <= Count(); ++i)
    if (sys::UpperCase(GetName(i)) == key) return i;
  return 0;
}

void TDBAnyagObj::UniqueName(const std::string& name, int64_t skip, std::string& result) const {
  MakeUniqueName(
      name, skip, [this](int64_t i, std::string& s) { s = GetName(i); }, 15, true, result);
}

void TDBAnyagObj::GetMaterial(int64_t i, TMaterialRec& r) const {
  Get(i, &r);
  // A material stored without a second modulus reads as having the same one both ways. The table
  // itself is not changed, but a record read here and put back stores the filled value.
  if (r.Ey < 1e-16) r.Ey = r.Ex;
}

// Reports just that the model was modified. Which results become stale is worked out in
// ReplaceMaterial, so a changed material that is in use should come through there.
void TDBAnyagObj::PutMaterial(int64_t i, const TMaterialRec& r) {
  Put(i, &r);
  database_->Changed({ckModified});
}

int64_t TDBAnyagObj::AddMaterial(const TMaterialRec& r) {
  Append(&r);
  database_->Changed({ckModified});
  return Count();
}

bool TDBAnyagObj::IsOfCodeAndKind(int64_t i, int32_t standard, int32_t kind) const {
  // Needed before the read, because r starts out uninitialised.
  if (i < 1 || i > Count()) return false;
  TMaterialRec r;
  Get(i, &r);
  return r.Standard == standard && r.Kind == kind;
}

int64_t TDBAnyagObj::FindByCodeAndKind(int32_t standard, int32_t kind) const {
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsOfCodeAndKind(i, standard, kind)) return i;
  return 0;
}

int32_t TDBAnyagObj::KindOf(int64_t i) const {
  if (i < 1 || i > Count()) return 0;
  TMaterialRec r;
  Get(i, &r);
  return r.Kind;
}

// The caller says how the material is used, and an unused one is simply stored. Otherwise the
// first kind of difference found decides the notice: the elastic values, then the design values of
// a steel, then those of a concrete.
void TDBAnyagObj::ReplaceMaterial(bool usedByElements, bool usedByReinforcement, const TMaterialRec& r,
                                  int64_t i) {
  TKorvDataBase& db = *database_;
  if (i >= 1 && i <= Count() && (usedByElements || usedByReinforcement)) {
    TMaterialRec old;
    GetMaterial(i, old);
    // Use by elements weighs more: the whole model counts as changed, not just the reinforcement
    // results.
    const TDBChangeSet elastic = usedByElements ? kModelChanged : kReinforcementStale;
    if (r.Ex != old.Ex || r.Ey != old.Ey || r.Poisson != old.Poisson || r.AlphaT != old.AlphaT ||
        r.Density != old.Density) {
      db.Changed(elastic);
    } else if (old.Kind == mkSteel && usedByElements) {
      auto differs = [&](std::initializer_list<int> k) {
        for (int j : k)
          if (r.Design[j] != old.Design[j]) return true;
        return false;
      };
      // Which design values matter depends on the old record's standard. For a steel of standard
      // 1, a change in Design[1] alone brings no steel design notice.
      if ((old.Standard == 1 && differs({0, 2, 3})) || (old.Standard == 2 && differs({0, 1, 2, 3})))
        db.Changed(kSteelDesignStale);
    } else if (old.Kind == mkConcrete && usedByReinforcement && (old.Standard == 1 || old.Standard == 2)) {
      // Just the leading bytes of Design are compared, so a change further on leaves the
      // reinforcement results standing.
      const size_t bytes = old.Standard == 1 ? 48 : 80;
      if (std::memcmp(r.Design, old.Design, bytes) != 0) {
        db.Changed(kReinforcementStale);
        // The new record must be in the table before the lines are synchronised, since that call
        // is given nothing but its number. The store at the end then repeats the same record.
        PutMaterial(i, r);
        db.Lines().SyncBeamMaterials(int32_t(i));
      }
    }
  }
  PutMaterial(i, r);
}

// Decides whether DeleteMaterial asks the user, so it covers domains as well as surfaces and line
// elements.
bool TDBAnyagObj::NamedByElements(int32_t d) const {
  const TDBFeluletObj& surfaces = database_->Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s)
    if (surfaces.Surface(s).Kind != ekPlain && surfaces.Surface(s).Material == d) return true;
  const TDBRegioObj& domains = database_->Domains();
  for (int64_t k = 1; k <= domains.Count(); ++k) {
    TDomainRec r;
    domains.GetDomain(k, r);
    if (r.Props.Material == d) return true;
  }
  const TDBVonalObj& lines = database_->Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (IsLineElement(lines.GetKind(l)) && lines.Attr(l).Material == d) return true;
  return false;
}

// The question comes before any change, so a no leaves the model untouched. Once the record is
// out, each reference above d is one too high until its table has been walked, which is why the
// walks follow in the same call. The selections of surfaces, domains and lines are used as
// deletion marks and are lost.
bool TDBAnyagObj::DeleteMaterial(int64_t index) {
  if (index < 1 || index > Count()) return false;
  TKorvDataBase& db = *database_;
  const int32_t d = int32_t(index);
  // Surfaces and domains made of it go with it: only with the user's yes.
  if (NamedByElements(d) &&
      !AskQuestion(ProgramText(kTextDeleteMaterialTitle) + "|" + ProgramText(kTextDeleteMaterial)))
    return false;
  Delete(d);

  // Parameters that name the deleted concrete are switched off and not pointed at another
  // material. Those that name a higher one just follow it.
  auto renumberParams = [&](TReinforcementParamRec& p) {
    if (p.Defined == 0) return;
    if (p.Concrete == d) {
      p.Defined = 0;
      db.Changed(kReinforcementStale);
    } else if (p.Concrete > d) {
      --p.Concrete;
    }
  };

  TDBFeluletObj& surfaces = db.Surfaces();
  surfaces.SelectAll(false);
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TSurfaceRec& r = surfaces.SurfaceRef(s);
    if (r.Kind == ekPlain) continue;
    // A marked surface keeps the old number, as it is deleted right after the loop.
    if (r.Material == d) surfaces.Flags().SetFlags(s, kFlagsSelected);
    else if (r.Material > d) --r.Material;
    if (s <= surfaces.Params().Count()) renumberParams(surfaces.Params().Records()[s - 1]);
  }
  // Deleted after the walk, because removing surfaces inside it would shift the numbers being
  // counted through.
  if (surfaces.SelectedCount() > 0) surfaces.DeleteSurfaces(0, true, false, true);

  TDBRegioObj& domains = db.Domains();
  domains.SelectAll(false);
  for (int64_t k = 1; k <= domains.Count(); ++k) {
    TDomainRec r;
    domains.GetDomain(k, r);
    if (r.Props.Material == d) domains.Flags().SetFlags(k, kFlagsSelected);
    else if (r.Props.Material > d) --r.Props.Material;
    // r is a copy, so the lowered number has to be written back.
    domains.PutDomain(k, r);
    if (k <= domains.Params().Count()) renumberParams(domains.Params().Records()[k - 1]);
  }
  if (domains.SelectedCount() > 0) domains.DeleteDomains(0);

  TDBVonalObj& lines = db.Lines();
  // Lines are treated more mildly than surfaces and domains: one made of the material loses its
  // element but is not itself deleted.
  lines.SelectAll(false);
  bool anyLine = false;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!IsLineElement(lines.GetKind(l))) continue;
    TLineAttrRec& a = lines.Attrs().Records()[l - 1];
    if (a.Material == d) {
      lines.Flags().SetFlags(l, kFlagsSelected);
      anyLine = true;
    } else if (a.Material > d) {
      --a.Material;
    }
  }
  // The mask has one bit for each line kind whose elements are to be cleared.
  if (anyLine) lines.ClearElements(0, (1u << lkTruss) | (1u << lkBeam) | (1u << lkRib));
  owners::ColumnSectionsMaterialDeleted(db, d);
  // A second walk, after the clearing, so it goes by the kinds the lines have now. It counts on
  // RCParams having a record for each line element.
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!IsLineElement(lines.GetKind(l))) continue;
    TLineRCParamRec& rc = lines.RCParams().Records()[l - 1];
    rc.Material = Against(rc.Material, d);
  }
  // The concrete of a bar's beam design record follows its line's material.
  for (int64_t k = 1; k <= lines.BeamDesign().Count(); ++k) {
    uint8_t* concrete = lines.BeamDesign().Records()[k - 1].Bytes;
    int32_t m;
    // The number sits in the first four bytes of a plain byte array. It is copied out and back
    // because such an array need not be aligned for an int32.
    std::memcpy(&m, concrete, 4);
    m = Against(m, d);
    std::memcpy(concrete, &m, 4);
  }
  owners::ResetElementFilter(db);
  owners::ReportMaterialDeleted(db, d);
  db.Joints().MaterialDeleted(d);
  db.Changed({ckModified});
  return true;
}

// --- Rebar steels ---

void TDBBetonacelObj::Create(TKorvDataBase* database) {
  database_ = database;
  TSwapFile::Create(int32_t(sizeof(TRebarSteelRec)));
}

void TDBBetonacelObj::GetRebarSteel(int64_t i, TRebarSteelRec& r) const { Get(i, &r); }

int64_t TDBBetonacelObj::AddRebarSteel(const TRebarSteelRec& r) {
  Append(&r);
  database_->Changed({ckModified});
  return Count();
}

// Case does not matter here either, and 0 means no such steel.
int64_t TDBBetonacelObj::IndexOfName(const std::string& name) const {
  const std::string key = sys::UpperCase(name);
  TRebarSteelRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    Get(i, &r);
    if (sys::UpperCase(r.Name.Get()) == key) return i;
  }
  return 0;
}

int64_t TDBBetonacelObj::FindByCode(int32_t standard) const {
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsOfCode(i, standard)) return i;
  return 0;
}

bool TDBBetonacelObj::IsOfCode(int64_t i, int32_t standard) const {
  if (i < 1 || i > Count()) return false;
  TRebarSteelRec r;
  Get(i, &r);
  return r.Standard == standard;
}

// Collects the steels named by surface and domain parameters, column sections, line reinforcement
// parameters and beam design records. DeleteMapped walks the same places, so a new table that
// names steels has to be added to both, or DeleteUnused would remove a steel still in use.
std::unique_ptr<TSwapBool> TDBBetonacelObj::UsedRebarSteels() const {
  auto used = std::make_unique<TSwapBool>();
  used->Create();
  const int64_t n = Count();
  if (n > 0) used->ClearRange(1, n);
  auto mark = [&](int32_t r) {
    if (r >= 1 && r <= n) used->SetValue(r, true);
  };
  TKorvDataBase& db = *database_;
  for (TDBVasParObj* params : {&db.Surfaces().Params(), &db.Domains().Params()})
    for (int64_t k = 1; k <= params->Count(); ++k)
      if (params->Records()[k - 1].Defined != 0) mark(params->Records()[k - 1].RebarSteel);
  owners::MarkColumnRebarSteels(db, *used);
  TDBVonalObj& lines = db.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!IsLineElement(lines.GetKind(l))) continue;
    mark(lines.RCParams().Records()[l - 1].RebarSteel);
    if (!lines.HasBeamDesignParams(l)) continue;
    TBeamDesignRec b;
    lines.GetBeamDesignParams(l, b);
    int32_t r1, r2;
    // The two steel numbers of a beam design record stand at bytes 4 and 8, behind the concrete's
    // number at byte 0.
    std::memcpy(&r1, b.Bytes + 4, 4);
    std::memcpy(&r2, b.Bytes + 8, 4);
    mark(r1);
    mark(r2);
  }
  return used;
}

void TDBBetonacelObj::DeleteRebarSteel(int64_t index) {
  if (index < 1 || index > Count()) return;
  TSwapLong map;
  map.Create();
  // For four steels and index 2 the map reads 1, 0, 2, 3.
  for (int64_t i = 1; i <= Count(); ++i) map.Add(i == index ? 0 : int32_t(i < index ? i : i - 1));
  DeleteMapped(map);
}

// The map needs an entry for each steel in the table: its new number, or 0 when it goes. The
// steels are removed first, and the references follow from the map, which still knows the old
// count.
void TDBBetonacelObj::DeleteMapped(const TSwapLong& map) {
  TKorvDataBase& db = *database_;
  const int64_t removed = DeleteWhere(nullptr, [&map](int64_t i, void*, void*) { return map.GetValue(i) == 0; });
  // Numbers past the table move down with it, as one deletion moves them.
  auto mapped = [&](int32_t v) {
    if (v < 1) return v;
    // With four steels of which one goes, a stray 6 becomes 5. Numbers below 1 name no steel and
    // are left alone.
    return v <= map.Count() ? map.GetValue(v) : int32_t(v - removed);
  };
  for (TDBVasParObj* params : {&db.Surfaces().Params(), &db.Domains().Params()})
    for (int64_t k = 1; k <= params->Count(); ++k) {
      TReinforcementParamRec& p = params->Records()[k - 1];
      if (p.Defined == 0) continue;
      p.RebarSteel = mapped(p.RebarSteel);
      // Parameters without a steel cannot be designed with, so they are switched off and the
      // reinforcement results reported stale.
      if (p.RebarSteel == 0) {
        p.Defined = 0;
        db.Changed(kReinforcementStale);
      }
    }
  owners::ColumnSectionsRebarSteelsRenumbered(db, map);
  TDBVonalObj& lines = db.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!IsLineElement(lines.GetKind(l))) continue;
    TLineRCParamRec& rc = lines.RCParams().Records()[l - 1];
    // A line whose steel goes is left with 0 here and keeps its other parameters.
    rc.RebarSteel = mapped(rc.RebarSteel);
  }
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    // Goes by line and not by record, since clearing a beam design takes the line's number. Lines
    // without a record are skipped.
    const int32_t k = lines.BeamDesignIndex().GetValue(l);
    if (k < 1 || k > lines.BeamDesign().Count()) continue;
    uint8_t* b = lines.BeamDesign().Records()[k - 1].Bytes;
    int32_t r1, r2;
    std::memcpy(&r1, b + 4, 4);
    std::memcpy(&r2, b + 8, 4);
    r1 = mapped(r1);
    r2 = mapped(r2);
    // A beam design needs both steels, so losing either one clears it. Otherwise both new numbers
    // are written back together.
    if (r1 == 0 || r2 == 0) {
      lines.ClearBeamDesignParams(l);
    } else {
      std::memcpy(b + 4, &r1, 4);
      std::memcpy(b + 8, &r2, 4);
    }
  }
  db.Changed({ckModified});
}

// An unused steel is named by nothing that a deletion would disarm, so one
// map does what deleting them one by one from the last would.
void TDBBetonacelObj::DeleteUnused() {
  const std::unique_ptr<TSwapBool> used = UsedRebarSteels();
  TSwapLong map;
  map.Create();
  int32_t k = 0;
  // With steels 1 and 3 used out of four the map is 1, 0, 2, 0 and k ends at 2.
  for (int64_t i = 1; i <= Count(); ++i) map.Add(used->GetValue(i) ? ++k : 0);
  // When each steel is in use nothing is touched and no change is reported.
  if (k < Count()) DeleteMapped(map);
}
