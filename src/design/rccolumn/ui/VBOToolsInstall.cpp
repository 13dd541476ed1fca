// The column editor's tools in the tool table the window's actions start
// from: each tool module adds its own line here.
#include "design/rccolumn/ui/tskVBO.h"
#include "design/rccolumn/ui/tskVBOGeom.h"
#include "design/rccolumn/ui/tskVBOKiosztas.h"
#include "design/rccolumn/ui/tskVBOVas.h"

void InstallColumnEditorTools() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  RegisterVBOTool("acKoordEsBetonfedes", &TVBOKoordEsBetonfedesTaszk::FromWindow);
  RegisterVBOTool("acKiosztas", [] { return TVBOKiosztasTaszk::FromWindow(kVBOVasLine); });
  RegisterVBOTool("acKorKiosztas", [] { return TVBOKiosztasTaszk::FromWindow(kVBOVasArc); });
  RegisterVBOTool("acEltol", [] { return NewVBOGeomTool(kVBOGeomMove); });
  RegisterVBOTool("acForgat", [] { return NewVBOGeomTool(kVBOGeomRotate); });
  RegisterVBOTool("acTukroz", [] { return NewVBOGeomTool(kVBOGeomMirror); });
  RegisterVBODragTool(&NewVBODragTool);
}
