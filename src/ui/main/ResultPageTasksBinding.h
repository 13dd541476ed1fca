// The result pages bound to the main window: each page's idle task, and what
// those tasks ask of the main window's tabs.
#pragma once

class TfrmKorv;

void BindResultPageTasks(TfrmKorv* main);
void UnbindResultPageTasks();
