// The program's file dialogs: the common open and save dialogs whose
// standard controls speak the user's language. Every file dialog of the
// program is one of these or derives from one.
#pragma once

#include "platform/vcl/Dialogs.h"

// Puts the texts of the language table on the standard controls of a file
// dialog of either direction.
void TranslateFileDialog(TOpenDialog& dialog, bool save);

class TTransOpenDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  bool Execute() override;
};

class TTransSaveDialog : public TSaveDialog {
 public:
  using TSaveDialog::TSaveDialog;
  bool Execute() override;
};

// The picture dialogs take the texts of their direction.
class TTransOpenPictureDialog : public TTransOpenDialog {
 public:
  using TTransOpenDialog::TTransOpenDialog;
};

class TTransSavePictureDialog : public TTransSaveDialog {
 public:
  using TTransSaveDialog::TTransSaveDialog;
};
