#pragma once
// The one source of "the desktop" for every capture. A saver on the user's
// own desktop ("Default") reads the screen. A secure saver runs on a desktop
// of its own, whose screen shows nothing of the user's; there, and wherever
// the screen reads as one uniform colour, a capture copies a picture of the
// user's desktop background instead: the background colour with the
// wallpaper placed as the user set it. Nothing here writes anything.

#include <windows.h>
#include <wincodec.h>

#include <memory>
#include <string>

#include "DesktopBackground.h"
#include "Handles.h"

// What a capture asks the system about the desktop. The saver uses the
// system's answers; tests replace some of them.
class DesktopSystem {
public:
    virtual ~DesktopSystem() = default;
    // The name of the calling thread's desktop; "Default" if it cannot be read.
    virtual std::string ThreadDesktopName();
    virtual COLORREF BackgroundColor();
    // The wallpaper file as the system names it; empty if there is none.
    virtual std::string WallpaperPath();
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
    explicit WallpaperFile(const std::string& path);
    WallpaperFile(const WallpaperFile&) = delete;
    WallpaperFile& operator=(const WallpaperFile&) = delete;

    // False when the file is missing, unreadable or not an image.
    bool IsImage() const { return static_cast<bool>(frame_); }
    int width() const { return width_; }
    int height() const { return height_; }

    // The layout's source pixels scaled to its scaled size, of which the
    // part from its cut of its target's size, as a top-down DIB section of
    // 32 bits per pixel; null when that cannot be made.
    UniqueBitmap Decode(const WallpaperLayout& layout) const;

private:
    ComApartment com_;  // first made, last gone
    UniqueCom<IWICImagingFactory> factory_;
    UniqueCom<IWICBitmapFrameDecode> frame_;
    int width_ = 0;
    int height_ = 0;
};

// The desktop background as a top-down DIB section of 32 bits per pixel,
// width by height: the colour, with the wallpaper (if it is an image)
// decoded at the size it is drawn and placed in the style.
UniqueBitmap PaintDesktopBackground(int width, int height, COLORREF color, const WallpaperFile* wallpaper,
                                    WallpaperStyle style);

// True when the width by height pixels of dc from (0, 0) are all one colour.
// Reads them in bands and stops at the first band that differs.
bool ShowsOneColor(HDC dc, int width, int height);

// The desktop a capture copies from, at the screen's size (SM_CXSCREEN by
// SM_CYSCREEN): the screen's own context where the screen can be read and
// shows more than one colour, else a context holding the background picture.
class DesktopSource {
public:
    DesktopSource(HDC screen, DesktopSystem& system);
    DesktopSource(const DesktopSource&) = delete;
    DesktopSource& operator=(const DesktopSource&) = delete;

    HDC dc() const { return pictureDC_ ? pictureDC_.get() : screen_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isScreen() const { return !pictureDC_; }

private:
    HDC screen_;
    int width_;
    int height_;
    UniqueBitmap picture_;
    UniqueMemoryDC pictureDC_;
    std::unique_ptr<SelectionGuard> selected_;
};
