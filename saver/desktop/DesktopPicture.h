#pragma once
// The one source of "the desktop" for every capture. A saver on the user's
// own desktop ("Default") reads the screen. A secure saver runs on a desktop
// of its own, whose screen shows nothing of the user's; there, and wherever
// the screen reads as one uniform colour, a capture copies a picture of the
// user's desktop background instead: the background colour with the
// wallpaper placed as the user set it. Nothing here writes anything. Which
// source a capture takes and where the wallpaper lands are platform-free
// rules, in DesktopBackground.h.

#include <windows.h>
#include <wincodec.h>

#include <memory>
#include <string>

#include "base/Handles.h"
#include "base/PixelRect.h"
#include "desktop/ComOwners.h"
#include "desktop/DesktopBackground.h"

// What a capture asks the system about the desktop. The saver uses the
// system's answers; tests replace some of them.
class DesktopSystem {
public:
    virtual ~DesktopSystem() = default;
    // The name of the calling thread's desktop; "Default" if it cannot be read.
    virtual std::string ThreadDesktopName();
    virtual COLORREF BackgroundColor();
    // The wallpaper file as the system names it, in wide characters (a path
    // may hold characters outside the ANSI code page); empty if there is none.
    virtual std::wstring WallpaperPath();
    virtual WallpaperStyle Style();
};

// The system's answers.
DesktopSystem& SystemDesktop();

// A wallpaper file opened by the Windows Imaging Component (BMP, JPEG, PNG
// and what else it reads, whatever the file's name ends with). Opening reads
// the size only; Decode makes the pixels of one layout, and no more. Runs
// COM on the calling thread for the object's life.
class WallpaperFile {
public:
    explicit WallpaperFile(const std::wstring& path);
    WallpaperFile(const WallpaperFile&) = delete;
    WallpaperFile& operator=(const WallpaperFile&) = delete;

    // False when the file is missing, unreadable or not an image.
    bool IsImage() const { return static_cast<bool>(frame_); }
    int width() const { return width_; }
    int height() const { return height_; }

    // The layout's target as PlanWallpaperDecode makes it (the image scaled
    // to its drawn size, then cut), as a top-down DIB section of 32 bits per
    // pixel; null when that cannot be made.
    UniqueBitmap Decode(const WallpaperLayout& layout) const;

private:
    ComApartment com_;  // first made, last gone
    UniqueCom<IWICImagingFactory> factory_;
    UniqueCom<IWICBitmapFrameDecode> frame_;
    int width_ = 0;
    int height_ = 0;
};

// The desktop background of one monitor (area) of the virtual screen as a
// top-down DIB section of 32 bits per pixel of the monitor's size: the
// colour, with the wallpaper (if it is an image) decoded at the size it is
// drawn and placed in the style.
UniqueBitmap PaintDesktopBackground(const PixelRect& area, const PixelRect& virtualScreen, COLORREF color,
                                    const WallpaperFile* wallpaper, WallpaperStyle style);
// The same on a single screen of width by height.
inline UniqueBitmap PaintDesktopBackground(int width, int height, COLORREF color, const WallpaperFile* wallpaper,
                                           WallpaperStyle style) {
    return PaintDesktopBackground({0, 0, width, height}, {0, 0, width, height}, color, wallpaper, style);
}

// True when the width by height pixels of dc from (left, top) are all one
// colour. Reads them in bands and stops at the first band that differs.
bool ShowsOneColor(HDC dc, int width, int height, int left = 0, int top = 0);

// The primary monitor's rectangle: (0, 0), SM_CXSCREEN by SM_CYSCREEN.
PixelRect PrimaryScreenRect();
// The rectangle of all monitors together.
PixelRect VirtualScreenRect();

// The desktop a capture copies from, for the area of the screen given (in
// screen coordinates; the primary monitor unless said otherwise): the
// screen's own context where the screen can be read and shows more than one
// colour there, else a context holding the background picture of that area.
// The area's pixels lie in dc() from (left(), top()), width() by height().
class DesktopSource {
public:
    DesktopSource(HDC screen, DesktopSystem& system, const PixelRect& area = PrimaryScreenRect());
    DesktopSource(const DesktopSource&) = delete;
    DesktopSource& operator=(const DesktopSource&) = delete;

    HDC dc() const { return pictureDC_ ? pictureDC_.get() : screen_; }
    int left() const { return pictureDC_ ? 0 : area_.left; }
    int top() const { return pictureDC_ ? 0 : area_.top; }
    int width() const { return area_.right - area_.left; }
    int height() const { return area_.bottom - area_.top; }
    bool isScreen() const { return !pictureDC_; }

private:
    HDC screen_;
    PixelRect area_;
    UniqueBitmap picture_;
    UniqueMemoryDC pictureDC_;
    std::unique_ptr<SelectionGuard> selected_;
};
