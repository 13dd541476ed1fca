// The table windows reach the open model's report store through their
// hooks: the report names for the report menu, the current report, a table
// added to it, and the default report of a model that has none; and the
// report store reaches the active view's parts display. The main window
// binds them when it is made and unbinds them when it goes. The report
// gallery copies and asks through the shell's boxes.
#pragma once

class TForm;

// The store is the one of the model that the main window (owner) has open.
void BindReportHooks(TForm* owner);
void UnbindReportHooks();
// The report gallery's copying with the overwrite question and its
// Yes / No / Cancel / All question (part of BindReportHooks).
void BindReportGalleryHooks();
