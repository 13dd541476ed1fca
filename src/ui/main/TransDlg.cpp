#include "ui/main/TransDlg.h"

#include "foundation/settings/ShellHooks.h"

void TranslateFileDialog(TOpenDialog& dialog, bool save) {
  struct Caption {
    int control;
    int32_t open, save;
  } static const kCaptions[] = {
      {1, 854, 853},     // accept button
      {2, 221, 221},     // cancel button
      {1091, 847, 848},  // folder label
      {1090, 849, 849},  // file name label
      {1089, 850, 851},  // file type label
      {1040, 855, 855},  // read-only check box
      {1038, 852, 852},  // help button
  };
  for (const Caption& c : kCaptions) dialog.SetControlText(c.control, ProgramText(save ? c.save : c.open));
}

bool TTransOpenDialog::Execute() {
  TranslateFileDialog(*this, false);
  return TOpenDialog::Execute();
}

bool TTransSaveDialog::Execute() {
  TranslateFileDialog(*this, true);
  return TSaveDialog::Execute();
}
