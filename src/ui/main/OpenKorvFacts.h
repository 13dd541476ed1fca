// The facts of a model file the open dialog lists beside its preview: one
// string a row, drawn by the rules of the model information rows (a leading
// "x" separator or "#" grey value, "@" before the right-aligned value).
#pragma once

#include <string>
#include <vector>

struct TModelInfoFacts;

std::vector<std::string> OpenDialogFactRows(const TModelInfoFacts& facts);
