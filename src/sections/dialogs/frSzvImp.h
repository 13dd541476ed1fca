// The section library dialog: the libraries of the library folder grouped by
// shape family, the sections of the chosen library with their properties and
// a drawing; the engineer picks one section or several, to add to the model
// or to overwrite its current section with.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sections/SzelvenyDBFile.h"
#include "sections/SzelvenyFileList.h"
#include "sections/dialogs/SectionLibraryBrowse.h"
#include "ui/controls/frPara.h"

class TGroupBox;
class TLabel;
class TListBox;
class TPnlPaintDevice;
class TRadioButton;
class TTabList;
class TTreeNode;
class TTreeView;

class TfrmSzelvenyImport : public TfrmPara {
 public:
  static constexpr int32_t kFormNumber = 76;
  static constexpr int32_t kTextCaption = 3277, kTextLibraries = 3291, kTextSections = 898,
                           kTextParameters = 3292, kTextLoadMode = 3293, kTextAdd = 2114,
                           kTextOverwrite = 3885, kTextNoLibraryTitle = 3294, kTextNoLibrary = 3295;
  static constexpr double kPreviewScale = 1.6;

  // folder: the section library folder.
  TfrmSzelvenyImport(TComponent* AOwner, std::string folder);
  ~TfrmSzelvenyImport() override;

  TTreeView* TreeView1 = nullptr;
  TListBox* ListBox1 = nullptr;
  TTabList* TabList1 = nullptr;
  TLabel *LbSzlvTbl = nullptr, *LbSzlv = nullptr, *LbParam = nullptr;
  TGroupBox* RGBetMod = nullptr;
  TRadioButton *RBHozzaad = nullptr, *RBFelulir = nullptr;

  TSzelvenyFileList LibraryFiles;
  std::unique_ptr<TSzelvenyDBFile> BrowsedLibrary;
  // The sections handed back.
  TSzelvenyList Picked;
  int32_t FocusedSection = 0;
  // The screen positions of the offered points of the last drawing.
  std::vector<TPoint> PointPositions;

  // Whether the folder holds no library (the dialog is then not shown).
  bool NoLibrary() const { return LibraryFiles.Count() == 0; }
  void SetFilterMode(int32_t mode);
  int32_t GetFilterMode() const { return filterMode_; }
  void HideLoadMode();
  void SetPropertyListHeight(int32_t h);
  void SetPreviewTop(int32_t top);
  bool GroupEnabled(int32_t g) const { return groupEnabled_[size_t(g)]; }

  virtual void EnableGroups();
  void TreeView1Change();
  void ListBox1Click();
  void ListBox1DblClick();
  // Enter or Space toggle a group; the keypad's plus and minus expand and
  // collapse the groups.
  void TreeView1KeyDown(WORD& key);
  // "+" and "-" typed anywhere in the dialog, for the selected node's group.
  void FormKeyPress(char32_t& key);
  // The group node g, nullptr when the group is not shown.
  TTreeNode* GroupNode(int32_t g) const { return groupNodes_[size_t(g)]; }
  // The open library's title; empty when none is open.
  const std::string& BrowsedTitle() const { return browsedTitle_; }
  // The record of the focused section (valid while a section is shown).
  const TSzelvenyRec& FocusedRecord() const { return focusedRec_; }
  bool HasFocusedRecord() const { return hasFocused_; }

  // Draws the preview into the box's picture (the box's paint calls it).
  virtual void DrawBox1Paint();

 protected:
  virtual double RotationDegrees() const { return 0; }
  void SetGroupEnabled(int32_t g, bool on) { groupEnabled_[size_t(g)] = on; }
  // The preview device of the last drawing (nullptr before the first).
  TPnlPaintDevice* Preview() const { return preview_.get(); }

 private:
  void FormCreateOwn();
  void FormShowOwn();
  void FormCloseOwn();
  void RememberTree();
  void SelectRememberedSection();
  bool IsGroupNode(const TTreeNode* n) const;
  TTreeNode* GroupOfNode(TTreeNode* n) const;

  std::string folder_;
  int32_t filterMode_ = kFilterAll;
  std::array<bool, kFamilyGroupCount> groupEnabled_{};
  std::array<TTreeNode*, kFamilyGroupCount> groupNodes_{};
  std::string browsedTitle_;
  TSzelvenyRec focusedRec_{};
  bool hasFocused_ = false;
  int32_t propertyTopRow_ = 0;
  std::unique_ptr<TPnlPaintDevice> preview_;
  double window_ = 1;  // half the side of the preview's world window
  bool remembered_ = false;
};
