// The editable list in four looks: each line may carry a picture (its index
// stored after a #1 at the end of the line), lines are bold by picture,
// leaders of dots run to the pictures, and texts may be markup.
#pragma once

#include <bitset>
#include <memory>
#include <string>

#include "platform/vcl/ImageList.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/EditListBox.h"

class TTEX;

enum class TEditListStyle : uint8_t { es2D, es3D, esLines, esPoints };

// Separates a line's text from its picture index.
constexpr char kLineImageMark = '\x01';

class TEditListBox3D : public TEditListBox {
 public:
  explicit TEditListBox3D(TComponent* AOwner);
  ~TEditListBox3D() override;

  TColor ColorNormal = clBtnFace;
  TColor ColorSelected = clBtnFace;
  // Width left to the text and the editor.
  int EditWidth() const { return editWidth_; }
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* l);
  // Used for selected lines when assigned.
  TImageList* SelectedImages = nullptr;
  TAlignment ImageAlign = TAlignment::taLeftJustify;
  TEditListStyle EditListStyle() const { return style3D_; }
  void SetEditListStyle(TEditListStyle s);
  int PointSpacing() const { return pointSpacing_; }
  void SetPointSpacing(int v);
  // Texts are markup (indices, exponents, symbol letters).
  bool TEXOutput = false;
  // Picture indices whose lines are bold.
  std::bitset<256> BoldSet;

  // After the properties are set, as window creation does: narrower editor
  // height limits, room for the pictures, their width, and no editing of
  // lines with centred pictures.
  void Loaded() override;

  int IndexOfText(const std::string& text) const;
  int ImageIndexOf(int index) const;
  void SetItemImage(int index, int image);
  void SetItemText(int index, const std::string& text);
  // Edges of the text drawn last.
  int LastTextLeft() const { return lastTextLeft_; }
  int LastTextRight() const { return lastTextRight_; }

  bool IsDuplicate(const std::string& text) override;
  std::string GetItemText(int index) const override;
  void WriteEdit() override;
  void DrawItem(int index, TRect rect, TOwnerDrawState state) override;

 protected:
  void PlaceEditorForShow() override;
  void PrepareEditor(int index) override;
  std::string NewLineText() const override { return " "; }

 private:
  bool IsBold(int image) const { return image >= 0 && image < 256 && BoldSet.test(size_t(image)); }
  TImageList* images_ = nullptr;
  TEditListStyle style3D_ = TEditListStyle::es3D;
  int pointSpacing_ = 6;
  int imageWidth_ = 0;
  int editWidth_ = 0;
  int lastTextLeft_ = 0, lastTextRight_ = 0;
  std::unique_ptr<TTEX> tex_;
};
