#include "loads/data/ModelCodeAccess.h"

#include <algorithm>
#include <cstring>

#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBZelKomb.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/ElmozdulasObj.h"
#include "results/store/ResultSets.h"

int32_t TModelCodeAccess::MaterialCount() const { return int32_t(db_.Materials().Count()); }

bool TModelCodeAccess::GetMaterial(int32_t i, TMaterialRec& record) const {
  std::memset(&record, 0, sizeof record);
  if (i < 1 || i > MaterialCount()) return false;
  db_.Materials().GetMaterial(i, record);
  return true;
}

int32_t TModelCodeAccess::AppendMaterial(const TMaterialRec& record) {
  return int32_t(db_.Materials().AddMaterial(record));
}

int32_t TModelCodeAccess::RebarSteelCount() const { return int32_t(db_.RebarSteels().Count()); }

bool TModelCodeAccess::GetRebarSteel(int32_t i, TRebarSteelRec& record) const {
  std::memset(&record, 0, sizeof record);
  if (i < 1 || i > RebarSteelCount()) return false;
  db_.RebarSteels().GetRebarSteel(i, record);
  return true;
}

int32_t TModelCodeAccess::AppendRebarSteel(const TRebarSteelRec& record) {
  return int32_t(db_.RebarSteels().AddRebarSteel(record));
}

bool TModelCodeAccess::GetBar(int32_t line, TCodeBar& bar) const {
  bar = TCodeBar{};
  TDBVonalObj& lines = db_.Lines();
  if (line < 1 || line > lines.Count()) return false;
  bar.Kind = lines.GetKind(line);
  if (bar.Kind > lkRib) return false;
  TLineAttrRec attr;
  if (!lines.GetAttr(line, attr)) return false;
  bar.Material = attr.Material;
  bar.Section = attr.Section;
  if (bar.Kind == lkRib) {
    bar.Eccentricity = attr.Rib.EccentricityZ;
    for (int32_t s : attr.Rib.Surface) {
      if (s < 1 || s > db_.Surfaces().Count()) continue;
      TSurfaceRec r;
      db_.Surfaces().GetSurface(s, r);
      if (r.Kind == 0) continue;
      bar.MinThickness = bar.SurfaceCount == 0 ? r.Thickness : std::min<double>(bar.MinThickness, r.Thickness);
      ++bar.SurfaceCount;
    }
  }
  return true;
}

bool TModelCodeAccess::GetSection(int32_t i, TSectionBytes& record) const {
  std::memset(record.b, 0, sizeof record.b);
  TDBSzelvenyObj& sections = db_.Sections();
  if (i < 1 || i > sections.Count()) return false;
  TSzelvenyRec r;
  sections.GetRecord(i, r);
  static_assert(sizeof r == sizeof record.b);
  std::memcpy(record.b, &r, sizeof record.b);
  return true;
}

TDBMertKombListObj* TModelCodeAccess::CriticalCombinations() { return &db_.CriticalCombinations(); }

int64_t TModelCodeAccess::NodeCount() const { return db_.NodeCount(); }
int64_t TModelCodeAccess::LineCount() const { return db_.LineCount(); }
int64_t TModelCodeAccess::SurfaceCount() const { return db_.SurfaceCount(); }
int32_t TModelCodeAccess::LoadGroupCount() const { return int32_t(db_.LoadGroupCount()); }
bool TModelCodeAccess::AnyCaseInGroup() const {
  TTeherEsetRec c;
  for (int64_t i = 1; i <= db_.LoadCases().Count(); ++i)
    if (db_.LoadCases().GetLoadCase(i, c) && c.Group != 0) return true;
  return false;
}
int32_t TModelCodeAccess::PlainLoadCaseCount() const {
  int32_t n = 0;
  for (int64_t i = 1; i <= db_.LoadCases().Count(); ++i)
    if (db_.LoadCases().IsStandardCase(i)) ++n;
  return n;
}
bool TModelCodeAccess::GetLoadGroup(int32_t i, TLoadGroupRec& group) const {
  group = TLoadGroupRec{};
  TTeherCsoportRec r;
  if (i < 1 || i > db_.LoadGroups().Count() || !db_.LoadGroups().GetGroup(i, r)) return false;
  static_assert(sizeof r == sizeof group);
  std::memcpy(&group, &r, sizeof group);
  return true;
}
void TModelCodeAccess::SetLoadGroup(int32_t i, const TLoadGroupRec& group) {
  if (i < 1 || i > db_.LoadGroups().Count()) return;
  TTeherCsoportRec r;
  std::memcpy(&r, &group, sizeof r);
  db_.LoadGroups().SetGroup(i, r);
}
int32_t TModelCodeAccess::LoadCaseCount() const { return int32_t(db_.LoadCases().Count()); }
int32_t TModelCodeAccess::LoadCaseGroup(int32_t c) const {
  TTeherEsetRec r;
  if (c < 1 || c > LoadCaseCount() || !db_.LoadCases().GetLoadCase(c, r)) return 0;
  return r.Group;
}
bool TModelCodeAccess::HasStaticDisplacements() const {
  const TResultSets* sets = db_.ResultSets();
  return sets && sets->StatikaI && sets->StatikaI->Displacements[0] && sets->StatikaI->Displacements[0]->Count() > 0;
}

bool TModelCodeAccess::GetSurfaceParams(int32_t i, TSurfaceParamBytes& record) const {
  const TDBVasParObj& params = db_.Surfaces().Params();
  if (i < 1 || i > params.Count() || !params.Get(i, record.b)) return false;
  return record.b[0] != 0;
}

void TModelCodeAccess::GoverningDisplacementCombinations(std::vector<TGoverningCombination>& list) {
  list.clear();
  TResultSets* sets = db_.ResultSets();
  if (!sets || !sets->StatikaI) return;
  auto* governing = dynamic_cast<TMertElmozdulasI*>(sets->StatikaI->GoverningDisplacements[0].get());
  if (!governing || !governing->Build()) return;
  const int32_t n = governing->EntityCount();
  // The store keeps the minima first, then the maxima: maxima are asked first.
  for (int32_t side : {2, 1})
    for (int32_t node = 1; node <= n; ++node) {
      const int64_t record = int64_t(side - 1) * n + node;
      TElmozdulasRec value{};
      TGoverningDispCombRec comb{};
      if (!governing->Get(record, &value) || !governing->GetCombinationRecord(record, comb)) continue;
      for (int32_t component = 1; component <= 3; ++component) {
        if (value.v[component - 1] == 0) continue;
        TGoverningCombination entry;
        governing->GetMembers(node, component, entry.Terms, side);
        entry.Leading = comb.Leading[component - 1];
        list.push_back(std::move(entry));
      }
    }
}

std::string TModelCodeAccess::ModelFileName() const { return db_.GetFileName(); }

bool TModelCodeAccess::ExchangeHasData() const { return db_.CombinationExchange().HasData == 1; }

void TModelCodeAccess::WriteExchangeFile(const std::string& fileName) {
  db_.CombinationExchange().WriteCmbFile(fileName);
}

int32_t TModelCodeAccess::ReadExchangeFile(const std::string& fileName) {
  return db_.CombinationExchange().ReadCmbFile(fileName);
}

void TModelCodeAccess::DeleteGeneratedCombinations() { db_.Combinations().DeleteGeneratedCombinations(); }

int32_t TModelCodeAccess::CallCombinator(int32_t caseCount, int32_t codeId, const std::string& fileName) {
  return RunCombinator(caseCount, codeId, fileName);
}
void TModelCodeAccess::Modified() { db_.Changed({ckModified}); }

void TModelCodeAccess::ReportError(int32_t code, int32_t value, const std::string& text) {
  db_.ErrorMessage(code, value, 0, text);
}
