#include "ScreenSaver.h"

DWORD WINAPI RenderThreadProc(void*) {
    try {
        currentSaver->Run();
    } catch (const XSaverTerm&) {
        // A requested stop: the normal end of Run.
    }
    return 0;
}
