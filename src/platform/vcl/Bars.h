// Scroll bars, track bars, progress bars, status bars, tool bars and tool
// buttons.
#pragma once

#include "platform/vcl/Control.h"
#include "platform/vcl/Panels.h"

#include <memory>

// Declares controls that each stand on one toolkit widget, with the events a program hooks into.
// Where the widget already holds a value, such as a range or a position, the class has no copy and
// its getters ask the widget; private fields hold what the layer itself must remember. Setters
// take effect at once on the widget or ask for a repaint, whereas public data fields are plain
// values whose change triggers nothing. The status bar owns its panels, while a tool bar only
// refers to its image list.
class TImageList;
class TPopupMenu;
class TMenuItem;

enum class TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
// A dragged thumb sends scTrack as it moves and scPosition when it is let go.
enum class TScrollCode : uint8_t { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// Max counts the page, so the highest position is Max - PageSize + 1 once the page is 1 or more:
// 91 for Max 100 and a page of 10.
class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(TComponent* AOwner);
  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind k);
  int Min() const;
  int Max() const;
  int Position() const;
  void SetMin(int v);
  void SetMax(int v);
  void SetPosition(int v);
  // Sets all three together with one OnChange at most, where separate calls could clamp the
  // position against a limit about to change.
  void SetParams(int position, int min, int max);
  int SmallChange() const;
  void SetSmallChange(int v);
  int LargeChange() const;
  void SetLargeChange(int v);
  int PageSize() const { return pageSize_; }
  void SetPageSize(int v);
  TNotifyEvent OnChange;
  // Runs for the user's scrolling, not for SetPosition; the handler may change ScrollPos to send
  // the thumb elsewhere.
  TScrollEvent OnScroll;

 private:
  TScrollBarKind kind_ = TScrollBarKind::sbHorizontal;
  // 0 and 1 act alike: the thumb can reach Max itself.
  int pageSize_ = 0;
  // True only inside SetParams, to keep the widget's signals from reaching the handlers.
  bool setting_ = false;
};

enum class TTrackBarOrientation : uint8_t { trHorizontal, trVertical };

class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* AOwner);
  int Min() const;
  int Max() const;
  int Position() const;
  void SetMin(int v);
  void SetMax(int v);
  void SetPosition(int v);
  int Frequency() const;
  void SetFrequency(int v);
  TTrackBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTrackBarOrientation o);
  TNotifyEvent OnChange;

 private:
  TTrackBarOrientation orientation_ = TTrackBarOrientation::trHorizontal;
};

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* AOwner);
  int Min() const;
  int Max() const;
  int Position() const;
  void SetMin(int v);
  void SetMax(int v);
  void SetPosition(int v);
  int Step = 10;
  // Stops at Max and doesn't wrap round: from 95 a step of 10 gives 100.
  void StepIt() { SetPosition(Position() + Step); }
  // A negative d steps back, no further than Min.
  void StepBy(int d) { SetPosition(Position() + d); }
};

class TStatusBar;

// An owner-drawn panel is drawn by the bar's OnDrawPanel inside its bevel.
enum class TStatusPanelStyle : uint8_t { psText, psOwnerDraw };

class TStatusPanel {
 public:
  TStatusPanelStyle Style = TStatusPanelStyle::psText;
  const std::string& Text() const { return text_; }
  void SetText(const std::string& s);
  int Width() const { return width_; }
  void SetWidth(int w);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  // Read at the next paint; after changing it or Style, call the bar's Invalidate to see the
  // effect.
  TBevelCut Bevel = TBevelCut::bvLowered;
  int Index() const { return index_; }

 private:
  friend class TStatusBar;
  // Set by AddPanel, not owned; the setters use it to ask for a repaint.
  TStatusBar* bar_ = nullptr;
  int index_ = 0;
  std::string text_;
  // For the last panel this is a minimum, as it is stretched to the end of the bar.
  int width_ = 50;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

// Draws an owner-drawn panel on the bar's Canvas() within Rect.
using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TWinControl {
 public:
  TDrawPanelEvent OnDrawPanel;
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;
  int PanelCount() const { return int(panels_.size()); }
  // Throws std::out_of_range for a bad index.
  TStatusPanel* Panels(int i) const { return panels_.at(size_t(i)).get(); }
  TStatusPanel* AddPanel();
  void ClearPanels();
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool v);
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(const std::string& s);
  bool SizeGrip = true;
  // The rectangle of panel i in client coordinates.
  TRect PanelRect(int i) const;

 protected:
  void Paint() override;

 private:
  friend class TStatusPanel;
  // Held by pointer so that a panel's address survives the growth of the vector.
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
  bool simplePanel_ = false;
  std::string simpleText_;
};

class TToolButton;

class TToolBar : public TWinControl {
 public:
  explicit TToolBar(TComponent* AOwner);
  int ButtonCount() const;
  TToolButton* Buttons(int i) const;
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int w);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int h);
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool v);
  bool Flat = true;
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* l);
  // Lays the buttons out from the left in their order.
  void ArrangeButtons();

 protected:
  void PlaceChildWidget(TControl* c) override;
  void AlignControls(int oldWidth, int oldHeight) override;

 private:
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  bool showCaptions_ = false;
  // Not owned, and read whenever a button renews its look, so the list must live as long as it is
  // set here.
  TImageList* images_ = nullptr;
};

enum class TToolButtonStyle : uint8_t { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TControl {
 public:
  explicit TToolButton(TComponent* AOwner);
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle s);
  bool Down() const { return down_; }
  void SetDown(bool v);
  // Matters for tbsCheck buttons: adjoining grouped ones release each other, and a click can't
  // lift the one that is down.
  bool Grouped = false;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i);
  TPopupMenu* DropdownMenu = nullptr;
  // Clicked in place of the button when that has no OnClick and no action.
  TMenuItem* MenuItem = nullptr;
  void SetCaption(const std::string& s) override;
  void Click() override;
  void ActionChanged() override;
  void UpdateLook();
  // On a tool bar that shows captions a button is as wide as its caption;
  // without AutoSize it keeps its own width, and a caption too long for it
  // ends in an ellipsis, so that the buttons after it keep their places.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);

 private:
  bool autoSize_ = true;
  TToolButtonStyle style_ = TToolButtonStyle::tbsButton;
  // The layer's own record; change it through SetDown, which also updates the widget and the
  // group.
  bool down_ = false;
  // -1 is outside any list and gives no picture, so the button shows its caption alone.
  int imageIndex_ = -1;
};
