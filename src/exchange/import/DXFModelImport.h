// A DXF drawing that the reader has read goes into the model: as nodes and
// plain lines joined by the geometry check, or as a background drawing on
// its own layers.
#pragma once

class TDXFImportObj;
class TKorvDataBase;

// intoModel: nodes and lines; otherwise the reader's geometry joins the
// background drawings. overwrite: every node goes first (and what stands on
// it), or the background drawing of the same file name. tolerance in
// metres. False, with no message, when the adding raised.
bool ImportDXF(TKorvDataBase& db, TDXFImportObj& reader, bool intoModel, bool overwrite, double tolerance);
