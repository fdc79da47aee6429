/*
 * Runs the program's one saver object and always exits with 0.
 */
#include "ScreenSaver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    currentSaver->Start(instance, commandLine);
    return 0;
}
