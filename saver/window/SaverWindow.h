#pragma once
// The window part of the framework. The saver window covers the screen or
// fills the preview's host (SaverWindow.cpp). In full screen a key, a button
// or a mouse move away from where the cursor rested ends the saver, after
// the system's password check when "ScreenSaveUsePassword" asks for one; the
// display going off rests the render thread. On several monitors the saver
// on the primary starts a saver process for each further monitor over a
// black cover of its own, and their input comes back to its window
// (MonitorCovers.cpp, MonitorProcesses, MonitorLayout). The operations are
// ScreenSaver's, in ScreenSaver.h.

#include <windows.h>

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MonitorCoverProc(HWND cover, UINT message, WPARAM wParam, LPARAM lParam);

// The DPI of the monitor a window is on: GetDpiForWindow where the system has
// it, else GetDpiForMonitor, else the screen's LOGPIXELSX.
UINT DpiOfWindow(HWND window);

// GetWindowDpiAwarenessContext and SetThreadDpiAwarenessContext of user32
// (Windows 10 1607 on), or null.
using WindowDpiAwarenessFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND window);
using SetThreadDpiAwarenessFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT context);
WindowDpiAwarenessFn SystemWindowDpiAwareness();
SetThreadDpiAwarenessFn SystemSetThreadDpiAwareness();
