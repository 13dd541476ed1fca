// The program's start-up before the main window is made, as main runs it:
// the services that the lower subsystems call through their hooks, then the
// program-wide state. One function, so that the start-up test runs exactly
// what the program runs.
#pragma once

#include <string>

// Installs the program's services: the message boxes, the mesh window, the
// font check, the model-file version driver, the background drawing reader,
// the clipboard formats, the built-in load combinator and the surface reinforcement formulas.
// Running it again changes nothing.
void InstallProgramServices();

// The services, the application's title and the program-wide state
// (programDir as InitializeProgram takes it). Raises EKorvError when a text
// table cannot be opened.
void StartProgram(const std::string& programDir = std::string());
