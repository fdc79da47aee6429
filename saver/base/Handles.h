#pragma once
// The small pieces every part of the framework shares: the owners of Win32
// handles (here), the loader of system libraries from the system folder only
// (SystemLibrary.h), the C runtime's random generator (Random.h), the
// rectangle of pixels (PixelRect.h), the command line (CommandLine.h) and
// what one run of the program is (SaverSession.h).
//
// Move-only owners of Win32 handles: the closer is part of the type, so no
// function pairs a create with a delete by hand and an XSaverTerm unwinding
// through a drawing step frees everything it passes.

#include <windows.h>

#include <atomic>
#include <utility>

template <typename Handle, typename Closer>
class UniqueHandleOf {
public:
    UniqueHandleOf() = default;
    explicit UniqueHandleOf(Handle handle) : handle_(handle) {}
    UniqueHandleOf(UniqueHandleOf&& other) noexcept : handle_(other.release()) {}
    UniqueHandleOf& operator=(UniqueHandleOf&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandleOf(const UniqueHandleOf&) = delete;
    UniqueHandleOf& operator=(const UniqueHandleOf&) = delete;
    ~UniqueHandleOf() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    Handle release() { return std::exchange(handle_, Handle{}); }
    void reset(Handle handle = Handle{}) {
        if (handle_ != Handle{}) Closer{}(handle_);
        handle_ = handle;
    }

private:
    Handle handle_{};
};

struct KernelHandleCloser { void operator()(HANDLE h) const { CloseHandle(h); } };
struct LibraryCloser { void operator()(HMODULE h) const { FreeLibrary(h); } };
struct GdiObjectCloser { void operator()(HGDIOBJ h) const { DeleteObject(h); } };
struct MemoryDCCloser { void operator()(HDC h) const { DeleteDC(h); } };
struct RegistryKeyCloser { void operator()(HKEY h) const { RegCloseKey(h); } };
// An owned window goes with its owner, so it may be gone already.
struct WindowCloser { void operator()(HWND h) const { if (IsWindow(h)) DestroyWindow(h); } };

using UniqueHandle = UniqueHandleOf<HANDLE, KernelHandleCloser>;
using UniqueLibrary = UniqueHandleOf<HMODULE, LibraryCloser>;
using UniqueMemoryDC = UniqueHandleOf<HDC, MemoryDCCloser>;
using UniqueRegKey = UniqueHandleOf<HKEY, RegistryKeyCloser>;
using UniqueWindow = UniqueHandleOf<HWND, WindowCloser>;
template <typename GdiHandle>
using UniqueGdiObject = UniqueHandleOf<GdiHandle, GdiObjectCloser>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueRegion = UniqueGdiObject<HRGN>;

// A window's device context from GetDC, given back with ReleaseDC.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(::GetDC(window)) {}
    ~WindowDC() { if (dc_) ::ReleaseDC(window_, dc_); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// BeginPaint ... EndPaint of one WM_PAINT.
class PaintDC {
public:
    explicit PaintDC(HWND window) : window_(window) { ::BeginPaint(window_, &paint_); }
    ~PaintDC() { ::EndPaint(window_, &paint_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    const PAINTSTRUCT& paint() const { return paint_; }
    HDC get() const { return paint_.hdc; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

// Selects an object into a context and puts the previous one back.
class SelectionGuard {
public:
    SelectionGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~SelectionGuard() { if (previous_) ::SelectObject(dc_, previous_); }
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A recursive critical section: the owning thread may enter it again and
// leaves it as often as it entered.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&section_); }
    ~CriticalSection() { DeleteCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void Enter() {
        if (TryEnter()) return;
        waitsBegun_.fetch_add(1, std::memory_order_relaxed);
        EnterCriticalSection(&section_);
    }
    bool TryEnter() { return TryEnterCriticalSection(&section_) != FALSE; }
    void Leave() { LeaveCriticalSection(&section_); }
    // How often a thread found the lock held by another and began to wait:
    // lets a test that holds the lock see another thread come to it.
    unsigned WaitsBegun() const { return waitsBegun_.load(std::memory_order_relaxed); }

private:
    CRITICAL_SECTION section_;
    std::atomic<unsigned> waitsBegun_{0};
};

template <typename Lockable>
class ScopedLock {
public:
    explicit ScopedLock(Lockable& lock) : lock_(lock) { lock_.Enter(); }
    ~ScopedLock() { lock_.Leave(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Lockable& lock_;
};
