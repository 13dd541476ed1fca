// Page controls with tab sheets, tab controls (tabs without pages) and
// notebooks (pages without tabs).
#pragma once

#include "platform/vcl/Control.h"
#include "platform/vcl/ItemStrings.h"

#include <memory>

class TPageControl;
class TImageList;
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
// Rect is in the page control's client coordinates.
using TDrawTabEvent = std::function<void(TPageControl* Control, int TabIndex, const TRect& Rect, bool Active)>;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* p);
  void SetCaption(const std::string& s) override;
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  void SetVisible(bool v) override;
  int ImageIndex = -1;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* AOwner);
  int PageCount() const { return int(pages_.size()); }
  TTabSheet* Pages(int i) const { return pages_.at(size_t(i)); }
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* p);
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  // The next (or previous) page with a visible tab after current.
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
  void SelectNextPage(bool goForward);
  bool MultiLine = false;
  TImageList* Images = nullptr;
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  // Tabs the program writes itself: the toolkit draws each tab's shape, then
  // DrawTab (OnDrawTab) draws the caption on Canvas, which covers the tabs.
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool v);
  TDrawTabEvent OnDrawTab;
  // Tab i's rectangle in client coordinates; empty for a hidden tab.
  TRect TabRect(int i) const;
  // Where the pages lie, in client coordinates, at the control's present size.
  TRect DisplayRect() const;
  // Paints the tabs again.
  void InvalidateTabs();

 protected:
  void PlaceChildWidget(TControl* c) override;
  void UnplaceChildWidget(TControl* c) override;
  virtual void DrawTab(int TabIndex, const TRect& Rect, bool Active);

 private:
  friend class TTabSheet;
  void TabChanged(int index);
  std::vector<TTabSheet*> pages_;
  int shown_ = -1;
  bool setting_ = false;
  bool ownerDraw_ = false;
  friend class TPageTabBar;
};

// Tabs without pages: the program shows what belongs to the chosen tab.
class TTabControl : public TWinControl {
 public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;
  TStrings* Tabs() const { return tabs_.get(); }
  int TabIndex() const;
  void SetTabIndex(int i);
  TRect DisplayRect() const;
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  void Resize() override;

 private:
  std::unique_ptr<TItemStrings> tabs_;
  QWidget* bar_ = nullptr;
  int current_ = -1;
  bool setting_ = false;
};

// One page of a notebook.
class TPage : public TWinControl {
 public:
  explicit TPage(TComponent* AOwner);
};

class TNotebook : public TWinControl {
 public:
  explicit TNotebook(TComponent* AOwner);
  ~TNotebook() override;
  // Page names; each name's object is its TPage.
  TStrings* Pages() const { return pages_.get(); }
  TPage* Page(int i) const;
  int PageIndex() const { return pageIndex_; }
  void SetPageIndex(int i);
  std::string ActivePage() const;
  void SetActivePage(const std::string& name);
  TNotifyEvent OnPageChanged;

 protected:
  void PlaceChildWidget(TControl* c) override;

 private:
  void Sync();
  std::unique_ptr<TItemStrings> pages_;
  std::vector<TPage*> pageControls_;
  int pageIndex_ = -1;
};
