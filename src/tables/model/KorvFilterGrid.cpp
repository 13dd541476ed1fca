#include "tables/model/KorvFilterGrid.h"

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/TableTexts.h"

namespace {

// Program texts of the row-set description of the filtered tables.
const TRowSetTexts kFilterRowTexts{4036, 4037, 4038, 4039, 4040, 4044, 4045, 4046};

std::unique_ptr<TSwapLong> NewStore() {
  auto store = std::make_unique<TSwapLong>();
  store->Create();
  return store;
}

void FillFlags(std::vector<bool>& flags, int64_t count, const TSwapLong* store) {
  const bool all = !store || store->Count() == 0;
  flags.assign(size_t(count + 1), all);
  if (all) return;
  for (int64_t i = 1; i <= store->Count(); ++i) {
    const int64_t n = store->GetValue(i);
    // A number outside the present elements has no entry to mark.
    if (n >= 0 && n <= count) flags[size_t(n)] = true;
  }
}

}  // namespace

std::string JoinFilterNotes(const std::string& first, const std::string& second) {
  if (first == second || second.empty()) return first;
  if (first.empty()) return second;
  return first + " / " + second;
}

std::string JoinAllFilterNotes(const std::string& domains, const std::string& surfaces, const std::string& lines) {
  const auto addLines = [&lines](std::string& text) {
    if (text.empty()) text = lines;
    else if (!lines.empty()) text += " / " + lines;
  };
  std::string text = JoinFilterNotes(domains, surfaces);
  // With equal domain and surface notes a line note equal to them is not
  // repeated; otherwise it is added whatever it says.
  if (domains != surfaces || lines != text) addLines(text);
  return text;
}

TKorvFilterGrid::TKorvFilterGrid(TComponent* AOwner, TKorvDataBase* database) : TKorvGrid(AOwner, database) {
  Filtered = true;
}

// The stores go before the table base, in the order lines, surfaces, domains.
TKorvFilterGrid::~TKorvFilterGrid() {
  LineRows.reset();
  SurfaceRows.reset();
  DomainRows.reset();
}

TKorvFilter* TKorvFilterGrid::Filter() { return DataBase() ? &EnsureModelFilter(*DataBase()) : nullptr; }

void TKorvFilterGrid::BuildSurfaceRows() {
  SurfaceRows = NewStore();
  std::string note;
  if (TKorvFilter* filter = Filter()) filter->GetSurfaceRows(*SurfaceRows, SurfaceKinds, note, StartMode);
  SaveFilterState();
  SetFilterRowSetText(note, SurfaceRows->Count());
}

void TKorvFilterGrid::BuildLineRows() {
  LineRows = NewStore();
  std::string note;
  if (TKorvFilter* filter = Filter()) filter->GetLineRows(*LineRows, LineKinds, note, StartMode);
  SaveFilterState();
  SetFilterRowSetText(note, LineRows->Count());
}

void TKorvFilterGrid::BuildSurfaceAndDomainRows() {
  DomainRows = NewStore();
  SurfaceRows = NewStore();
  std::string domainNote, surfaceNote;
  if (TKorvFilter* filter = Filter()) {
    filter->GetDomainRows(*DomainRows, SurfaceKinds, domainNote, StartMode);
    filter->GetSurfaceRows(*SurfaceRows, SurfaceKinds, surfaceNote, StartMode);
  }
  SaveFilterState();
  SetFilterRowSetText(JoinFilterNotes(surfaceNote, domainNote), SurfaceRows->Count() + DomainRows->Count());
}

void TKorvFilterGrid::BuildAllRows() {
  DomainRows = NewStore();
  LineRows = NewStore();
  SurfaceRows = NewStore();
  std::string domainNote, surfaceNote, lineNote;
  if (TKorvFilter* filter = Filter()) {
    filter->GetDomainRows(*DomainRows, SurfaceKinds, domainNote, StartMode);
    filter->GetSurfaceRows(*SurfaceRows, SurfaceKinds, surfaceNote, StartMode);
    filter->GetLineRows(*LineRows, LineKinds, lineNote, StartMode);
  }
  SaveFilterState();
  SetFilterRowSetText(JoinAllFilterNotes(domainNote, surfaceNote, lineNote),
                      SurfaceRows->Count() + LineRows->Count() + DomainRows->Count());
}

void TKorvFilterGrid::UpdateInclusion() {
  // Sized from the present counts every time, so that no number of a store
  // built before an edit reaches past the end.
  const int64_t lines = DataBase() ? DataBase()->Lines().Count() : 0;
  const int64_t surfaces = DataBase() ? DataBase()->Surfaces().Count() : 0;
  FillFlags(LineIncluded, lines, LineRows.get());
  FillFlags(SurfaceIncluded, surfaces, SurfaceRows.get());
}

bool TKorvFilterGrid::SetFilterRowSetText(const std::string& note, int64_t count) {
  const std::string text = ::RowSetText(kFilterRowTexts, StartMode, count, note, PropertyFilterActive);
  PublishRowSetText(text);
  return count != 0;
}
