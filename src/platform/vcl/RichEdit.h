// The rich edit control: formatted text (fonts, sizes, bold, italic, underline,
// colours, alignment, bullets) that the user edits, loaded from and saved as
// RTF by the program's own reader and writer (RichTextRtf.h).
//
// Character positions count as the text's characters (UTF-16 units), each
// paragraph end counting one.
#pragma once

#include "platform/vcl/Control.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/RichTextRtf.h"
#include "platform/types/GraphicsTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class TCanvas;
struct TRichFormatCache;

// A character range of the text formatted onto a page: lengths in twips
// (1/1440 inch) of the target canvas's logical coordinates.
struct TFormatRange {
  // The whole page (kept for the caller's record; the text goes into RectTwips).
  TRect PageTwips{};
  // Where the text goes: lines fill it from its top, as wide as it is.
  TRect RectTwips{};
  // The characters [First, Last); Last -1 stands for the end of the text.
  int32_t First = 0;
  int32_t Last = -1;
  // The first line is placed even when it does not end above the bottom, so
  // that a line taller than any rectangle cannot stop a page loop. A caller
  // continuing a flow in the rest of a page, who moves to a fresh page when
  // nothing fits, clears it.
  bool KeepFirstLine = true;
};

class TRichEdit : public TWinControl {
 public:
  explicit TRichEdit(TComponent* AOwner);
  ~TRichEdit() override;

  // RTF in and out. LoadRtf replaces the whole text; on input it cannot read
  // it answers false and leaves the control as it was. What SaveRtf wrote,
  // loaded and saved again, gives the same bytes.
  bool LoadRtf(const std::string& rtf);
  std::string SaveRtf() const;
  // A file as the editor opens it: RTF when it is RTF, else plain text (UTF-8,
  // or the old Windows code page of the program's texts when it is not valid
  // UTF-8). False when it cannot be read, the control unchanged.
  bool LoadFromFile(const std::string& path);
  // SaveRtf's bytes as the file's whole content: on a failure the old file
  // stays as it was and error names the cause.
  bool SaveToFile(const std::string& path, std::string* error = nullptr) const;
  // The same as paragraphs of formatted runs.
  TRichDocument Document() const;
  void SetDocument(const TRichDocument& doc);

  // The plain text, paragraphs joined by "\n"; setting it ("\r\n", "\r" and
  // "\n" end paragraphs) gives the text the default attributes.
  std::string Text() const;
  void SetText(const std::string& s);
  std::string Caption() const override { return Text(); }
  void SetCaption(const std::string& s) override { SetText(s); }
  int GetTextLen() const;
  void Clear() { SetText(""); }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v);
  bool WantReturns = true;
  bool WantTabs = false;
  // Set by the user's changes, cleared by loading; the program may clear it.
  bool Modified = false;

  int SelStart() const;
  void SetSelStart(int i);
  int SelLength() const;
  void SetSelLength(int n);
  std::string SelText() const;
  // Replaces the selection (or inserts at the caret) as typing would.
  void SetSelText(const std::string& s);
  void SelectAll();

  // The font of the text without a format of its own, and of what SetText puts
  // in. Its size is in half points.
  TRichCharFormat DefAttributes() const;
  void SetDefAttributes(const TRichCharFormat& f);

  // The selection's character format (at its start when it is mixed); with
  // nothing selected, the caret's, which the text typed next takes.
  TRichCharFormat SelAttributes() const;
  void SetSelAttributes(const TRichCharFormat& f);
  bool SelBold() const { return SelAttributes().Bold; }
  void SetSelBold(bool v);
  bool SelItalic() const { return SelAttributes().Italic; }
  void SetSelItalic(bool v);
  bool SelUnderline() const { return SelAttributes().Underline; }
  void SetSelUnderline(bool v);
  std::string SelFontName() const { return SelAttributes().FontName; }
  void SetSelFontName(const std::string& name);
  // In whole points.
  int SelFontSize() const;
  void SetSelFontSize(int points);
  // kRichAutoColor for the automatic colour.
  uint32_t SelColor() const { return SelAttributes().Color; }
  void SetSelColor(uint32_t color);

  // Paragraph formats of the paragraphs the selection touches (read at its
  // start).
  TRichAlign Alignment() const;
  void SetAlignment(TRichAlign a);
  bool Bullet() const;
  void SetBullet(bool v);

  bool CanUndo() const;
  void Undo();
  bool CanRedo() const;
  void Redo();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  bool CanPaste() const;
  // The first occurrence of s in the characters [start, start + length), or
  // -1; whole words and case as asked.
  int FindText(const std::string& s, int start, int length, bool wholeWord, bool matchCase) const;

  // Page formatting. Lays the characters of range out line by line into its
  // rectangle at the target canvas's resolution (PixelsPerInchX/Y) and with
  // its font metrics, breaking lines at spaces (a word longer than the line
  // at characters). Page breaks fall between lines: a line that does not end
  // above the rectangle's bottom is left for the next rectangle, except the
  // first line of a call with KeepFirstLine (bottomTwips then lies below the
  // rectangle's bottom). With render the placed lines are drawn on
  // target with its own font, colour and TextOut (bullets as a bullet sign,
  // underline as the font's), so a metafile canvas records texts as texts;
  // without, nothing is drawn. target nullptr measures at 1440 pixels per
  // inch. Answers the first character not placed (the end of the range when
  // all was placed; First for an empty range) and sets bottomTwips to the
  // bottom of the last placed line (RectTwips.Top when none was placed).
  int32_t FormatRange(TCanvas* target, const TFormatRange& range, bool render, int32_t& bottomTwips);
  // Forgets the lines kept from the last formatting; a change of the text
  // forgets them too.
  void ClearFormatCache();

  TNotifyEvent OnChange;
  TNotifyEvent OnSelectionChange;

 private:
  bool WantsKey(WORD key) const override { return (key == VK_RETURN && WantReturns) || (key == VK_TAB && WantTabs); }
  void ApplyCharFormat(const TRichCharFormat& f, unsigned fields);
  void Changed();
  TRichCharFormat def_{"Arial", 20};
  bool readOnly_ = false;
  bool wordWrap_ = true;
  bool hideSelection_ = true;
  TScrollStyle scrollBars_ = TScrollStyle::ssNone;
  bool setting_ = false;
  std::unique_ptr<TRichFormatCache> formatCache_;
};
