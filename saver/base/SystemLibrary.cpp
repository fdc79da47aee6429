#include "base/SystemLibrary.h"

#include <string>

namespace {

// A function of kernel32 that older systems lack, or null.
template <typename Function>
Function Kernel32Function(const char* name) {
    return LibraryExport<Function>(GetModuleHandleW(L"kernel32.dll"), name);
}

}  // namespace

void SearchLibrariesInSystemFolder() {
    // Windows 8 on, and Windows 7 and Vista with KB2533623; elsewhere the
    // search stays as it was, and the saver's own loads still name the folder.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD flags);
    if (const auto setDefault = Kernel32Function<SetDefaultDllDirectoriesFn>("SetDefaultDllDirectories"))
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

SystemFolderSearch AvailableSystemFolderSearch() {
    // The loader takes the LOAD_LIBRARY_SEARCH_ flags where kernel32 has
    // AddDllDirectory (Windows 8 on, and Windows 7 and Vista with KB2533623).
    return Kernel32Function<FARPROC>("AddDllDirectory") != nullptr ? SystemFolderSearch::LoaderFlag
                                                                    : SystemFolderSearch::FullPath;
}

UniqueLibrary LoadSystemLibrary(const char* name) { return LoadSystemLibrary(name, AvailableSystemFolderSearch()); }

UniqueLibrary LoadSystemLibrary(const char* name, SystemFolderSearch search) {
    // The names are ASCII; the system folder's path may be anything.
    std::wstring fileName;
    for (const char* c = name; *c != '\0'; ++c) fileName += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    if (search == SystemFolderSearch::LoaderFlag)
        return UniqueLibrary(LoadLibraryExW(fileName.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    const UINT folderLength = GetSystemDirectoryW(nullptr, 0);  // with the terminating zero
    if (folderLength == 0) return {};
    std::wstring path(folderLength, L'\0');
    const UINT written = GetSystemDirectoryW(path.data(), folderLength);
    if (written == 0 || written >= folderLength) return {};
    path.resize(written);
    path += L'\\';
    path += fileName;
    // The altered search order looks for the library's own imports beside it,
    // in the system folder, first.
    return UniqueLibrary(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}
