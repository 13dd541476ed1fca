// The interface element dialog: six stiffnesses with optional limit forces
// and moments, the position of a node-to-node element along its line, and
// how the element's local system is found, in define or modify mode. It
// shares the layout and the rules of the spring dialog (offered references
// and nodes, the OK rules, the limits allowed only with a stiffness); a
// line-to-line dialog hides the direction group and shows line-support
// units. It never writes the model; the tool reads the controls after OK.
#pragma once

#include <cstdint>

#include "edit/elements/frmRugo.h"

class TTmrEdit;

class Tfrm_Interface : public TfrmRugo {
 public:
  explicit Tfrm_Interface(TComponent* AOwner);

  uint8_t ElementType = 0;  // 0 node-to-node, 1 line-to-line
  bool FixedPosition = false;
  float DefinePosition = 0.5f;
  float CommonPosition = -1;  // negative: the elements differ (an empty edit)
  int32_t ForeignCount = 0;
  bool ForeignWarned = false;

  TLabelMertek* lmIntLoc = nullptr;
  TTmrEdit* tseIntLoc = nullptr;
  TCheckBox *cbIntLoc = nullptr, *cbFelulDef = nullptr;

  void SetElementType(uint8_t type);
  // The position row and the overwrite box for the current mode.
  void InitPosition();
  // The lines the reference and node checks run over.
  void SetCheckLines();

 private:
  void Arrange();
};
