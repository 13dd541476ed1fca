// The window commands of the title bar and the window manager: a form hears
// WM_SYSCOMMAND when it is minimised, maximised or restored, before its new
// state is handled.
#pragma once

#include "platform/vcl/Messages.h"

constexpr UINT WM_SYSCOMMAND = 0x0112;
// WParam of WM_SYSCOMMAND.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_TASKLIST = 0xF130;
