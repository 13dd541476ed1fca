// Every control of the dialogs shows on an X display in each of its states: pictures of a form with all of them, and of the combo lists dropped down, are written beside the build for a person to look at; the test checks that each control's place differs from the form's background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/CheckBoxPainted.h"
#include "ui/controls/ColorBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/LineweightCombo.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/SpdTrig.h"
#include "ui/controls/ToolTrigButton.h"

namespace {
std::string ControlPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../controls-" + name + ".png"; }
}  // namespace

TEST(Pictures, EveryControlInEveryStateOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("PicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the controls did not all show on the X display";
}

TEST(PicturesChild, FormWithEveryControl) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  SetDecimalSeparator('.');
  TForm form(nullptr);
  form.SetCaption("Value edits, combos, labels, pickers, buttons");
  form.SetBounds(10, 10, 1000, 720);
  std::vector<std::pair<std::string, TControl*>> placed;
  auto put = [&](const std::string& what, TControl* c, TWinControl* parent, int l, int t, int w, int h) {
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    placed.push_back({what, c});
  };
  auto caption = [&](const std::string& text, int l, int t) {
    auto* l1 = new TLabel(&form);
    l1->SetParent(&form);
    l1->SetLeft(l);
    l1->SetTop(t);
    l1->SetCaption(text);
  };
  const std::string mark(kColumnEndMarkUtf8);

  // Quantity labels with their sisters on a panel, one pair switched off.
  THosszMertek length;
  length.BaseUnit = 4;
  length.DisplayUnit = 2;
  length.Decimals = 1;
  TEroMertek force;
  force.BaseUnit = 3;
  force.DisplayUnit = 3;
  auto* panel = new TPanelMertek(&form);
  put("PanelMertek", panel, &form, 10, 10, 470, 190);
  panel->Loading = true;
  auto pair = [&](const std::string& text, TControl* sister, int top) {
    auto* l = new TLabelMertek(&form);
    l->SetParent(panel);
    l->SetTop(top);
    l->SetCaption(text);
    sister->SetParent(panel);
    l->SetSister(sister);
    placed.push_back({"sister of " + text, sister});
    return l;
  };
  auto* edit = new TTmrEdit(&form);
  TLabelMertek* l1 = pair("Length L_1", edit, 10);
  l1->SetMertek(&length);
  l1->SetValueExt(0.125);
  auto* spin = new TTmrSpinEdit(&form);
  TLabelMertek* l2 = pair("Force F^2", spin, 40);
  l2->SetMertek(&force);
  l2->SetLimits(0, 100, 0.5);
  l2->SetValueExt(12.5);
  auto* ecombo = new TTmrECombo(&form);
  TLabelMertek* l3 = pair("Stirrup \\f", ecombo, 70);
  l3->SetMertek(&length);
  for (double v : {0.006, 0.008, 0.010, 0.012}) l3->AddValue(v);
  l3->FillColumnCombo({"thin", "usual", "thick", "heavy"});
  l3->SetItemIndex(1);
  auto* combo = new TTmrCombo(&form);
  TLabelMertek* l4 = pair("Spacing", combo, 100);
  l4->SetMertek(&length);
  l4->SetValueExt(0.2);
  auto* off = new TTmrEdit(&form);
  TLabelMertek* l5 = pair("Switched off", off, 130);
  auto* flag = new TCheckBox(&form);
  flag->SetParent(panel);
  l5->SetMertek(&length);
  l5->SetValueExt(1);
  l5->SetFlagBox(flag);
  panel->Loading = false;
  panel->ArrangeLabels();
  for (TLabelMertek* l : {l1, l2, l3, l4, l5}) l->PlaceSister();
  flag->SetBounds(off->Left() + off->Width() + 6, off->Top() + 3, 16, 16);

  // Combos with columns and raised parts, markup, a separator and images.
  caption("Owner-drawn combos: closed, markup, disabled, read-only edit", 500, 10);
  auto* columns = new TTmrCombo(&form);
  columns->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  columns->ItemHeight = 18;
  // A blank leads the right-aligned column, as the quantity labels write it.
  columns->Items()->Add("10|Rebar" + mark + " 10 mm&2" + mark);
  columns->Items()->Add("160|Rebar, heavy-");
  columns->Items()->Add("200|Concrete C20/25" + mark + " 200 mm&2" + mark);
  columns->Items()->Add("1500|Steel S235" + mark + " 1500 m&3" + mark);
  put("TmrCombo columns", columns, &form, 500, 30, 150, 24);
  columns->SetColumns("[]");
  columns->AdjustDropDownWidth();
  columns->SetItemIndex(2);
  auto* markup = new TTmrCombo(&form);
  markup->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  markup->TEXOutput = true;
  markup->ItemHeight = 20;
  for (const char* t : {"A_s_1 = 12.5 cm^2", "\\s_x_,_m_a_x", "f_c_k^2", "E_c / \\g_c"}) markup->Items()->Add(t);
  put("TmrCombo markup", markup, &form, 660, 30, 150, 24);
  markup->AdjustDropDownWidth();
  markup->SetItemIndex(0);
  auto* disabled = new TTmrCombo(&form);
  disabled->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  disabled->Items()->Add("12|disabled");
  disabled->SetItemIndex(0);
  disabled->SetEnabled(false);
  put("TmrCombo disabled", disabled, &form, 820, 30, 150, 24);
  auto* readOnly = new TTmrEdit(&form);
  readOnly->SetEditType(edtFloat);
  readOnly->SetValueExt(3.25);
  readOnly->SetReadOnly(true);
  put("TmrEdit read-only", readOnly, &form, 500, 64, 100, 24);
  auto* hex = new TTmrEdit(&form);
  hex->SetEditType(edtHex);
  hex->SetValueInt(255);
  put("TmrEdit hex", hex, &form, 610, 64, 80, 24);
  auto* grayEdit = new TTmrSpinEdit(&form);
  grayEdit->SetEnabled(false);
  put("TmrSpinEdit disabled", grayEdit, &form, 700, 64, 80, 24);

  // Line weights and pen styles.
  caption("Line weight and pen style combos", 500, 100);
  auto* weights = new TLineweightCombo2(&form);
  put("LineweightCombo2", weights, &form, 500, 120, 150, 24);
  weights->SetLineweight(0.5f);
  auto* byLayer = new TLineweightCombo2(&form);
  put("LineweightCombo2 ByLayer", byLayer, &form, 660, 120, 150, 24);
  byLayer->SetHasByLayerStyle(true);
  auto* pens = new TPenStyleCombo(&form);
  put("PenStyleCombo", pens, &form, 820, 120, 150, 24);
  pens->SetPenStyle(TPenStyle::psDashDot);
  auto* pensOff = new TPenStyleCombo(&form);
  put("PenStyleCombo disabled", pensOff, &form, 820, 150, 150, 24);
  pensOff->SetEnabled(false);

  // The colour panel and a bare grid with the cross on a dark tile.
  caption("Colour panel and colour grid", 10, 215);
  auto* colours = new TColorPanel(&form);
  put("ColorPanel", colours, &form, 10, 235, colours->Width(), colours->Height());
  colours->SetGombSzoveg("More...");
  for (int i = 0; i < 256; ++i)
    colours->SetPaletteColor(i, RGB(uint8_t((i & 7) * 255 / 7), uint8_t(((i >> 3) & 7) * 255 / 7), uint8_t(((i >> 6) & 3) * 255 / 3)));
  colours->SetColor(RGB(255, 255, 0));
  auto* grid = new TColorBox(&form);
  put("ColorBox", grid, &form, 200, 235, grid->Width(), grid->Height());
  grid->SetSor(4);
  grid->SetOszlop(8);
  grid->SetTegelyMeret(16);
  for (int i = 0; i < 32; ++i) grid->Colours[size_t(i)] = RGB(uint8_t(i * 8), uint8_t(255 - i * 8), 128);
  grid->Cursor = 5;

  // Trigger and repeat buttons.
  caption("Trigger buttons: flat hovered, down, tool bar; repeating button", 500, 185);
  auto* flat = new TSpeedTrig(&form);
  put("SpeedTrig flat", flat, &form, 500, 205, 30, 30);
  flat->SetFlat(true);
  flat->SetCaption("T");
  flat->Perform(CM_MOUSEENTER);
  auto* down = new TSpeedTrig(&form);
  put("SpeedTrig down", down, &form, 540, 205, 30, 30);
  down->SetCaption("D");
  down->SetGroupIndex(1);
  down->SetDown(true);
  auto* bar = new TToolBar(&form);
  bar->SetParent(&form);
  bar->SetAlign(TAlign::alNone);
  bar->SetBounds(580, 205, 120, 30);
  bar->SetShowCaptions(true);
  auto* tool = new TToolTrigButton(&form);
  tool->SetParent(bar);
  tool->SetCaption("Tool");
  placed.push_back({"ToolTrigButton", tool});
  auto* repeat = new TTmrSpeedButton(&form);
  put("TmrSpeedButton", repeat, &form, 710, 205, 30, 30);
  repeat->SetCaption("+");

  // Painted check boxes: unchecked, checked, greyed, disabled, focused.
  caption("Painted check boxes: unchecked, checked, greyed, disabled (embossed), focused", 500, 250);
  TImageList marks(&form);
  marks.SetWidth(9);
  marks.SetHeight(9);
  for (TColor c : {RGB(0, 0, 0), RGB(128, 128, 128)}) {
    std::vector<uint32_t> px(81, clWhite);
    // A tick: two strokes.
    for (int i = 0; i < 3; ++i) px[size_t((4 + i) * 9 + 1 + i)] = px[size_t((5 + i) * 9 + 1 + i)] = c;
    for (int i = 0; i < 5; ++i) px[size_t((6 - i) * 9 + 3 + i)] = px[size_t((7 - i) * 9 + 3 + i)] = c;
    marks.AddPixels(9, 9, px.data());
  }
  const char* boxCaptions[] = {"&Nodes", "&Lines", "&Surfaces", "&Domains", "&All"};
  std::vector<TCheckBoxPainted*> boxes;
  for (int i = 0; i < 5; ++i) {
    auto* b = new TCheckBoxPainted(&form);
    put(std::string("CheckBoxPainted ") + boxCaptions[i], b, &form, 500 + (i % 3) * 160, 270 + (i / 3) * 24, 150, 19);
    b->SetCaption(boxCaptions[i]);
    b->SetImages(&marks);
    boxes.push_back(b);
  }
  boxes[1]->SetChecked(true);
  boxes[2]->SetState(TCheckBoxState::cbGrayed);
  boxes[3]->SetChecked(true);
  boxes[3]->SetEnabled(false);
  boxes[4]->SetChecked(true);

  form.Show();
  boxes[4]->SetFocus();
  ASSERT_TRUE(WaitUntilShown(&form));
  ASSERT_TRUE(GrabToPng(&form, ControlPicture("form")));
  TGrab g = Grab(&form);
  TColor background = g.Pixel(g.Width - 8, g.Height - 8);
  for (auto& [what, c] : placed) {
    TGrab one = Grab(c);
    int differing = 0;
    for (uint32_t p : one.Pixels) differing += p != background;
    EXPECT_GE(differing, 20) << what << " does not show";
  }
  // The lists dropped down, one at a time, on the whole screen.
  auto dropped = [&](TComboBox* c, const std::string& name) {
    c->SetDroppedDown(true);
    WaitUntilShown(c, 300);
    EXPECT_TRUE(c->DroppedDown()) << name;
    EXPECT_TRUE(GrabScreenToPng(ControlPicture(name)));
    c->SetDroppedDown(false);
  };
  dropped(columns, "combo-columns");
  dropped(markup, "combo-markup");
  dropped(ecombo, "ecombo");
  dropped(weights, "lineweights");
  dropped(byLayer, "lineweights-bylayer");
  dropped(pens, "penstyles");
}
