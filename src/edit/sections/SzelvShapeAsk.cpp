/*
 * Runs a modal dialog for each kind of section shape and carries the values between the caller's
 * shape memory and the dialog's fields. Every public function hands two lambdas to the Ask
 * template, one copying memory to form and one copying back. The template runs them on either side
 * of ShowModal, so a field that is named in one lambda needs its twin in the other.
 */
#include "edit/sections/SzelvShapeAsk.h"

#include "edit/sections/frSZ_I.h"
#include "edit/sections/frSZ_Kor.h"
#include "edit/sections/frSZ_gyu.h"
#include "edit/sections/frSZ_tgT.h"
#include "edit/sections/frSZ_tgV.h"
#include "edit/sections/frSZ_vpv.h"

namespace {

// Creates the dialog, lets put() write the remembered values, shows it and
// lets take() read the answer on OK; the dialog is freed in every case.
template <class F, class Put, class Take>
bool Ask(Put put, Take take) {
  F* f = NewForm<F>(nullptr);
  // A local guard frees the form on each way out, including the early return on Cancel. It is set
  // up before put() so that an exception there does not leak the form.
  struct Free {
    F* f;
    ~Free() { f->Free(); }
  } freeAfter{f};
  put(*f);
  // A dialog built on TSzelvShapeDialog fills its result fields on closing whatever button ended
  // it, so this test is what keeps a cancelled answer out of the memory.
  if (f->ShowModal() != mrOk) return false;
  // The fields are read while the form still exists; the guard frees it only when this function
  // returns.
  take(*f);
  return true;
}

}  // namespace

bool AskCircle(TSzerkShapeMemory& memory) {
  auto& m = memory.circle;
  return Ask<TfrmKor>(
      [&](TfrmKor& f) {
        f.Diameter = m.D;
        f.Angle = m.Angle;
        f.InsertPoint = m.Index;
      },
      [&](TfrmKor& f) {
        m.D = f.Diameter;
        m.Angle = f.Angle;
        m.Index = f.InsertPoint;
      });
}

bool AskRectangle(TSzerkShapeMemory& memory) {
  auto& m = memory.rect;
  return Ask<TfrmTomorTegla>(
      [&](TfrmTomorTegla& f) {
        f.SideB = m.B;
        f.SideH = m.H;
        f.Angle = m.Angle;
        f.InsertPoint = m.Index;
      },
      [&](TfrmTomorTegla& f) {
        m.B = f.SideB;
        m.H = f.SideH;
        m.Angle = f.Angle;
        m.Index = f.InsertPoint;
      });
}

bool AskRing(TSzerkShapeMemory& memory) {
  auto& m = memory.ring;
  return Ask<TfrmGyuru>(
      [&](TfrmGyuru& f) {
        f.Diameter = m.D;
        f.Thickness = m.T;
        f.Angle = m.Angle;
        f.InsertPoint = m.Index;
      },
      [&](TfrmGyuru& f) {
        m.D = f.Diameter;
        m.T = f.Thickness;
        m.Angle = f.Angle;
        m.Index = f.InsertPoint;
      });
}

bool AskStrip(TSzerkShapeMemory& memory) {
  auto& m = memory.strip;
  return Ask<TfrmVekonyTegla>(
      [&](TfrmVekonyTegla& f) {
        f.SideB = m.L;
        f.Thickness = m.T;
        f.Angle = m.Angle;
        f.InsertPoint = m.Index;
      },
      [&](TfrmVekonyTegla& f) {
        m.L = f.SideB;
        m.T = f.Thickness;
        m.Angle = f.Angle;
        m.Index = f.InsertPoint;
      });
}

bool AskIShape(TSzerkShapeMemory& memory) {
  auto& m = memory.ishape;
  return Ask<TfrmIkmt>(
      [&](TfrmIkmt& f) {
        f.A1 = m.A1, f.A2 = m.A2, f.A3 = m.A3, f.B1 = m.B1, f.B2 = m.B2, f.B3 = m.B3;
        f.Angle = m.Angle;
        f.InsertPoint = m.Index;
      },
      [&](TfrmIkmt& f) {
        m.A1 = f.A1, m.A2 = f.A2, m.A3 = f.A3, m.B1 = f.B1, m.B2 = f.B2, m.B3 = f.B3;
        m.Angle = f.Angle;
        m.Index = f.InsertPoint;
      });
}

bool AskThinPolygonThickness(TSzerkShapeMemory& memory) {
  return Ask<TfrmSzelvVPoliVast>([&](TfrmSzelvVPoliVast& f) { f.Thickness = memory.ThinPolygonT; },
                                 [&](TfrmSzelvVPoliVast& f) { memory.ThinPolygonT = f.Thickness; });
}
