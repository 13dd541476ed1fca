// The model open dialog: beside the standard controls, the facts of the
// selected model file and a wireframe picture of it, from a read-only
// preview of the file (the file itself is never written). The preview
// starts switched off; the check box turns it on.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "graphics/drawing/ModelPreview.h"
#include "ui/main/TransDlg.h"

class TCheckBox;
class TKorvDataBase;
class TLabel;
class TListBox;
class TPaintBox;
class TPanel;

class TOpenKorvDialog : public TTransOpenDialog {
 public:
  explicit TOpenKorvDialog(TComponent* AOwner = nullptr);
  ~TOpenKorvDialog() override;
  bool Execute() override;

  TPanel* PicturePanel;
  TCheckBox* PreviewCheck;
  TLabel* AdatokCimke;
  TListBox* Adatok;
  TPanel* PaintPanel;
  TPaintBox* PaintBox;

  // The file selected: previews it when the preview is on and holds it open
  // until the next selection; a name that is no readable file changes
  // nothing.
  void SelectionChange();
  void PreviewCheckClick();
  // Places the controls on the picture panel for its size.
  void LayoutPanel();
  bool Holds() const { return held_ && held_->is_open(); }
  const std::string& LastSelected() const { return lastSelected_; }
  TKorvDataBase& PreviewDataBase() { return *preview_; }
  // The picture is drawn only once the dialog is on the screen.
  bool PreviewReady() const { return previewReady_; }

 private:
  void PaintPreview();
  void DrawFact(int index, TRect rect);
  void CloseHeld();

  bool previewReady_ = false;
  std::unique_ptr<std::ifstream> held_;
  std::unique_ptr<TKorvDataBase> preview_;
  std::string lastSelected_;
  TPreviewParams settings_;
  TPreviewState state_;
  bool hasPicture_ = false;
};
