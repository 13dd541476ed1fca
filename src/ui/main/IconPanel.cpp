/*
 * Builds the icon column from a fixed table of rows and places its buttons by arithmetic on their
 * Tag. The constructor nests panel, scroller, inner panel and buttons, links the buttons to the
 * actions its callback finds, hides the last one and then calls Layout. The controls are created
 * with an owner, the VCL way, so the class itself deletes none of them.
 */
#include "ui/main/IconPanel.h"

#include <algorithm>

#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SpdTrig.h"

// The tag is the place in the column, not the array index: tag 13 is left out, so that place stays
// empty and the last button sits on 14.
const std::array<TIconButtonRow, kIconButtonCount>& IconButtonRows() {
  static const std::array<TIconButtonRow, kIconButtonCount> rows = {{
      {"btnKijelolIco", 0, "acJelol", "ICO_KIJELOL", false},
      {"btnnagyitico", 1, "AcNagyitPnl", "ICO_NAGYIT", true},
      {"btnNezetIco", 2, "AcNezetekPnl", "ICO_NEZET", true},
      {"btnAbrMod", 3, "acAbrModPnl", "ICO_ABRMOD", true},
      {"btnVonalzo", 4, "acVonalzo", "ICO_VONALZO", true},
      {"btnGeo", 5, "acGeo", "ICO_GEO", true},
      {"btnKotta", 6, "acKotta", "ICO_KOTTA", false},
      {"btnreszlet", 7, "acReszlet", "ICO_RESZLET", false},
      {"btnMetszet", 8, "acMetszet", "ICO_METSZET", false},
      {"btnkeres", 9, "acKeres", "ICO_KERES", false},
      {"btnSzimbolum", 10, "acSzimbolum", "ICO_SZIMBOLUM", false},
      {"btnszerviz", 11, "acSzerviz", "ICO_SZERVIZ", false},
      {"btnInfo", 12, "acInfo", "ICO_INFO", false},
      {"SpeedTrig2", 14, "", "ICO_KIJELOL", true},
  }};
  return rows;
}

// Rows are h + 9 apart and buttons h + 6 high, leaving 3 pixels between them. For 16-pixel glyphs,
// tag 1 gives top 27, bottom 49, left 2 and right 24.
TRect IconButtonBounds(int32_t tag, int32_t w, int32_t h) {
  const int32_t top = (h + 9) * tag + 2;
  return TRect{2, top, 2 + w + 6, top + h + 6};
}

int32_t IconColumnWidth(int32_t glyphWidth) { return glyphWidth + 10; }

TIconPanel::TIconPanel(TWinControl* owner, TWinControl* parent,
                       const std::function<TAction*(const std::string&)>& action) {
  pnlIkon = new TPanel(owner);
  pnlIkon->SetName("pnlIkon");
  pnlIkon->SetParent(parent);
  pnlIkon->SetAlign(TAlign::alLeft);
  pnlIkon->SetBevelOuter(TBevelCut::bvNone);
  pnlIkon->SetCaption("");
  psIkontabla = new TScrollBox(owner);
  psIkontabla->SetName("psIkontabla");
  psIkontabla->SetParent(pnlIkon);
  psIkontabla->SetAlign(TAlign::alClient);
  psIkontabla->SetVerticalOnly(true);
  pnlBal = new TPanel(owner);
  pnlBal->SetName("pnlBal");
  pnlBal->SetParent(psIkontabla);
  pnlBal->SetBevelOuter(TBevelCut::bvNone);
  pnlBal->SetCaption("");
  const auto& rows = IconButtonRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const TIconButtonRow& r = rows[i];
    TSpeedButton* b = nullptr;
    if (r.Roll) {
      auto* t = new TSpeedTrig(owner);
      // The palettes come with their own windows: no roll-out until then.
      t->SetTrigMeret(0);
      b = t;
    } else {
      b = new TSpeedButton(owner);
    }
    b->SetName(r.Name);
    b->Tag = r.Tag;
    b->SetParent(pnlBal);
    b->SetFlat(true);
    b->SetShowHint(true);
    b->SetGlyphFile(PictureFolder() + r.Glyph + ".bmp");
    // A row without an action name skips the lookup; like a name the callback does not know, it
    // leaves the button disabled.
    TAction* a = *r.Action ? action(r.Action) : nullptr;
    if (a)
      b->SetAction(a);
    else
      b->SetEnabled(false);
    Buttons[i] = b;
  }
  // Comes after the loop, since Button reads the name through the stored pointers, and before
  // Layout, which leaves hidden buttons out of the height.
  Button("SpeedTrig2")->SetVisible(false);
  Layout();
}

TSpeedButton* TIconPanel::Button(const std::string& name) const {
  for (TSpeedButton* b : Buttons)
    if (b->Name() == name) return b;
  return nullptr;
}

void TIconPanel::Layout() {
  const int32_t w = kIconGlyphSize, h = kIconGlyphSize;
  pnlIkon->SetWidth(IconColumnWidth(w));
  psIkontabla->SetWidth(IconColumnWidth(w));
  int32_t bottom = 0;
  for (TSpeedButton* b : Buttons) {
    const TRect r = IconButtonBounds(int32_t(b->Tag), w, h);
    b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // With all but the last button visible, tag 12 is lowest: bottom 324, panel height 326. Layout
    // must run again for the height to follow a change of visibility.
    if (b->Visible()) bottom = std::max(bottom, r.Bottom);
  }
  pnlBal->SetBounds(0, 0, IconColumnWidth(w), bottom + 2);
}
