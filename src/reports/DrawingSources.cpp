/*
 * Turns a source kind into the drawing of an open window by way of a global table of finders. The
 * finders are installed from outside and asked again at each search, so no window state is kept
 * here. The caption is made from a source that a search has filled, and the hook register lists
 * the finders by their place in the table.
 */
#include "reports/DrawingSources.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"

TDrawingSourceHooks DrawingSourceHooks;

namespace {

constexpr int32_t kDrawingSourcesTextModelView = 3699;
constexpr int32_t kDrawingSourcesTextWindow = 3702;

// Bit 7 is masked off, so 0x86 means kind 6.
int32_t DrawingSourcesWindowKind(int32_t kind) { return kind & 0x7F; }

}  // namespace

bool FindDrawingSource(int32_t kind, TDrawingSource& source) {
  source = TDrawingSource{};
  const int32_t k = DrawingSourcesWindowKind(kind);
  // Checked before the table is indexed, which has places 0 to 10 only.
  if (k >= kDrawingSourceKinds || k == kDrawingSourceNone) return false;
  const TDrawingSourceFinder& find = DrawingSourceHooks.Finders[size_t(k)];
  if (!find || !find(source) || !source.Generator) {
    // A finder may have filled some members before it failed, so the source is emptied again. One
    // without a generator counts as not found.
    source = TDrawingSource{};
    return false;
  }
  return true;
}

std::string DrawingSourceCaption(int32_t kind, const TDrawingSource& source) {
  const int32_t k = DrawingSourcesWindowKind(kind);
  if (k == kDrawingSourceModelView) return ProgramText(kDrawingSourcesTextModelView);
  if (k >= kDrawingSourceKinds || k == kDrawingSourceNone) return {};
  return Format(ProgramText(kDrawingSourcesTextWindow), source.WindowCaption);
}

THookRegister ReportsHookRegister() {
  const auto& f = DrawingSourceHooks.Finders;
  return {
      InstalledHook("DrawingSourceHooks.ModelView", f[0]),
      InstalledHook("DrawingSourceHooks.BarFunctionDiagram1", f[1]),
      InstalledHook("DrawingSourceHooks.BarFunctionDiagram2", f[2]),
      InstalledHook("DrawingSourceHooks.BarFunctionDiagram3", f[3]),
      InstalledHook("DrawingSourceHooks.NonlinearFunctionDiagram", f[5]),
      WindowHook("DrawingSourceHooks.ColumnCheck"),
      WindowHook("DrawingSourceHooks.SectionEditor"),
      WindowHook("DrawingSourceHooks.ConcreteBeam"),
      InstalledHook("DrawingSourceHooks.UtilisationDiagram", f[9]),
      InstalledHook("DrawingSourceHooks.SteelJoint", f[10]),
  };
}
