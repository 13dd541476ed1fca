// Model files between versions 3.0 and 3.5. Most of the change is in the
// result file (vibration results, envelope tables and result settings under
// new ids and layouts); in the model file the calculation settings take
// their 3.5 form of singles and the combination records grow.
#pragma once

class TPackedFile;

void Upgrade30To35(TPackedFile& model, TPackedFile& result);
void Downgrade35To30(TPackedFile& model, TPackedFile& result);
