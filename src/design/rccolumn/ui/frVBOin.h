// The load dialog of the column window: a cross-section of the model (only
// concrete sections are offered) and a column section to load with it (those
// not bound to a cross-section and those of the chosen one). Either may be
// left out by its check box; the library and section-editor buttons add
// cross-sections to the model and select the one added.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "design/rccolumn/ColumnSectionChoice.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TComboBox;
class TSpeedButton;
class TSzelvenyList;
class TVBOKmtList;

class TfrmVBOin : public TfrmPara {
 public:
  explicit TfrmVBOin(TComponent* AOwner);

  TCheckBox *cbKmt = nullptr, *cbVasalas = nullptr;
  TComboBox *cmbKmt = nullptr, *cmbVasalas = nullptr;
  TButton *btnSzelvenytar = nullptr, *btnUjSzelv = nullptr;

  // The model's lists (set before showing).
  const TSzelvenyList* Sections = nullptr;
  const TVBOKmtList* Columns = nullptr;
  // The window's current cross-section and column section: the answers of a
  // list left out or without a selection.
  int32_t CurrentCrossSection = 0;
  int32_t CurrentColumnSection = 0;
  // Preset before showing (-1: none); after OK the chosen model indices.
  int32_t CrossSectionIndex = -1;
  int32_t ColumnSectionIndex = -1;
  // After OK: what to load.
  bool LoadCrossSection = false;
  bool LoadColumnSection = false;
  // The buttons' services: each answers the model index of the
  // cross-section it added, or 0 or less for none. Unset: nothing added.
  std::function<int32_t()> ImportLibrarySections;
  std::function<int32_t()> EditNewSections;

  // The cross-section chosen now: the model index behind the selected item,
  // or the window's current one when the list is left out or has no selection.
  int32_t ChosenCrossSection() const;
  int32_t ChosenColumnSection() const;
  void FillCrossSections();
  void FillColumnSections();
  void btnOKClick();

 private:
  void FormShow(TObject* Sender);
  void SectionAdded(int32_t index);
  void UpdateEnabled();
  std::vector<TColumnChoiceItem> crossItems_, columnItems_;
};

// The whole exchange: shows the dialog with the window's current indices
// preset; true on OK with the chosen indices and what to load.
struct TColumnLoadChoice {
  int32_t CrossSection = 0;
  int32_t ColumnSection = 0;
  bool LoadCrossSection = false;
  bool LoadColumnSection = false;
};
bool RunColumnLoadDialog(const TSzelvenyList& sections, const TVBOKmtList& columns, int32_t currentCrossSection,
                         int32_t currentColumnSection, TColumnLoadChoice& choice, TComponent* owner = nullptr,
                         std::function<int32_t()> importLibrary = {}, std::function<int32_t()> editNew = {});
