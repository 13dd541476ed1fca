// The program's own message boxes and its last line of defence: an exception
// that no one else handled reaches the application's handler, which names
// storage errors by their code and anything else by its message.
#pragma once

#include <exception>
#include <string>

class TObject;

// text: a title, "|" and a message (no "|": the message alone, the program's
// title above it). Both boxes have an OK button and return when closed.
void ShowError(const std::string& text, int mode);
void ShowProgramWarning(const std::string& text, int mode);

// The box text for an exception: text 2608 and the text of a storage error's
// code, or text 2609 and the message of any other exception.
std::string ExceptionBoxText(const std::exception& e);

// The application's exception handler: shows the box with OK and Cancel, and
// ends the program when it is not confirmed.
void HandleApplicationException(TObject* sender, const std::exception& e);
