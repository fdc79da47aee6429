#include "ScreenSaver.h"

DWORD WINAPI RenderThreadProc(void*) {
    try {
        currentSaver->Run();
    } catch (const XSaverTerm&) {
        // A requested stop: the normal end of Run.
    }
    currentSaver->SignalSurfaceReady();  // a Run that ended early holds up nothing
    return 0;
}
