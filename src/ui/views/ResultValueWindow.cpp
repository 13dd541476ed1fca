/*
 * Defines the pointer to the value window's maker, null at start.
 */
#include "ui/views/ResultValueWindow.h"

TResultValueWindowMaker MakeResultValueWindow = nullptr;
