#include "platform/vcl/Pages.h"

#include "platform/vcl/Bridge.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/RasterTarget.h"

#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {
QTabWidget* TW(QWidget* w) { return static_cast<QTabWidget*>(w); }

// The page control's widget, which takes a tab bar of ours.
class TPageWidget : public TBridged<QTabWidget> {
 public:
  using TBridged<QTabWidget>::TBridged;
  using QTabWidget::initStyleOption;
  using QTabWidget::setTabBar;
};
}  // namespace

// The tabs of a page control; with owner drawing the program writes the
// captions over the shapes the style draws.
class TPageTabBar : public QTabBar {
 public:
  explicit TPageTabBar(TPageControl* control) : control_(control) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!control_->ownerDraw_ || control_->Destroying()) return QTabBar::paintEvent(e);
    TRasterTarget target;
    target.image = QImage(size(), QImage::Format_RGB32);
    target.image.fill(QColor::fromRgb(ToRgb32(ColorToRGB(control_->Color()))));
    {
      QPainter p(&target.image);
      for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        style()->drawControl(QStyle::CE_TabBarTabShape, &opt, &p, this);
      }
    }
    TCanvas canvas;
    BindCanvas(canvas, &target);
    // The canvas speaks the page control's client coordinates.
    QPoint at = mapTo(control_->Widget(), QPoint(0, 0));
    canvas.SetViewportOrg(Point(-at.x(), -at.y()));
    canvas.Font.Assign(control_->Font());
    canvas.Brush.Color = control_->Color();
    TCanvas* old = control_->Canvas();
    control_->SetCanvas(&canvas);
    for (int i = 0; i < count(); ++i)
      if (isTabVisible(i)) control_->DrawTab(i, control_->TabRect(i), i == currentIndex());
    control_->SetCanvas(old);
    QPainter(this).drawImage(0, 0, target.image);
  }

 private:
  TPageControl* control_;
};

// --- TTabSheet ---

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  tabStop_ = false;
  auto* w = new TBridged<QWidget>;
  w->control = this;
  AttachWidget(w);
}

// Leaves the page control while still a tab sheet, so that its tab goes.
TTabSheet::~TTabSheet() {
  if (pageControl_) SetParent(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* p) { SetParent(p); }

void TTabSheet::SetCaption(const std::string& s) {
  caption_ = s;
  if (pageControl_) TW(pageControl_->Widget())->setTabText(PageIndex(), QString::fromStdString(s));
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  auto& v = pageControl_->pages_;
  return int(std::find(v.begin(), v.end(), this) - v.begin());
}

void TTabSheet::SetTabVisible(bool v) {
  tabVisible_ = v;
  if (pageControl_) TW(pageControl_->Widget())->setTabVisible(PageIndex(), v);
}

// The page control shows and hides its pages; a sheet keeps the flag only.
void TTabSheet::SetVisible(bool v) {
  if (!pageControl_) {
    TWinControl::SetVisible(v);
    return;
  }
  visible_ = v;
}

// --- TPageControl ---

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 289;
  height_ = 193;
  auto* w = new TPageWidget;
  w->control = this;
  w->setTabBar(new TPageTabBar(this));
  QObject::connect(w, &QTabWidget::currentChanged, [this](int i) { TabChanged(i); });
  AttachWidget(w);
}

void TPageControl::PlaceChildWidget(TControl* c) {
  auto* sheet = dynamic_cast<TTabSheet*>(c);
  if (!sheet) return TWinControl::PlaceChildWidget(c);
  setting_ = true;
  pages_.push_back(sheet);
  sheet->pageControl_ = this;
  TW(widget_)->addTab(sheet->Widget(), QString::fromStdString(sheet->caption_));
  TW(widget_)->setTabVisible(int(pages_.size()) - 1, sheet->tabVisible_);
  // Only the current page shows; the others show when their tab is chosen.
  sheet->Widget()->setVisible(TW(widget_)->currentWidget() == sheet->Widget());
  setting_ = false;
  if (shown_ < 0) shown_ = TW(widget_)->currentIndex();
}

void TPageControl::UnplaceChildWidget(TControl* c) {
  auto* sheet = dynamic_cast<TTabSheet*>(c);
  if (!sheet) return TWinControl::UnplaceChildWidget(c);
  int i = sheet->PageIndex();
  setting_ = true;
  if (i >= 0) {
    TW(widget_)->removeTab(i);
    pages_.erase(pages_.begin() + i);
  }
  sheet->pageControl_ = nullptr;
  sheet->Widget()->hide();
  sheet->Widget()->setParent(nullptr);
  shown_ = TW(widget_)->currentIndex();
  setting_ = false;
}

TTabSheet* TPageControl::ActivePage() const {
  int i = TW(widget_)->currentIndex();
  return i >= 0 && i < int(pages_.size()) ? pages_[size_t(i)] : nullptr;
}

int TPageControl::ActivePageIndex() const { return TW(widget_)->currentIndex(); }

void TPageControl::SetActivePage(TTabSheet* p) {
  if (!p || p->pageControl_ != this) return;
  SetActivePageIndex(p->PageIndex());
}

void TPageControl::SetActivePageIndex(int i) {
  if (i < 0 || i >= PageCount()) return;
  // Chosen by code: no change events, as in the class library.
  setting_ = true;
  TTabSheet* old = ActivePage();
  TW(widget_)->setCurrentIndex(i);
  shown_ = i;
  setting_ = false;
  if (old != pages_[size_t(i)]) {
    if (old && old->OnHide) old->OnHide(old);
    if (pages_[size_t(i)]->OnShow) pages_[size_t(i)]->OnShow(pages_[size_t(i)]);
  }
}

void TPageControl::TabChanged(int index) {
  if (setting_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow && shown_ >= 0) {
    setting_ = true;
    TW(widget_)->setCurrentIndex(shown_);
    setting_ = false;
    return;
  }
  TTabSheet* old = shown_ >= 0 && shown_ < PageCount() ? pages_[size_t(shown_)] : nullptr;
  shown_ = index;
  if (old && old->OnHide) old->OnHide(old);
  if (TTabSheet* p = ActivePage(); p && p->OnShow) p->OnShow(p);
  if (OnChange) OnChange(this);
}

void TPageControl::SetOwnerDraw(bool v) {
  ownerDraw_ = v;
  InvalidateTabs();
}

void TPageControl::InvalidateTabs() { TW(widget_)->tabBar()->update(); }

TRect TPageControl::TabRect(int i) const {
  QTabBar* bar = TW(widget_)->tabBar();
  if (i < 0 || i >= bar->count() || !bar->isTabVisible(i)) return TRect{};
  QRect r = bar->tabRect(i).translated(bar->mapTo(widget_, QPoint(0, 0)));
  return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

TRect TPageControl::DisplayRect() const {
  // From the style, as the widget lays its pages out: a hidden control has
  // not laid them out yet.
  auto* w = static_cast<TPageWidget*>(widget_);
  QStyleOptionTabWidgetFrame opt;
  w->initStyleOption(&opt);
  opt.rect = QRect(0, 0, width_, height_);
  const QRect r = w->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, w);
  return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TPageControl::DrawTab(int TabIndex, const TRect& Rect, bool Active) {
  if (OnDrawTab) OnDrawTab(this, TabIndex, Rect, Active);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  int start = current ? current->PageIndex() : (goForward ? n - 1 : 0);
  for (int k = 1; k <= n; ++k) {
    int i = ((start + (goForward ? k : -k)) % n + n) % n;
    if (!checkTabVisible || pages_[size_t(i)]->tabVisible_) return pages_[size_t(i)];
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward) {
  if (TTabSheet* p = FindNextPage(ActivePage(), goForward, true)) {
    int i = p->PageIndex();
    TW(widget_)->setCurrentIndex(i);  // as a user would: events run
  }
}

// --- TTabControl ---

TTabControl::TTabControl(TComponent* AOwner) : TWinControl(AOwner), tabs_(std::make_unique<TItemStrings>()) {
  width_ = 289;
  height_ = 193;
  auto* w = new TBridged<QWidget>;
  w->control = this;
  auto* bar = new QTabBar(w);
  bar_ = bar;
  bar->setDrawBase(true);
  tabs_->InsertRow = [this, bar](int i, const std::string& s) {
    setting_ = true;
    bar->insertTab(i, QString::fromStdString(s));
    current_ = bar->currentIndex();
    setting_ = false;
  };
  tabs_->RemoveRow = [this, bar](int i) {
    setting_ = true;
    bar->removeTab(i);
    current_ = bar->currentIndex();
    setting_ = false;
  };
  tabs_->SetRow = [bar](int i, const std::string& s) { bar->setTabText(i, QString::fromStdString(s)); };
  QObject::connect(bar, &QTabBar::currentChanged, [this, bar](int i) {
    if (setting_) return;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) {
      setting_ = true;
      bar->setCurrentIndex(current_);
      setting_ = false;
      return;
    }
    current_ = i;
    if (OnChange) OnChange(this);
  });
  AttachWidget(w);
  Resize();
}

TTabControl::~TTabControl() { tabs_->InsertRow = nullptr; }

int TTabControl::TabIndex() const { return static_cast<QTabBar*>(bar_)->currentIndex(); }

void TTabControl::SetTabIndex(int i) {
  setting_ = true;
  static_cast<QTabBar*>(bar_)->setCurrentIndex(i);
  current_ = static_cast<QTabBar*>(bar_)->currentIndex();
  setting_ = false;
}

TRect TTabControl::DisplayRect() const {
  int h = bar_->sizeHint().height();
  return Rect(4, h + 4, std::max(4, width_ - 4), std::max(h + 4, height_ - 4));
}

void TTabControl::Resize() {
  if (bar_) bar_->setGeometry(0, 0, width_, bar_->sizeHint().height());
  TWinControl::Resize();
}

// --- TNotebook ---

TPage::TPage(TComponent* AOwner) : TWinControl(AOwner) {
  tabStop_ = false;
  auto* w = new TBridged<QWidget>;
  w->control = this;
  AttachWidget(w);
}

TNotebook::TNotebook(TComponent* AOwner) : TWinControl(AOwner), pages_(std::make_unique<TItemStrings>()) {
  tabStop_ = false;
  width_ = 150;
  height_ = 150;
  auto* w = new TBridged<QStackedWidget>;
  w->control = this;
  AttachWidget(w);
  pages_->InsertRow = [this](int, const std::string&) { Sync(); };
  pages_->RemoveRow = [this](int) { Sync(); };
  pages_->SetRow = [](int, const std::string&) {};
  pages_->Add("Default");
}

TNotebook::~TNotebook() {
  pages_->InsertRow = nullptr;
  pages_->RemoveRow = nullptr;
}

void TNotebook::PlaceChildWidget(TControl* c) {
  auto* page = dynamic_cast<TPage*>(c);
  if (!page) return TWinControl::PlaceChildWidget(c);
  static_cast<QStackedWidget*>(widget_)->addWidget(page->Widget());
}

void TNotebook::Sync() {
  // One page per name, in order; pages of names removed go.
  std::vector<TPage*> next;
  for (int i = 0; i < pages_->Count(); ++i) {
    auto* p = dynamic_cast<TPage*>(pages_->Objects(i));
    if (!p || std::find(pageControls_.begin(), pageControls_.end(), p) == pageControls_.end()) {
      p = new TPage(this);
      p->SetName("");
      p->SetParent(this);
      pages_->BeginUpdate();
      pages_->SetObject(i, p);
      pages_->EndUpdate();
    }
    next.push_back(p);
  }
  for (TPage* p : pageControls_)
    if (std::find(next.begin(), next.end(), p) == next.end()) delete p;
  pageControls_ = next;
  auto* w = static_cast<QStackedWidget*>(widget_);
  for (int i = 0; i < int(next.size()); ++i) {
    w->removeWidget(next[size_t(i)]->Widget());
    w->insertWidget(i, next[size_t(i)]->Widget());
  }
  if (pageIndex_ >= int(next.size())) pageIndex_ = int(next.size()) - 1;
  if (pageIndex_ < 0 && !next.empty()) pageIndex_ = 0;
  if (pageIndex_ >= 0) w->setCurrentIndex(pageIndex_);
}

TPage* TNotebook::Page(int i) const { return pageControls_.at(size_t(i)); }

void TNotebook::SetPageIndex(int i) {
  if (i < 0 || i >= int(pageControls_.size()) || i == pageIndex_) return;
  pageIndex_ = i;
  static_cast<QStackedWidget*>(widget_)->setCurrentIndex(i);
  if (OnPageChanged) OnPageChanged(this);
}

std::string TNotebook::ActivePage() const { return pageIndex_ >= 0 ? pages_->Strings(pageIndex_) : std::string(); }

void TNotebook::SetActivePage(const std::string& name) {
  int i = pages_->IndexOf(name);
  if (i >= 0) SetPageIndex(i);
}
