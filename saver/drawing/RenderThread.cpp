#include "program/ScreenSaver.h"

DWORD WINAPI RenderThreadProc(void*) {
    try {
        currentSaver->Run();
    } catch (const XSaverTerm&) {
        // A requested stop: the normal end of Run.
    } catch (...) {
        // Anything else would end the process with the saver's state still
        // set: show black and wait for the stop instead.
        currentSaver->RestAfterFault();
    }
    currentSaver->SignalSurfaceReady();  // a Run that ended early holds up nothing
    return 0;
}
