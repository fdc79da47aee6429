#pragma once
// Libraries of the system loaded from the system folder and nowhere else.
// The plain search order goes on to the program's folder, the current folder
// and PATH when the system folder lacks a file, so a library planted there
// under a system library's name would run inside the saver.

#include <windows.h>

#include "base/Handles.h"

// The process's default library search, for every library loaded by name
// alone (the system's own components load many): the system folder only,
// where the system lets a process say so. Called first thing at start, so
// that a program run from a download folder never loads a library planted
// beside it.
void SearchLibrariesInSystemFolder();

// How the system folder is searched.
enum class SystemFolderSearch {
    LoaderFlag,  // LoadLibraryExW with LOAD_LIBRARY_SEARCH_SYSTEM32
    FullPath,    // the full path from GetSystemDirectoryW, for systems without that flag
};

// LoaderFlag where the system's loader knows the flag, else FullPath.
SystemFolderSearch AvailableSystemFolderSearch();

// The library of that file name from the system folder; null when it is not there.
UniqueLibrary LoadSystemLibrary(const char* name);
UniqueLibrary LoadSystemLibrary(const char* name, SystemFolderSearch search);

// The export of that name as a function of type Function, or null.
template <typename Function>
Function LibraryExport(HMODULE library, const char* name) {
    if (library == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}
