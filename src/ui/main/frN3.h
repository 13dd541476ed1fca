// The view picker: four small pictures of the model as the active view
// shows it (front, side, top and perspective); clicking one closes the
// window with its tag (1 front, 2 side, 3 top, 4 perspective, 5 Cancel).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/controls/frDefaul.h"

class TBitmap;
class TButton;
class TLabel;
class TModellViewDesktop;
class TPaintBox;
class TPanel;

class TfrmN3 : public TfrmDefault {
 public:
  static constexpr int32_t kPlacement = 5, kHelpContext = 112;
  enum : int32_t { kFront = 1, kSide = 2, kTop = 3, kPerspective = 4, kCancel = 5 };
  static constexpr int32_t kPicture = 150;

  TfrmN3(TComponent* AOwner, TModellViewDesktop& desktop);
  ~TfrmN3() override;

  // In tag order: front, side, top, perspective.
  std::array<TPanel*, 4> Panels{};
  std::array<TPaintBox*, 4> Pictures{};
  TLabel* lblNezetek;
  TLabel* lblReszletek;
  TButton* btnCancel;
  // The picture under the mouse (0: none).
  int32_t Hot = 0;
  std::string PerspectiveName;

  // Builds the four pictures of the active view.
  void BuildPictures();
  void PictureMouseMove(int32_t tag);
  void PictureClick(int32_t tag);
  const TBitmap& Normal(int32_t tag) const { return *normal_[size_t(tag - 1)]; }
  const TBitmap& Highlighted(int32_t tag) const { return *highlighted_[size_t(tag - 1)]; }

 private:
  void FormShowOwn();
  TModellViewDesktop& desktop_;
  std::array<std::unique_ptr<TBitmap>, 4> normal_, highlighted_;
};

// The view kind that picker result stands for (-1: none).
int32_t ViewKindOfPick(int32_t result);
