// The layer set of a DXF picture: every style of the DXF device becomes a
// layer of the written file, so style N is the layer of the drawn kind N with
// a readable name and its colour, and the layers of the model's background
// DXF files follow from style 91 on.
#pragma once

#include <set>
#include <string>

class TPaintDevice;
class TStdDrawing;

// The part of a text before the first "|" (the whole text without one).
std::string LayerNamePart(const std::string& text);
// The number after the last underscore counted up by one (as text, so any
// length of digits counts up), or "_1" appended when there is none.
std::string NextLayerName(const std::string& name);
// The name part of a text, with control characters made underscores, counted
// up until the taken names do not hold it.
std::string UniqueLayerName(const std::string& text, const std::set<std::string>& taken);
// Fills the empty style table of a new DXF device before the drawing draws on it.
void DefineDxfLayers(TStdDrawing& drawing, TPaintDevice& device);
