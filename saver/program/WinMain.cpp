#include "base/SystemLibrary.h"
#include "program/ScreenSaver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    // Before anything of a mode can load a library.
    SearchLibrariesInSystemFolder();
    // Whatever fails in a mode ends it; the owners of its state (the
    // screen-saver-running state among them) undo it on the way out.
    try {
        currentSaver->Start(instance, commandLine);
    } catch (...) {
    }
    return 0;
}
