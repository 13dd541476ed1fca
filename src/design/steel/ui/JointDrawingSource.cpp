#include "design/steel/ui/JointDrawingSource.h"

#include "design/steel/ui/JointMetafileGenerator.h"
#include "design/steel/ui/frmJoint.h"
#include "reports/DrawingSources.h"

void InstallJointDrawingSource() {
  DrawingSourceHooks.Finders[kDrawingSourceSteelJoint] = [](TDrawingSource& source) {
    TfrmJoint* w = JointDesignWindow;
    if (!w || !w->MetafileGen) return false;
    source.Generator = w->MetafileGen.get();
    source.WindowCaption = w->Caption();
    source.PrintToScale = w->CanPrintToScale();
    source.RasterPicture = w->MetafileGen->IsBitmapPanel(1);
    return true;
  };
}

void UninstallJointDrawingSource() { DrawingSourceHooks.Finders[kDrawingSourceSteelJoint] = nullptr; }
