// The view panel: one view of the open model. It owns the view's drawing
// (chosen by the drawing kind), answers what the drawing asks of its view,
// and exchanges its whole state as the view-state record the model file keeps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/drawing/DrawingView.h"
#include "graphics/drawing/StdDrawing.h"
#include "ui/views/ViewData.h"
#include "ui/views/ViewStateRec.h"

// The numbers of the view's display lists, in the order of the panel's fields.
constexpr std::array<int32_t, 11> kViewListNumbers = {1007, 1008, 1003, 1004, 1012, 1001,
                                                     1002, 1006, 1009, 1010, 1011};

class TViewPanel : public TViewData, public TDrawingView {
 public:
  TViewPanel(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitIndex, float left, float top, float width,
             float height, TKorvDataBase* dataBase);
  ~TViewPanel() override;
  // The construction steps that reach overrides: defaults, drawing, invalid set.
  void Create();

  std::unique_ptr<TStdDrawing> Drawing;
  uint8_t ResetDisplayKind = 0;
  bool Interactive = false;
  std::array<int32_t, 11> ListNumbers = kViewListNumbers;
  bool DepthDescending = true;
  int32_t DepthCoord = 2;
  bool SavedPartsMode = false;

  // The drawing-class factory; result kinds are drawn by the model drawing
  // until their drawings exist, and keep their kind.
  void SetDrawingKind(uint8_t kind) override;
  bool IsAnimating() override { return Drawing ? Drawing->Animating != 0 : Animating; }
  void SetAnimating(bool on) override;

  void GetViewState(TViewStateRec& r) const;
  // Applies a record, after repairing what a damaged file may hold.
  void SetViewState(const TViewStateRec& r);

  // --- what the drawing asks of its view ---
  bool SwitchOn(int32_t n) const override { return Switches.On(n); }
  TProjector* DrawProjector() const override { return Projector(); }
  TKorvDataBase* DrawModel() const override { return DataBase; }
  void DispatchViewChanges(uint64_t bits) override { DispatchChanges(TViewChangeSet::FromMask(bits)); }
  uint64_t InvalidBits() const override { return Invalid.Mask(); }
  void SetInvalidBits(uint64_t bits) override { Invalid = TViewChangeSet::FromMask(bits); }
  uint8_t DrawRenderMode() const override { return RenderMode; }
  int32_t DrawResultDisplayKind() const override { return DisplayKind; }
  uint8_t DrawDeformedMode() const override { return DeformedMode; }
  int32_t DrawShownCase() const override { return CaseId; }
  void ScreenAxes(int32_t& x, int32_t& y) const override {
    x = HorzDir;
    y = VertDir;
  }
  void ProjectDrawPoint(const TVector3& world, TVector3& view) const override { ProjectPoint(world, view); }
  bool PointVisible(const TVector3& world, double radius) override;
  bool NodeShown(int64_t i) const override { return IsNodeShown(i); }
  bool LineShown(int64_t i) const override { return IsLineShown(i); }
  bool SurfaceShown(int64_t i) const override { return IsSurfaceShown(i); }
  bool DomainShown(int64_t i) const override { return IsDomainShown(i); }
  TVector3 NodePosition(int64_t node) const override;
  TVector3 NodeScreen(int64_t node) const override;
  bool LineOnSectionView(int64_t line) const override { return LineFlags.HasFlag(line, kViewOnSection); }
  TVector3 LineMidPosition(int64_t line) const override;
  TVector3 LineMidScreen(int64_t line) const override;
  void RibOffsetBand(int64_t line, bool screen, std::array<TVector3, 6>& band) const override;
  void DeformedLine(int64_t line, int32_t option, bool world, std::vector<TVector3>& points) const override;
  void LineResultBase(int64_t line, bool world, std::vector<TVector3>& points) const override;
  void ClearPickList(TPickList) override {}
  void UpdatePickBounds(TPickList) override {}
  bool ArchObjectsShown() const override { return false; }

 private:
  // The bytes of the last applied record that this program does not use, written back unchanged.
  std::array<uint8_t, 18> reserved1_{};
  std::array<uint8_t, 127> reserved2_{};
  std::array<int32_t, 4> legend_{};  // places of the colour legend and the info panel
};
