// The report text editor: the modal window in which a report's text block is
// written and formatted. It offers the five text styles of the RTF template
// (the template's default font and "heading 1" to "heading 4"), free font,
// size, colour, bold, italic, underline, paragraph alignment and bullets,
// cut, copy, paste, undo, RTF files in and out, and a modeless find dialog.
//
// Calling sequence: create; set FNewText and, for an existing text, FStyle;
// show modally; on OK take the text from reText (ResultRtf) and the style
// from the style list (ResultStyle); free. The template styles are copied
// from the report window (frmReport) at creation, and an existing text comes
// from its text page; a caller without the window sets FTemplateStyles (and
// FSourceText for an existing text) before showing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RichEdit.h"
#include "reports/RtfParser.h"
#include "ui/controls/frDefaul.h"

class TfrmFindText;

// Where the text editor keeps its placement.
constexpr int32_t kReportEditorFormNumber = 83;
// The template styles: 0 the default font, 1 to 4 "heading 1" to "heading 4".
constexpr int32_t kReportEditorStyleCount = 5;
using TReportEditorStyles = std::array<TRTFStyleFont, kReportEditorStyleCount>;
// The sizes the size box offers, in points.
inline constexpr int32_t kReportEditorFontSizes[] = {4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 16, 18, 20, 22,
                                                     24, 28, 32, 36, 40, 44, 48, 56, 64, 72, 80, 88, 96};
// The alignment actions' tags: the paragraph alignment they set.
constexpr int32_t kReportEditorAlignLeft = 0, kReportEditorAlignRight = 1, kReportEditorAlignCenter = 2;

class TfrmEditor : public TfrmDefault {
 public:
  explicit TfrmEditor(TComponent* AOwner);

  // Set by the caller before showing: true starts with an empty text, false
  // with the text of the report window's text page (or FSourceText).
  bool FNewText = false;
  // The style selected at showing (0 to 4).
  int32_t FStyle = 0;
  // The report window's five style records, copied at creation.
  TReportEditorStyles FTemplateStyles{};
  // The existing text to start from when FNewText is false; nullptr takes the
  // report window's text page. Not owned.
  TRichEdit* FSourceText = nullptr;
  // True while the toolbar and the lists follow the caret; the formatting
  // commands then do nothing.
  bool FUpdatingTools = false;

  // What OK hands back: the text as RTF and the chosen style (0 to 4).
  std::string ResultRtf() const;
  int32_t ResultStyle() const;

  TRichEdit* reText = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TComboBox* coStyles = nullptr;
  TComboBox* coFontNames = nullptr;
  TComboBox* coFontSizes = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolBar* ToolBar2 = nullptr;
  TToolButton* tbOpen = nullptr;
  TToolButton* tbSave = nullptr;
  TToolButton* tbCut = nullptr;
  TToolButton* tbCopy = nullptr;
  TToolButton* tbPaste = nullptr;
  TToolButton* tbFind = nullptr;
  TToolButton* tbSelectAll = nullptr;
  TToolButton* tbUndo = nullptr;
  TToolButton* tbBold = nullptr;
  TToolButton* tbItalic = nullptr;
  TToolButton* tbUnderline = nullptr;
  TToolButton* tbColor = nullptr;
  TToolButton* tbLeft = nullptr;
  TToolButton* tbCenter = nullptr;
  TToolButton* tbRight = nullptr;
  TToolButton* tbBullets = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* acOpen = nullptr;
  TAction* acSave = nullptr;
  TAction* acCut = nullptr;
  TAction* acCopy = nullptr;
  TAction* acPaste = nullptr;
  TAction* acFind = nullptr;
  TAction* acFindNext = nullptr;
  TAction* acSelectAll = nullptr;
  TAction* acUndo = nullptr;
  TAction* acRedo = nullptr;
  TAction* acBold = nullptr;
  TAction* acItalic = nullptr;
  TAction* acUnderline = nullptr;
  TAction* acColor = nullptr;
  TAction* acLeft = nullptr;
  TAction* acCenter = nullptr;
  TAction* acRight = nullptr;
  TAction* acBullets = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* mnFile = nullptr;
  TMenuItem* mnEdit = nullptr;
  TMenuItem* mnCharacter = nullptr;
  TMenuItem* mnParagraph = nullptr;
  TMenuItem* miFileExit = nullptr;
  TMenuItem* miBold = nullptr;
  TMenuItem* miItalic = nullptr;
  TMenuItem* miUnderline = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  TColorDialog* ColorDialog1 = nullptr;
  // Owned by the editor: created with it, freed with it.
  TfrmFindText* FindDialog = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormResize(TObject* Sender);
  void coStylesChange(TObject* Sender);
  void coFontNamesChange(TObject* Sender);
  void coFontSizesChange(TObject* Sender);
  void reTextSelectionChange(TObject* Sender);
  void reTextChange(TObject* Sender);
  void AlignButtonClick(TObject* Sender);
  void mnCharacterClick(TObject* Sender);
  void acOpenExecute(TObject* Sender);
  void acSaveExecute(TObject* Sender);
  void acCutExecute(TObject* Sender);
  void acCopyExecute(TObject* Sender);
  void acPasteExecute(TObject* Sender);
  void acFindExecute(TObject* Sender);
  void acFindNextExecute(TObject* Sender);
  void acSelectAllExecute(TObject* Sender);
  void acUndoExecute(TObject* Sender);
  void acBoldExecute(TObject* Sender);
  void acItalicExecute(TObject* Sender);
  void acUnderlineExecute(TObject* Sender);
  void acColorExecute(TObject* Sender);
  void acBulletsExecute(TObject* Sender);
  void ActionList1Update(TBasicAction* Action, bool& Handled);

  // Style k of the template applied to the whole text (see coStylesChange).
  void ApplyStyle(int32_t k);
  // Loads a file as the open command does: RTF through the rich text reader
  // (a damaged RTF file leaves the text unchanged and answers false with the
  // cause in error), other files as plain text.
  bool LoadTextFile(const std::string& path, std::string* error = nullptr);
  // Saves the text as RTF under path with its extension changed to ".rtf",
  // replacing an old file only once the new one is whole. Answers the name
  // written, or "" with the cause in error.
  std::string SaveTextFile(const std::string& path, std::string* error = nullptr);
  // The toolbar, the lists and the status bar set from the caret.
  void UpdateTools();
  // Controls arranged by the window's size.
  void ArrangeControls();

 protected:
  void AfterShow() override;

 private:
  // Runs a character format change on the selection, or on the caret's format
  // when nothing is selected; with the selection-change handler detached.
  void ApplyCharFormat(const std::function<void()>& apply);
  void SetActionLabels();
  TNotifyEvent savedSelectionChange_;
};
