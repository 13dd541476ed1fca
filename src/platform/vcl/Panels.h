// Labels, panels, group boxes, radio groups, bevels, shapes, images, paint
// boxes and scroll boxes.
#pragma once

#include "platform/vcl/Control.h"
#include "platform/vcl/ItemStrings.h"

#include <memory>

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
enum class TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner);
  void SetCaption(const std::string& s) override;
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  TWinControl* FocusControl = nullptr;

 protected:
  void FontChanged() override;
  void Fit();
  void ApplyAlignment();
  bool autoSize_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  bool wordWrap_ = false;
  bool transparent_ = false;
};

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* AOwner);
  void SetCaption(const std::string& s) override;
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut b);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut b);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int w);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TRect ClientRect() const override;

 protected:
  void Paint() override;
  void Frame();
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
  TBevelCut bevelInner_ = TBevelCut::bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TAlignment alignment_ = TAlignment::taCenter;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* AOwner);
  void SetCaption(const std::string& s) override;
};

// A group box of radio buttons made from its items; ItemIndex is the
// checked one, -1 for none.
class TRadioGroup : public TWinControl {
 public:
  explicit TRadioGroup(TComponent* AOwner);
  ~TRadioGroup() override;
  void SetCaption(const std::string& s) override;
  TStrings* Items() const { return items_.get(); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);
  int Columns() const { return columns_; }
  void SetColumns(int n);
  // The radio button of item i (for enabling single items).
  TControl* Buttons(int i) const { return buttons_.at(size_t(i)); }

 protected:
  void Resize() override;
  void Rebuild();
  void ArrangeButtons();
  std::unique_ptr<TItemStrings> items_;
  std::vector<TControl*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool setting_ = false;
};

enum class TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle : uint8_t { bsLowered, bsRaised };

class TBevel : public TControl {
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape s);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle s);

 private:
  TBevelShape shape_ = TBevelShape::bsBox;
  TBevelStyle style_ = TBevelStyle::bsLowered;
};

enum class TShapeType : uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TControl {
 public:
  explicit TShape(TComponent* AOwner);
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType s);
  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }

 private:
  TShapeType shape_ = TShapeType::stRectangle;
  TPen pen_;
  TBrush brush_;
};

// A picture from a file (BMP, PNG, JPEG); a bitmap can be shown by saving
// it first, until the drawing layer hands bitmaps over directly.
class TImage : public TControl {
 public:
  explicit TImage(TComponent* AOwner);
  bool LoadFromFile(const std::string& fileName);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Center() const { return center_; }
  void SetCenter(bool v);
  bool Transparent = false;
  bool Empty() const;

 private:
  bool stretch_ = false;
  bool center_ = false;
};

class TPaintBox : public TControl {
 public:
  explicit TPaintBox(TComponent* AOwner);
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};

class TScrollBox : public TWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  QWidget* ContainerWidget() const override;
  // Scroll range follows the children's extent.
  void ScrollInView(TControl* c);
  // A column that scrolls only up and down: no frame, no horizontal bar.
  void SetVerticalOnly(bool v);
  // The frame's width on each side of the scrolled area.
  int FrameWidth() const;
};
