// The property filter dialog: which materials and cross-sections the
// filtered tables keep, a bar length range over a histogram of the lengths,
// a surface thickness range and the starting set. It shows at every change
// how many elements match and refuses OK while none does; Cancel puts the
// filter back as the dialog found it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "tables/model/PropertyFilterModel.h"
#include "ui/controls/frPara.h"

class TCheckTree;
class TComboBox;
class TCheckBox;
class TGroupBox;
class TImageList;
class TKorvFilter;
class TLabel;
class TPanel;
class TRadioButton;

class TfrmTulSzuro : public TfrmPara {
 public:
  // filter: the model's filter the dialog edits (not owned).
  TfrmTulSzuro(TComponent* AOwner, TKorvFilter* filter);
  ~TfrmTulSzuro() override;

  TLabel* laMegf;
  TCheckTree* ctASz;
  TPanel* Panel1;
  TGroupBox* gbRudak;
  TLabel* lmRudhossz;
  TComboBox* coRh1;
  TComboBox* coRh2;
  TLabel* LabelFocus1;
  TDrawBox* DrawBox2;
  TLabel* laLmax;
  TLabel* laElo;
  TButton* btnFull;
  TCheckBox* cbFilterRH;
  TGroupBox* gbFeluletek;
  TLabel* lmVastagsag;
  TComboBox* coVa1;
  TComboBox* coVa2;
  TLabel* LabelFocus2;
  TCheckBox* cbFilterVa;
  TGroupBox* gbHalmaz;
  TRadioButton* rbTeljes;
  TRadioButton* rbReszlet;
  TRadioButton* rbJelolt;

  // --- what callers set and read ---
  bool Changed = false;
  bool KeepStartingSet = false;
  int32_t PlaceLeft = 0, PlaceTop = 0;
  TKorvFilter* Filter() const { return filter_; }

  // --- operations of the tables, the browser and the selection tools ---
  void SetTableKinds(const TObjKindSet& kinds, bool reset);
  void ForgetRangeTexts();
  void SetupForSelection(uint8_t startingSet, const TObjKindSet& kinds);
  void ShowStartingSet(bool show);
  void SetMemberMode(bool on);
  uint8_t GetStartingSet() const;
  void SetStartingSetRadio(uint8_t set);
  // Reads the model again (the value lists, the tree, the ranges).
  void LoadDialog();

  // --- handlers ---
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ComboUpdate(TComboBox* box);
  void TickChange(int32_t node, bool ticked);
  void DrawBox2Draw();
  void RadioChange();
  void btnFullClick();
  void cbFilterRHClick();
  void cbFilterVaClick();
  void ApplyDialog(uint8_t families);

  // The value the range box gives (tag 1-4), as ApplyDialog reads it.
  double BoxValue(int32_t tag) const;
  const TPropertyLists& Lists() const { return lists_; }

 private:
  struct TBox {
    TComboBox* combo = nullptr;
    std::vector<double> items;  // the values of the items, internal unit
    bool modified = false;
  };
  TBox& Box(int32_t tag) { return boxes_[size_t(tag - 1)]; }
  const TBox& Box(int32_t tag) const { return boxes_[size_t(tag - 1)]; }
  void FillBox(int32_t tag, const std::vector<double>& values, bool keepText);
  void SetBoxText(int32_t tag, double value);
  void SelectFirst(int32_t tag);
  void SelectLast(int32_t tag);
  std::string Format(int32_t tag, double value) const;
  void ShowChecks();
  void MarkUsableValues();
  void EnableGroups();
  void Layout();

  TKorvFilter* filter_;
  TPropertyLists lists_;
  TTickTree tree_;
  std::array<TBox, 4> boxes_;
  std::unique_ptr<TImageList> stateImages_;
  // No table shown yet: the first kinds a table gives are new.
  TObjKindSet tableKinds_ = TObjKindSet::None();
  uint8_t lastChange_ = lcAll;
  uint8_t shownStartingSet_ = 0;
  bool memberMode_ = false;
  bool shownLengthCriterion_ = false, shownThicknessCriterion_ = false;
  bool kindsSet_ = false;
  bool loading_ = false;
  std::vector<bool> savedMaterialChecks_, savedSectionChecks_;
  std::vector<uint8_t> savedLines_, savedSurfaces_, savedDomains_, savedMembers_;
  // The box texts at the last OK; empty optional as "none".
  std::array<std::string, 4> rangeTexts_;
  std::array<bool, 4> hasRangeText_{};
  double savedRange_[4] = {0, 0, 0, 0};
};

// The dialog while one exists (the browser's or the report window's).
extern TfrmTulSzuro* frmTulSzuro;
