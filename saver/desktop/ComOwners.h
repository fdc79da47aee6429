#pragma once
// Owners for COM, which the wallpaper's decoder (the Windows Imaging
// Component) runs on.

#include <windows.h>
#include <objbase.h>

#include "base/Handles.h"

// A COM interface pointer, released once.
struct ComReleaser { void operator()(IUnknown* p) const { p->Release(); } };
template <typename Interface>
using UniqueCom = UniqueHandleOf<Interface*, ComReleaser>;

// COM on the calling thread for the owner's lifetime: CoInitializeEx, and
// CoUninitialize only if that call succeeded. A thread that already runs COM
// in the other model keeps it (and COM stays usable).
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() { if (SUCCEEDED(result_)) CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT result_;
};
