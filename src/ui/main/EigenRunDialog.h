// What the parameter dialogs of the vibration and buckling runs share: the
// case list, the number of modes and the limits of the eigenvalue solution
// under their bold headings, and the OK and Cancel buttons. Each dialog
// makes its controls in its own order through the two makers, so its own
// controls keep their place between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/RunParamRecords.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frDefaul.h"

class TKorvDataBase;

class TfrmEigenRun : public TfrmDefault {
 public:
  TLabel *laVezerles, *lbEset, *laFrekvDb, *laKonverg, *lbIteraciok, *lbSajatertekKonv, *lbSajatvektorKonv;
  TComboBox* cbEset;
  TTmrSpinEdit* edFrekvDb;
  TTmrEdit *edIter, *edSajatertekKonv, *edSajatvektorKonv;
  TButton *btnOK, *btnCancel;

  const std::vector<int32_t>& Cases() const { return cases_; }
  int32_t SelectedCase() const;

 protected:
  TfrmEigenRun(TComponent* AOwner, TKorvDataBase& db, int32_t viewCase, const char* name, int clientHeight);

  // The control heading, the case list and the number of modes, at the top.
  void MakeCaseControls();
  // The convergence heading at top with its three fields, the buttons at
  // buttonsTop; the number fields get their limits.
  void MakeLimitControls(int top, int buttonsTop);
  // The form's help, number, font and caption, the shared controls' texts
  // and the bold headings.
  void ShowSharedTexts(int32_t helpContext, int32_t formNumber, int32_t caption, int32_t modes,
                       int32_t eigenvalueLimit, int32_t eigenvectorLimit);
  // The cases listed under the names given, the one to start with selected.
  void ListCases(std::vector<int32_t> cases, std::string (*name)(int32_t caseId));
  void SelectInitialCase();
  // The number of modes and the three limits, read within their limits, and shown.
  TBucklingValues EigenValues() const;
  void ShowEigenValues(const TBucklingValues& v);

  TKorvDataBase& db_;
  int32_t viewCase_;
  std::vector<int32_t> cases_;
};
