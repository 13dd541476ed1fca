// A tree whose nodes show a row of small clickable picture cells in front of
// their text (visible, locked, printed switches of the layers), each cell's
// picture chosen by the owner. The tree draws its own lines, expand buttons,
// cells and texts.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/ImageList.h"
#include "platform/vcl/TreeView.h"

// Cells are numbered from 1.
using TOnImageClickedProc = std::function<void(TObject* Sender, TTreeNode* Node, int ImageCell)>;
using TOnGetItemImageProc = std::function<void(TObject* Sender, TTreeNode* Node, int ImageCell, int& ImageIndex)>;
using TOnHorizLineDrawProc = std::function<void(TObject* Sender, TTreeNode* Node, TRect ARect, bool& UserDrawn)>;

class TIconTreeView : public TTreeView {
 public:
  explicit TIconTreeView(TComponent* AOwner);
  ~TIconTreeView() override;

  // A node's data block: the tree owns it and frees it with std::free when
  // the tree goes. Its first byte is the cell flag (non-zero: the node shows
  // cells); the rest is the caller's.
  static void* NewNodeData(size_t size, bool cells);

  // Half the side of the expand button.
  int ButtonSize = 5;
  int ImageCellCount() const { return imageCellCount_; }
  void SetImageCellCount(int n);
  TImageList* ImageList() const { return imageList_; }
  void SetImageList(TImageList* l);
  TOnImageClickedProc OnImageClicked;
  TOnGetItemImageProc OnGetItemImage;
  TOnHorizLineDrawProc OnHorizLineDraw;

  TTreeNode* AddNode(TTreeNode* sibling, const std::string& text, void* data);
  TTreeNode* AddChildNode(TTreeNode* parent, const std::string& text, void* data);
  void RefreshImageCells(TTreeNode* node);
  // After the properties are set as a form file would: room for the cells
  // and the indent that fits them and the button.
  void Loaded();
  int SpacerWidth() const { return spacer_->Width(); }
  // The last press hit a cell.
  bool ImageClicked() const { return imageClick_; }

  void CustomDrawRow(TTreeNode* n, TOwnerDrawState state) override;
  // A deleted node's data block goes with it.
  void NodeDeleted(TTreeNode* n) override;

 protected:
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void WndProc(TMessage& msg) override;

 private:
  static bool HasCells(const TTreeNode* n);
  int CellImage(TTreeNode* n, int cell);
  void DrawLinesAndButton(TCanvas& c, TTreeNode* n, const TRect& r);
  void ApplySpacer();
  int imageCellCount_ = 0;
  TImageList* imageList_ = nullptr;
  std::unique_ptr<TImageList> spacer_;
  bool imageClick_ = false;
};
