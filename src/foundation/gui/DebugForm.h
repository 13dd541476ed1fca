// The developer's debug window: trace lines, cleared or saved to a file.
#pragma once

#include "foundation/text/Debug.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"

class TfrmDebug : public TForm, public TDebugSink {
 public:
  explicit TfrmDebug(TComponent* AOwner);
  ~TfrmDebug() override;

  TMemo* Memo1;
  TButton* btnClear;
  TButton* btnSave;
  TSaveDialog* SaveDialog1;
  TFontDialog* FontDialog1;
  // The key under which the window's placement is kept in the settings.
  int32_t PlacementNumber = 0;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void btnClearClick(TObject* Sender);
  void btnSaveClick(TObject* Sender);
  void Button1Click(TObject* Sender);

  void AddDebugLine(const std::string& text) override;
  void SaveDebugLines(const std::string& fileName) override;
  void ShowDebug(bool visible) override;
};

// The window layer's answer to whether a font face has a character set.
bool LayerFontSupportsCharset(const std::string& face, uint8_t charset);
