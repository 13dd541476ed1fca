/*
 * Makes a control's font bold and gives its direct children the font copied beforehand; copying
 * later would pass the bold on.
 */
#include "display/BoldCaption.h"

#include "platform/vcl/Control.h"

void BoldCaption(TControl* c) {
  TFont normal;
  normal.Assign(c->Font());
  c->Font().Style = fsBold;
  c->Font().Changed();
  auto* w = dynamic_cast<TWinControl*>(c);
  if (!w) return;
  for (int i = 0; i < w->ControlCount(); ++i) {
    TControl* child = w->Controls(i);
    child->SetParentFont(false);
    child->Font().Assign(normal);
    child->Font().Changed();
  }
}

