// The parts command: the parts dialog shown again and again, with a modal
// selection in the views between two showings for a new or modified part;
// the whole run is one undo step.
#pragma once

class TComponent;
class TModellViewDesktop;

void EditParts(TComponent* owner, TModellViewDesktop& desktop);
