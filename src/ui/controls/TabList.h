// A read-only list of one- or two-column lines (a name and its value), with
// style codes per part for bold heading rows, separator lines and greyed or
// red values; texts may carry index and exponent markup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/markup/uTEX.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"

class TTabList : public TListBox {
 public:
  explicit TTabList(TComponent* AOwner);
  ~TTabList() override;

  TAlignment Align1() const { return align1_; }
  void SetAlign1(TAlignment a);
  TAlignment Align2() const { return align2_; }
  void SetAlign2(TAlignment a);
  TAlignment DefaultAlign() const { return defaultAlign_; }
  void SetDefaultAlign(TAlignment a);
  TColor DefaultColor = clNavy;
  TColor BoldColor = clNavy;
  TColor BoldBackColor = clBtnHighlight;
  TColor Color1 = clBlack;
  TColor Color2 = clNavy;
  TColor LineColor = clBtnText;
  bool UseTeX() const { return useTeX_; }
  void SetUseTeX(bool v);
  // The renderer's index markup switch; reads false while UseTeX is off.
  bool UseTeXOffset() const { return useTeX_ && tex_->IndexMarkup; }
  void SetUseTeXOffset(bool v);
  bool UseBold() const { return useBold_; }
  void SetUseBold(bool v);

  // Measures the widest one-column line and the widest left and right parts.
  void MeasureColumns();
  // MeasureColumns, then sizes the list to its lines.
  void AutoSize();
  int32_t WidestLine() const { return widestLine_; }
  int32_t WidestLeft() const { return widestLeft_; }
  int32_t WidestRight() const { return widestRight_; }

  // The text without its style marker and what follows it (a marker that is
  // the last character is text).
  static std::string StripStyleCode(const std::string& text);
  // Takes the style code off the text: the number after the marker, 0 when
  // it is no number; a text without a marker (or ending in it) stays as it is.
  static int32_t TakeStyleCode(std::string& text);

  void DrawItem(int index, TRect rect, TOwnerDrawState state) override;

 private:
  static uint32_t FlagsOf(TAlignment a);
  int32_t PartWidth(const std::string& text);
  void DrawPart(const TRect& r, const std::string& text, uint32_t flags);

  std::unique_ptr<TTEX> tex_;
  TAlignment align1_ = TAlignment::taRightJustify;
  TAlignment align2_ = TAlignment::taRightJustify;
  TAlignment defaultAlign_ = TAlignment::taLeftJustify;
  uint32_t flags1_;
  uint32_t flags2_;
  uint32_t defaultFlags_;
  bool useTeX_ = true;
  bool useBold_ = true;
  int32_t widestLine_ = 0;
  int32_t widestLeft_ = 0;
  int32_t widestRight_ = 0;
};
