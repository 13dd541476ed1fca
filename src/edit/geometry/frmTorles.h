// The delete dialog: one box per kind of data the selection touches, with
// the number of affected items, in groups (geometry, elements, loads, the
// two design groups and dimensions) and an all box across the top. The
// delete command shows it modally and reads the boxes after OK.
#pragma once

#include <array>
#include <cstdint>

#include "edit/geometry/TorlesRules.h"
#include "ui/controls/frPara.h"

class TCheckBoxPainted;
class TKorvDataBase;
class TLabel;

constexpr int32_t kDeleteDialogHelp = 153;

class TfrmTorles : public TfrmPara {
 public:
  // Counts from the model's selection; the view's load case for the loads.
  TfrmTorles(TComponent* AOwner, uint8_t pageGroup, TKorvDataBase& db, int32_t viewCase);
  // The dialog for the program's model view desktop and its active view.
  static TfrmTorles* CreateForPage(TComponent* AOwner, uint8_t pageGroup);

  uint8_t PageGroup;
  TCheckBoxPainted* cbOsszes = nullptr;
  std::array<TCheckBoxPainted*, kDeleteBoxCount> Boxes{};
  TLabel *laGeo = nullptr, *laElemek = nullptr, *laTerhek = nullptr, *laVasalas = nullptr, *laAcel = nullptr,
         *laKotta = nullptr;

  const TTorlesBoxes& State() const { return boxes_; }
  TDeleteChoices Choices() const { return boxes_.Choices(); }
  // A user's click on a box (as the box's click handler runs it).
  void BoxClick(TDeleteBox b);
  void cbOsszesClick();

 private:
  void FormCreate(TKorvDataBase& db, int32_t viewCase);
  void Show();
  TTorlesBoxes boxes_;
};
