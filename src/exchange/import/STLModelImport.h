// An STL surface into the model: every triangle becomes three nodes, three
// plain lines and a triangular surface element, and one run of the
// geometry check then joins what coincides. A file the reader refuses
// changes nothing.
#pragma once

#include <cstdint>
#include <string>

class TKorvDataBase;

// The reader's result code. overwrite: every node goes first, and with them
// whatever stands on them. lengthUnit: the unit of the file's coordinates
// (1 mm ... 7 yd); tolerance in metres. message: title "|" text of a
// refusal, or the note on triangles left out; empty when there is nothing
// to say.
int32_t ImportSTL(TKorvDataBase& db, const std::string& fileName, bool overwrite, int32_t lengthUnit,
                  double tolerance, std::string& message);
