// Copies files into a folder, asking before a file there is overwritten.
#pragma once

#include <string>
#include <vector>

// folder ends with "/". Each file goes to folder + its name; a file that
// already is its target (the same file, however the names are written) is
// skipped. An existing target is asked about (Yes, No, Cancel, All);
// Cancel ends the whole copy, All overwrites the rest without asking.
void CopyFilesToFolder(const std::string& folder, const std::vector<std::string>& files);
