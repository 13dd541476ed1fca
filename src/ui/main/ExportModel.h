// The export command: one save dialog with the export file types, and the
// export task of the chosen type started on the task stack. The chosen folder
// and type are kept for the next export; a cancelled dialog keeps nothing, and
// an export never changes the model.
#pragma once

class TModellViewDesktop;

void ExportModel(TModellViewDesktop& desktop);
