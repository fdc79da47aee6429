#pragma once
// The password change mode ("/a"): the system's own dialog for the screen
// saver's password, or a warning where the system has no password service.

#include <windows.h>

void ChangeScreenSaverPassword(HWND parent);
