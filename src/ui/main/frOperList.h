// The drop-down list under the arrow buttons beside undo and redo: the steps
// of an undo history with their times; a hover marks the steps from the top
// down to the one under the mouse, a click undoes or redoes all of them. One
// list serves the model (through the desktop) and the private histories of
// the section and column editors.
#pragma once

#include <cstdint>

#include "platform/vcl/Lists.h"
#include "ui/controls/FloatPnl.h"
#include "ui/main/OperListItems.h"

class TModellViewDesktop;

class TfrmOperList : public TFloatingTool {
 public:
  explicit TfrmOperList(TComponent* AOwner);

  TListBox* lbOper;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void lbOperMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void lbOperClick(TObject* Sender);

  // Refills the rows for the mode and sets the heights; the opener calls it
  // before showing the list.
  void Fill();
  void FitWidth();

  // The main window: the model's list for its undo (redo) arrow, the top left
  // corner at pos (parent coordinates), the button as roll button; the events
  // of an editor that used the list before are dropped.
  void ShowForModel(bool redo, TPoint pos, TControl* rollButton);
  // An editor: its own history and refresh events, its window as parent.
  void ShowForHistory(bool redo, TDataBaseUndo& history, TWinControl* editor, TPoint pos, TControl* rollButton,
                      TNotifyEvent afterUndo, TNotifyEvent afterRedo);

  int32_t HoverIndex = -1;
  TOperListMode Mode = TOperListMode::ModelUndo;
  TDataBaseUndo* History = nullptr;  // not owned; modes 2 and 3
  TNotifyEvent OnAfterUndo;
  TNotifyEvent OnAfterRedo;
  // The model's desktop for modes 0 and 1; set by the main window.
  TModellViewDesktop* Desktop = nullptr;

 private:
  void ShowList(TPoint pos, TControl* rollButton);
};

// The one list of the program, made at start-up with the other palettes.
extern TfrmOperList* frmOperList;
