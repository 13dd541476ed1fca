// The preferences dialog: data safety (recent files, autosave, backup copy,
// undo), the colour scheme of the views, the fonts of the drawing labels and
// of the coordinate window, and the language of the printed documents. It
// shows and edits a TPreferences; OK writes them back and makes them take
// effect, Cancel changes nothing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/KorvPageCtrl.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frDefaul.h"
#include "ui/main/Preferences.h"

// Placement number and help context of the dialog.
constexpr int32_t kPrefFormNumber = 15;
constexpr int32_t kPrefHelpContext = 158;

class TfrmPref : public TfrmDefault {
 public:
  explicit TfrmPref(TComponent* AOwner);

  TKorvPageCtrl* pcBeall;
  TTabSheet *tsFile, *tsSzinek, *tsFontok, *tsDok;
  // Data safety.
  TLabel *laUtFile, *laAutMent, *laUndo;  // group headings
  TLabel* laUtFilSz;
  TSpinEdit* seUtFilSz;
  TCheckBox* cbUtFileBet;
  TCheckBox* cbAutMent;
  TTmrSpinEdit* seAutoSaveMinutes;
  TLabel* laPerc;
  TCheckBox* cbBizt;
  TLabel* laUndoSz;
  TSpinEdit* seUndoSz;
  TCheckBox* cbCsopUndo;
  // Colour schemes, in scheme order 1 to 4: the picture, its radio button
  // and the marker around the chosen one.
  std::array<TShape*, 4> Pictures{};
  std::array<TRadioButton*, 4> SchemeButtons{};
  std::array<TShape*, 4> Markers{};
  // Fonts: the label and preview of the drawing labels (Tag 1) and of the
  // coordinate window (Tag 2), their descriptions and highlight frames.
  TLabel *laRajzfel, *laInfAbl, *laRajzfelF, *laInfAblF;
  TPaintBox *pbRajzfel, *pbInfAbl;
  TShape *shRajzfel, *shInfAbl;
  TButton* btnDef;
  // Language of the documents.
  TLabel* laNyelv;
  TComboBox* coNyelv;
  // Bottom panel.
  TPanel* pnlBottom;
  TLabel* laLap;
  TButton* btnOK;
  TButton* btnCancel;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void pcBeallChange(TObject* Sender);
  void cbAutMentClick(TObject* Sender);
  void seAutoSaveMinutesChange(TObject* Sender);
  void ChangeFont(TObject* Sender);
  void btnDefClick(TObject* Sender);
  // A scheme (1 to 4) chosen by its picture or its radio button.
  void ChooseScheme(int32_t scheme);
  // Fills a preview box with the window colour and writes its label's
  // caption in the box's font.
  void Painting(TObject* Sender);

  TPreferences& Values() { return values_; }
  // What OK makes take effect beyond the settings (set by the task that
  // shows the dialog).
  TPreferenceEffects Effects;

 private:
  void ShowFonts();

  TPreferences values_;
};
