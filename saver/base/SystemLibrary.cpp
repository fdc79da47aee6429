#include "SystemLibrary.h"

#include <cstring>

SystemFolderSearch AvailableSystemFolderSearch() {
    // The loader takes the LOAD_LIBRARY_SEARCH_ flags where kernel32 has
    // AddDllDirectory (Windows 8 on, and Windows 7 and Vista with KB2533623).
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel != nullptr && GetProcAddress(kernel, "AddDllDirectory") != nullptr ? SystemFolderSearch::LoaderFlag
                                                                                      : SystemFolderSearch::FullPath;
}

UniqueLibrary LoadSystemLibrary(const char* name) { return LoadSystemLibrary(name, AvailableSystemFolderSearch()); }

UniqueLibrary LoadSystemLibrary(const char* name, SystemFolderSearch search) {
    if (search == SystemFolderSearch::LoaderFlag)
        return UniqueLibrary(LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    char path[MAX_PATH] = {};
    const UINT folderLength = GetSystemDirectoryA(path, MAX_PATH);
    const std::size_t nameLength = std::strlen(name);
    if (folderLength == 0 || folderLength + 1 + nameLength >= MAX_PATH) return {};
    path[folderLength] = '\\';
    std::memcpy(path + folderLength + 1, name, nameLength + 1);
    // The altered search order looks for the library's own imports beside it,
    // in the system folder, first.
    return UniqueLibrary(LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}
