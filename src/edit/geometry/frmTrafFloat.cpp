#include "edit/geometry/frmTrafFloat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/text/FloatText.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/InputState.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/TaskObj.h"

namespace {

constexpr int32_t kAngleQuantity = 3, kDegreeUnit = 0;
constexpr double kDegree = std::numbers::pi / 180;

double ReadNumber(const std::string& text) {
  if (text.empty()) return 0;
  const double v = StrToFloatDef(text, 0);
  return std::isfinite(v) ? v : 0;
}

}  // namespace

TRect PlaceBesideCoordWindow(const TRect& coord, int32_t parentHeight, int32_t h) {
  const bool upper = (coord.Top + coord.Bottom) / 2 < parentHeight / 2;
  const int32_t top = upper ? coord.Bottom : coord.Top - h;
  return TRect{coord.Left, top, coord.Right, top + h};
}

TfrmTrafFloat::TfrmTrafFloat(TComponent* AOwner) : TFloatingForm(AOwner) {
  AutoAnchors = false;
  OnCreate = [this](TObject* s) { TFloatingForm::FormCreate(s); };
}

TfrmTrafFloat::~TfrmTrafFloat() {
  if (OnGone) OnGone();
}

void TfrmTrafFloat::WireField(TTmrEdit* e) {
  e->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { FieldKeyDown(key); };
}

void TfrmTrafFloat::FieldKeyDown(WORD& key) {
  if (key != VK_RETURN) return;
  key = 0;
  if (TaskManager) TaskManager->Notify(kNotifyValueTyped, this, 0, 0);
}

void TfrmTrafFloat::PlaceBesideCoordinates() {
  auto* k = CoordWindow ? dynamic_cast<TfrmKoord*>(CoordWindow->Display) : nullptr;
  TWinControl* parent = Parent();
  if (!k || !parent || !k->Visible()) return;
  TRect coord{k->Left(), k->Top(), k->Left() + k->Width(), k->Top() + k->Height()};
  if (k->Parent() && k->Parent() != parent) {
    const TPoint a = parent->ScreenToClient(k->Parent()->ClientToScreen(TPoint{coord.Left, coord.Top}));
    coord = TRect{a.x, a.y, a.x + k->Width(), a.y + k->Height()};
  }
  const TRect r = PlaceBesideCoordWindow(coord, parent->ClientHeight(), Height());
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// --- the angle ---

TfrmForgSzog::TfrmForgSzog(TComponent* AOwner) : TfrmTrafFloat(AOwner) {
  SetName("frmForgSzog");
  lmAlfa = new TLabel(this);
  lmAlfa->SetName("lmAlfa");
  lmAlfa->SetParent(this);
  teAlfa = new TTmrEdit(this);
  teAlfa->SetName("teAlfa");
  teAlfa->SetParent(this);
  teAlfa->SetEditType(edtFloat);
  teAlfa->SetText("0");
  WireField(teAlfa);
  degrees_.BaseUnit = kDegreeUnit;
  degrees_.DisplayUnit = kDegreeUnit;
  if (const TMertekObj* angle = GetQuantityObject(kAngleQuantity)) {
    degrees_.DisplayUnit = angle->DisplayUnit;
    degrees_.Decimals = angle->Decimals;
  }
  OnShow = [this](TObject* s) {
    TfrmDefault::FormShow(s);
    Arrange();
  };
  Arrange();
}

void TfrmForgSzog::Arrange() {
  const int32_t x0 = Header ? Header->Width() : 0;
  lmAlfa->SetCaption("\xCE\xB1 [" + degrees_.GetUnitName() + "]");
  const int32_t h = std::max(lmAlfa->Height(), 16) + 2;
  lmAlfa->SetBounds(x0 + 6, 4, 50, h);
  teAlfa->SetBounds(x0 + 60, 3, 100, h + 2);
  SetClientHeight(h + 8);
  SetClientWidth(x0 + 170);
}

double TfrmForgSzog::Angle() const {
  const double shown = ReadNumber(teAlfa->Text());
  return degrees_.DisplayToBase(shown) * kDegree;
}

void TfrmForgSzog::SetAngle(double radians) {
  if (!std::isfinite(radians)) radians = 0;
  teAlfa->SetText(FormatFloat("0.###", degrees_.BaseToDisplay(radians / kDegree)));
}

// --- the factors ---

TfrmSkSzorzo::TfrmSkSzorzo(TComponent* AOwner) : TfrmTrafFloat(AOwner) {
  SetName("frmSkSzorzo");
  auto label = [this](const char* name, const char* caption) {
    auto* l = new TLabel(this);
    l->SetName(name);
    l->SetParent(this);
    l->SetCaption(caption);
    return l;
  };
  auto field = [this](const char* name) {
    auto* e = new TTmrEdit(this);
    e->SetName(name);
    e->SetParent(this);
    e->SetEditType(edtFloat);
    e->SetText("100");
    WireField(e);
    return e;
  };
  laX = label("laX", "X %");
  teX = field("teX");
  laY = label("laY", "Y %");
  teY = field("teY");
  laZ = label("laZ", "Z %");
  teZ = field("teZ");
  OnShow = [this](TObject* s) {
    TfrmDefault::FormShow(s);
    Arrange();
  };
  Arrange();
}

void TfrmSkSzorzo::Arrange() {
  const int32_t x0 = Header ? Header->Width() : 0;
  const int32_t h = std::max(laX->Height(), 18);
  const int32_t lw = 30, fw = 2 * lw;
  const int32_t gap = 6;
  int32_t x = x0 + gap;
  for (auto [l, e] : {std::pair{laX, teX}, std::pair{laY, teY}, std::pair{laZ, teZ}}) {
    l->SetBounds(x, 5, lw, h);
    x += lw;
    e->SetBounds(x, 3, fw, h + 2);
    x += fw + gap;
  }
  SetClientHeight(h + 8);
  SetClientWidth(x);
}

std::array<double, 3> TfrmSkSzorzo::Percent() const {
  return {ReadNumber(teX->Text()), ReadNumber(teY->Text()), ReadNumber(teZ->Text())};
}

void TfrmSkSzorzo::SetFactors(const std::array<double, 3>& f) {
  TTmrEdit* fields[3] = {teX, teY, teZ};
  for (size_t j = 0; j < 3; ++j) fields[j]->SetText(FormatFloat("0.00", std::isfinite(f[j]) ? f[j] * 100 : 100));
}

bool TfrmSkSzorzo::FocusAxis(char32_t key) {
  TTmrEdit* e = nullptr;
  if (key == 'x' || key == 'X') e = teX;
  else if (key == 'y' || key == 'Y') e = teY;
  else if (key == 'z' || key == 'Z') e = teZ;
  if (!e || !Visible()) return false;
  e->SetFocus();
  e->SelectAll();
  return true;
}
