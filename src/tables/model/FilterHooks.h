// The element filter and the property filter dialog behind the hooks of the
// selection tools: the palette's reset of the model's filter, the refresh
// of the property filter dialog, and the element-type filter's property
// button.
#pragma once

class TForm;

void BindFilterHooks(TForm* owner);
void UnbindFilterHooks();
