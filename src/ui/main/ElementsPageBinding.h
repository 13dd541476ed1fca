// The elements page and the element and load tools bound to the main
// window: the page's idle task, and the main window's actions and focus
// that a modal pick asks for.
#pragma once

class TfrmKorv;

void BindElementsPage(TfrmKorv* main);
void UnbindElementsPage();
