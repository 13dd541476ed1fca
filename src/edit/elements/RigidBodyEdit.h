// What the rigid body tool does to the model: the check of the selected
// links and the rebuild of every rigid body from them together with the
// lines that already belong to one.
#pragma once

#include <cstdint>

class TKorvDataBase;

// 0 when the selected lines may become rigid links, else the text of the
// refusal: an element line among them, or a surface element whose every
// edge would be rigid.
int32_t CheckRigidSelection(TKorvDataBase& db);
// The selected lines and every line already in a body make the bodies anew.
void MakeRigidBodies(TKorvDataBase& db);
