#include "TileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace tile_testing {

namespace {

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

constexpr char kWindowClass[] = "TileTestWindow";

}  // namespace

TestWindow::TestWindow(int width, int height) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
    window_ = CreateWindowExA(0, kWindowClass, "tiles", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
    EXPECT_NE(nullptr, window_);
    RECT client{};
    GetClientRect(window_, &client);
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);
}

TestWindow::~TestWindow() { DestroyWindow(window_); }

UniqueBitmap MakePatternPicture(int width, int height) {
    const WindowDC screen(nullptr);
    UniqueBitmap picture(CreateCompatibleBitmap(screen.get(), width, height));
    const UniqueMemoryDC memory(CreateCompatibleDC(screen.get()));
    const SelectionGuard select(memory.get(), picture.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixelV(memory.get(), x, y, PatternColor(x, y));
    return picture;
}

std::vector<COLORREF> ReadPixels(HDC dc, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const UniqueBitmap section(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::vector<COLORREF> pixels(static_cast<std::size_t>(width) * height, 0xDEADBEEF);
    if (pixels.empty()) return pixels;
    if (!section || bits == nullptr) {
        ADD_FAILURE() << "no DIB section";
        return pixels;
    }
    std::memset(bits, 0xBD, pixels.size() * 4);
    const UniqueMemoryDC memory(CreateCompatibleDC(dc));
    {
        const SelectionGuard select(memory.get(), section.get());
        BitBlt(memory.get(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
        GdiFlush();
    }
    const auto* quads = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t q = quads[i];  // 0x00RRGGBB
        pixels[i] = RGB((q >> 16) & 0xFF, (q >> 8) & 0xFF, q & 0xFF);
    }
    return pixels;
}

ScratchKey::ScratchKey(const char* path) : path_(path) { RegDeleteKeyA(HKEY_CURRENT_USER, path_); }

ScratchKey::~ScratchKey() { RegDeleteKeyA(HKEY_CURRENT_USER, path_); }

void ScratchKey::SetDword(const char* name, DWORD value) const {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, path_, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4));
    RegCloseKey(key);
}

void ScratchKey::SetString(const char* name, const char* value) const {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, path_, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                            static_cast<DWORD>(std::strlen(value) + 1)));
    RegCloseKey(key);
}

bool ScratchKey::Exists() const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path_, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

DWORD ScratchKey::ReadDword(const char* name) const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path_, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0xDEADBEEF;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == REG_DWORD && size == 4 ? value : 0xDEADBEEF;
}

// CriticalSection holds nothing but its CRITICAL_SECTION, so the other thread
// can try it without blocking.
bool LockIsFree(CriticalSection& lock) {
    bool taken = false;
    std::thread other([&] {
        if (TryEnterCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(&lock))) {
            taken = true;
            LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(&lock));
        }
    });
    other.join();
    return taken;
}

}  // namespace tile_testing
