// Messages of the document library and the state they leave: a message of a
// kind that used to end the program, or a cancelled progress window, marks
// the document aborted instead. The writer asks DocumentAborted before it
// writes, refuses to go on while it is set, and clears it when it opens the
// next document.
//
// Reporting from C++: zelrtf::Message('w', "Vorlage nicht gefunden") shows
// the box of kind w; the result is zl_mesg's.
#pragma once

#include <cstdint>
#include <string>

struct ZelUiForms;

namespace zelrtf {

// zl_mesg: the kind letter, one character skipped, the message.
int32_t Message(const std::string& text);
// The same with the kind given apart.
int32_t Message(char kind, const std::string& message);
// The caption of the library's boxes and windows: product name, " - ", the
// data file's name; only the file name without a product name.
std::string MessageCaption();

bool DocumentAborted();
void SetDocumentAborted(bool aborted);

// The program's windows (null: none, the library answers as cancelled and
// writes its messages to the error stream). zl_init looks them up; tests set
// their own.
const ZelUiForms* UiForms();
void SetUiForms(const ZelUiForms* forms);
// Looks up the table the running program exports, if any.
void FindProgramUiForms();

}  // namespace zelrtf
