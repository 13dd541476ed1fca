// Print files: jobs kept as PDF documents (with the extension ".prn"), sent
// to a printer later as they are, and made longer by appending the pages of
// another job.
#pragma once

#include <cstdint>
#include <string>

// Sends the file's bytes unchanged to the printer, repeat times, each time
// as a job of that document name. The printer may be named as a printer
// list entry ("name on port"). False when a send fails: the file is
// missing, cannot be read or is empty, or the printer refuses it (error
// then says why).
bool SendFileToPrinter(const std::string& fileName, const std::string& printer, const std::string& docName,
                       int32_t repeat, std::string* error = nullptr);

// Appends the pages of the print file source to those of the print file
// target (which, when it does not exist, becomes a copy of source). False,
// with target as it was, when either is no PDF document or cannot be read,
// or target cannot be written (error then says why).
bool AppendFile(const std::string& target, const std::string& source, std::string* error = nullptr);
