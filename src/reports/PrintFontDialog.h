// The print font dialogs: one row per print font with its name, a sample
// written in the font, and the font described in words. A click on any part
// of a row opens the font dialog for that font; Default takes every row back
// to its default; OK stores the fonts in the settings, Cancel stores nothing.
// The table print dialog opens TfrmFont, the drawing print dialog TfrmDr_Font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frPara.h"

// What a row of a font dialog edits.
struct TPrintFontRow {
  const char* Stem;        // "Munka": laMunka, pbMunka, laMunkaF, shMunka
  int32_t CaptionText;     // program text of the row's caption
  int32_t Record;          // the settings' font entry (TFontEntry)
  TFontSetting Default;    // what Default puts back
};

// The rows of the table print font dialog and of the drawing font dialog.
const std::vector<TPrintFontRow>& TablePrintFontRows();
const std::vector<TPrintFontRow>& DrawingPrintFontRows();

class TfrmFont : public TfrmPara {
 public:
  explicit TfrmFont(TComponent* AOwner);
  ~TfrmFont() override;

  // One row: caption label, sample, description label and highlight frame,
  // all with the row's tag (1-based), and the row's font.
  struct TEntry {
    TLabel* Caption = nullptr;
    TPaintBox* Sample = nullptr;
    TLabel* Description = nullptr;
    TShape* Frame = nullptr;
    TFont Font;
  };

  TButton* btnDef = nullptr;
  TFontDialog* FontDialog1 = nullptr;

  int32_t EntryCount() const { return int32_t(entries_.size()); }
  // The row with tag k (1-based).
  TEntry& Entry(int32_t k) { return entries_.at(size_t(k - 1)); }
  const TPrintFontRow& Row(int32_t k) const { return rows_.at(size_t(k - 1)); }

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void ChangeFont(TObject* Sender);
  void Painting(TObject* Sender);
  void PaintBoxMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void btnDefClick(TObject* Sender);
  void btnOKClick(TObject* Sender);

  void ReadFontSettings();
  void WriteFontSettings();
  void ShowFontDescriptions();
  void SetEntryFont(int32_t k, const TFont& font);
  // Shows the frame of row k and hides the others (0: hides all).
  void HighlightEntry(int32_t k);

 protected:
  TfrmFont(TComponent* AOwner, const std::vector<TPrintFontRow>& rows, int32_t captionText);

 private:
  void Build();
  std::vector<TPrintFontRow> rows_;
  std::vector<TEntry> entries_;
  int32_t captionText_;
};

class TfrmDr_Font : public TfrmFont {
 public:
  explicit TfrmDr_Font(TComponent* AOwner);
  void btnOkClick(TObject* Sender) { btnOKClick(Sender); }
};
