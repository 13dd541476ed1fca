// The architectural model window: which floors and kinds of the building
// the views show and pick, and the start of its two tools. Its state is read
// from the active view when it shows and written to the views when it
// closes, whichever way it closes; the caller reads the chosen tool after
// the modal run.
#pragma once

#include <array>
#include <cstdint>

#include "ui/controls/frDefaul.h"

class TButton;
class TCheckBox;
class TCheckListBox;
class TGroupBox;
class TModellViewDesktop;

class TfrmArchi : public TfrmDefault {
 public:
  // The window's result: closed, build the structural model, delete objects.
  enum : uint8_t { arClosed = 0, arBuild = 1, arDelete = 2 };

  TfrmArchi(TComponent* AOwner, TModellViewDesktop* desktop);

  TButton* btnClose = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TCheckBox* cbFal = nullptr;
  TCheckBox* cbFodem = nullptr;
  TCheckBox* cbTeto = nullptr;
  TCheckBox* cbOszlop = nullptr;
  TCheckBox* cbGerenda = nullptr;
  TCheckListBox* chlFloors = nullptr;
  TCheckBox* cbSzintek = nullptr;
  TButton* btnStatikaiVaz = nullptr;
  TButton* btnObjTorles = nullptr;
  TCheckBox* cbMindenhol = nullptr;
  uint8_t Result = arClosed;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void TipComboClick(TObject* Sender);
  void chlFloorsClickCheck(TObject* Sender);
  void cbSzintekClick(TObject* Sender);

 private:
  // The box of kind 1..5.
  TCheckBox* KindBox(int32_t kind) const;
  void FollowFloorTicks();
  void CloseWith(uint8_t result);

  TModellViewDesktop* desktop_;
  bool syncing_ = false;
};
