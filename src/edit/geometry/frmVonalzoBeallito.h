// The ruler settings: every ruler of the model listed by direction, and
// rulers added, moved and deleted by a point and two angles. Each button
// changes the ruler table at once (the views show it); the close keeps the
// changes as one undo step (OK) or puts every ruler back as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "model/stores/DBVonalzokObj.h"
#include "platform/vcl/Messages.h"
#include "ui/controls/frPara.h"

class TButton;
class TLabelMertek;
class TModellViewDesktop;
class TNotebook;
class TPage;
class TTmrEdit;
class TTreeNode;
class TTreeView;

class TfrmVonalzoBeallito : public TfrmPara {
 public:
  static constexpr int32_t kHelpContext = 279, kTextCaption = 4936, kTextAdd = 4937, kTextMove = 228,
                           kTextDelete = 222, kTextGroupDelete = 4938, kTextStep = 92;
  // Posted from the show: the point's first field takes the focus when a
  // ruler was preset.
  static constexpr UINT kFocusMessage = 1530;

  // preset: the ruler selected at the start (0 none).
  TfrmVonalzoBeallito(TComponent* AOwner, TModellViewDesktop* desktop, int32_t preset);
  ~TfrmVonalzoBeallito() override;

  TTreeView* tvVonalzok = nullptr;
  TButton *btnAdd = nullptr, *btnMove = nullptr, *btnDelete = nullptr, *btnGroupDelete = nullptr;
  TNotebook* Notebook1 = nullptr;
  TPage* pgXYZ = nullptr;
  TLabelMertek *laX = nullptr, *laY = nullptr, *laZ = nullptr, *laPAlfa = nullptr, *laPBeta = nullptr;
  TTmrEdit *teX = nullptr, *teY = nullptr, *teZ = nullptr, *tePAlfa = nullptr, *tePBeta = nullptr;

  TModellViewDesktop* Desktop = nullptr;
  int32_t HorzAxis = 1, VertAxis = 3, DepthAxis = 2;
  // Every ruler index in the list's order.
  std::vector<int64_t> Order;
  int32_t Preset = 0;
  // The table was changed; a ruler was drawn or erased in a view.
  bool TableChanged = false, Drawn = false;

  void btnAddClick();
  void btnMoveClick();
  void btnDeleteClick();
  void btnGroupDeleteClick();
  void tvVonalzokChange();
  void tvVonalzokKeyDown(WORD& key);

  // The tag of the selected node: a ruler index, a group (negative), 0 none.
  int32_t SelectedTag() const;
  TTreeNode* NodeOfTag(int32_t tag) const;
  void SelectTag(int32_t tag);

 protected:
  void WndProc(TMessage& msg) override;

 private:
  void FormCreateOwn();
  void FormShowOwn();
  void FormCloseOwn();
  void FillTree();
  void UpdateFields();
  // The ruler the fields give: the point and the point one along the angles.
  void FieldRuler(TRulerRec& r) const;
  void DrawRuler(int64_t ruler, bool visible);
  // The ruler at a position of the list (the last past its end); 0 for none.
  int64_t RulerAt(size_t position) const;
  TKvSzogMertek degrees_;
};

// The dialog shown modally over owner and freed; preset as above.
void EditRulers(TComponent* owner, TModellViewDesktop* desktop, int32_t preset);
