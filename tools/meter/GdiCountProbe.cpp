// Asks the system how many GDI objects this process holds, before and after
// making ten brushes, by GetGuiResources(GR_GDIOBJECTS). Tells whether that
// count can be trusted on this system (under Wine 8 it cannot: the call
// fails with ERROR_CALL_NOT_IMPLEMENTED), which tools/soak.sh relies on.
//   gdi_count_probe.exe
#include <windows.h>

#include <cstdio>
#include <vector>

int main() {
    const HANDLE self = GetCurrentProcess();
    SetLastError(0);
    const DWORD before = GetGuiResources(self, GR_GDIOBJECTS);
    const DWORD beforeError = GetLastError();
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 10; ++i) brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    SetLastError(0);
    const DWORD after = GetGuiResources(self, GR_GDIOBJECTS);
    const DWORD afterError = GetLastError();
    for (const HBRUSH brush : brushes) DeleteObject(brush);
    std::printf("GetGuiResources(GR_GDIOBJECTS): %lu (error %lu) before 10 brushes, %lu (error %lu) after: %s\n",
                before, beforeError, after, afterError, after == before + 10 ? "works" : "does not count");
    return after == before + 10 ? 0 : 1;
}
