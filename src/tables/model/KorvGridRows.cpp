// The row builders of the spring, gap and link tables.
#include <memory>
#include <string>

#include "model/nodes_lines/DBVonalObj.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/KorvGrid.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTul2.h"

namespace {

constexpr TRowSetTexts kSpringRowTexts{3412, 3413, 3414, 3415, 3416, 3417};
constexpr TRowSetTexts kGapRowTexts{3418, 3419, 3420, 3421, 3422, 3423};
constexpr TRowSetTexts kLinkRowTexts{3424, 3425, 3426, 3427, 3428, 3429};

}  // namespace

// Both ways fill the same RowStore. The callbacks run before this returns, so they may hold this
// and local values, and the rows are in place before the text that counts them is made.
void TKorvGrid::BuildStartingSetRows(const std::function<void(TSwapLong&, uint8_t&, std::string&)>& rows,
                                     const std::function<void(TSwapLong&)>& whole, const TRowSetTexts& texts) {
  if (!RowStore) {
    RowStore = std::make_unique<TSwapLong>();
    RowStore->Create();
  }
  std::string note;
  // Without the dialog this stays ssWhole and the note stays empty.
  uint8_t startingSet = ssWhole;
  if (frmTul2U) {
    frmTul2U->SetTable(LayoutNo);
    rows(*RowStore, startingSet, note);
  } else {
    // The store is kept from one build to the next, so old rows must go first; with no database
    // the table ends up empty.
    RowStore->Clear();
    if (DataBase()) whole(*RowStore);
  }
  StartMode = startingSet;
  bool criteria = PropertyFilterActive;
  // The leading :: is needed because the member string RowSetText hides the function of that name.
  const std::string text = ::RowSetText(texts, startingSet, RowStore->Count(), note, criteria);
  PropertyFilterActive = criteria;
  PublishRowSetText(text);
}

void TKorvGrid::BuildSpringRows() {
  // The first lambda uses frmTul2U unchecked, as it runs only in the branch that found the dialog.
  BuildStartingSetRows([](TSwapLong& r, uint8_t& set, std::string& note) { frmTul2U->GetSpringRows(r, set, note); },
                       [this](TSwapLong& r) { GetLineKindRows(*DataBase(), ActiveFilterView(), ssWhole, 1u << lkSpring, r); },
                       kSpringRowTexts);
}

void TKorvGrid::BuildGapRows() {
  BuildStartingSetRows([](TSwapLong& r, uint8_t& set, std::string& note) { frmTul2U->GetGapRows(r, set, note); },
                       [this](TSwapLong& r) { GetLineKindRows(*DataBase(), ActiveFilterView(), ssWhole, 1u << lkGap, r); },
                       kGapRowTexts);
}

// Both lambdas hold kinds by value; a mask of 6, bits 1 and 2, asks for kinds 1 and 2.
void TKorvGrid::BuildLinkRows(uint8_t kinds) {
  BuildStartingSetRows(
      [kinds](TSwapLong& r, uint8_t& set, std::string& note) { frmTul2U->GetInterfaceRows(r, set, note, kinds); },
      [this, kinds](TSwapLong& r) { GetInterfaceRows(*DataBase(), ActiveFilterView(), ssWhole, kinds, r); },
      kLinkRowTexts);
}
