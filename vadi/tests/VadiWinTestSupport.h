#pragma once
// Helpers of the Vadi tests that run under Wine: the settings key, texts as
// the dialogs hold them, and pixels read back from device contexts.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "VadiSettings.h"

namespace vadi_test {

// The Vadi settings key, deleted before and after each test.
class ScratchVadiKey {
public:
    ScratchVadiKey() { Delete(); }
    ~ScratchVadiKey() { Delete(); }
    ScratchVadiKey(const ScratchVadiKey&) = delete;
    ScratchVadiKey& operator=(const ScratchVadiKey&) = delete;

    void Delete() const { RegDeleteKeyA(HKEY_CURRENT_USER, VadiSettings::kKey); }
    bool Exists() const {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, VadiSettings::kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    void Set(const char* name, DWORD type, const void* data, DWORD size) const {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, VadiSettings::kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    void SetDword(const char* name, DWORD value) const { Set(name, REG_DWORD, &value, sizeof value); }
    // Every value of a record, as the program would store it.
    void Store(const VadiSettings& settings) const {
        for (const auto& value : VadiSettings::kValues) SetDword(value.name, value.Get(settings));
    }
    // A REG_DWORD of 4 bytes, or nothing.
    std::optional<DWORD> ReadDword(const char* name) const {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, VadiSettings::kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
        DWORD type = 0, value = 0, size = sizeof value;
        const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS || type != REG_DWORD || size != 4) return {};
        return value;
    }
    DWORD ValueCount() const {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, VadiSettings::kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
        DWORD count = 0;
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                         nullptr);
        RegCloseKey(key);
        return count;
    }
};

inline VadiSettings DefaultSettings() {
    VadiSettings settings{};
    SetDefaults(settings);
    return settings;
}

// A UTF-8 text of the test source as the wide text a control holds.
inline std::wstring Wide(const char* utf8) {
    wchar_t text[256] = {};
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text, 256);
    return text;
}

inline std::wstring WindowTextW(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// A copy of part of a device context, read pixel by pixel.
class Pixels {
public:
    Pixels(HDC source, int x, int y, int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const HDC memory = CreateCompatibleDC(source);
        const HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ previous = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
        GdiFlush();
        const auto* words = static_cast<const DWORD*>(bits);
        pixels_.assign(words, words + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        SelectObject(memory, previous);
        DeleteObject(dib);
        DeleteDC(memory);
    }
    // As a colour value, red in the low byte.
    COLORREF At(int x, int y) const {
        const DWORD bgr = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
        return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    std::vector<DWORD> pixels_;
};

}  // namespace vadi_test
