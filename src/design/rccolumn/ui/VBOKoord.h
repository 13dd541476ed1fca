// The coordinate window of the column window: the section plane's two axes
// in the cross-section length unit with relative fields, kept inside the
// window's client area, giving the focus back to the panel in use and
// redrawing the relative-origin markers of the panels of the page shown.
#pragma once

#include <functional>

#include "ui/tasks/frKoord.h"

class TVBOEllTaskPanel;
class TVBOMultiTaskDesktop;
class TVBOWindowLink;

class TVBOKoord : public TfrmKoord {
 public:
  TVBOKoord(TComponent* AOwner, TVBOWindowLink* window);

  TVBOWindowLink* Window;
  // The panels of the two pages (the window sets them).
  TVBOEllTaskPanel* SectionPanel = nullptr;
  TVBOMultiTaskDesktop* Results = nullptr;
  // Called when the window hides while a section is shown (modes 0 and 5):
  // the window unchecks its coordinate action.
  std::function<void()> OnHiddenInSectionMode;

  // Cylindrical kind 0, lengths in the cross-section unit, angles in the
  // angle unit, the section plane, relative fields, the X and h fields out
  // of use.
  void InitFields();
  // Inherited captions, then the X, Y, Z labels with the length unit.
  void UpdateColumnCaptions();
  // The bottom-right corner of the section panel, 4 pixels inside.
  void PlaceDefaultColumn();
  // Display mode shown: 0 on the input page, else the active result panel's.
  int32_t ShownMode() const;

  void GetAllowedRect(TRect& r) override;
  void OriginMark(bool draw) override;
  void FocusActiveView() override;
};
