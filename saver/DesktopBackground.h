#pragma once
// Platform-free rules of the desktop picture that a capture falls back to
// where the screen cannot be read: which source a capture takes, how the
// user's wallpaper settings read, and where the wallpaper lands on a screen.

#include <cstdint>
#include <string_view>
#include <vector>

#include "PixelRect.h"

// The name of the desktop that a non-secure saver runs on; a secure saver
// runs on a desktop of its own, whose screen shows nothing of the user's.
constexpr std::string_view kNormalDesktopName = "Default";

// True when a thread on the desktop of this name can read the user's screen
// (desktop names ignore case).
bool IsNormalDesktop(std::string_view desktopName);

// True when every pixel of the rows holds the same colour. Pixels are 32-bit
// values whose top byte is ignored; rows are `stride` pixels apart.
bool IsUniform(const std::uint32_t* pixels, int width, int height, int stride);

enum class WallpaperStyle { Center, Tile, Stretch, Fit, Fill, Span };

// The style from the registry strings WallpaperStyle and TileWallpaper:
// "0" centres (tiles with TileWallpaper "1"), "2" stretches, "6" fits,
// "10" fills and "22" spans (fills the whole virtual screen). A missing,
// unknown or unreadable style is "0".
WallpaperStyle WallpaperStyleFrom(std::string_view wallpaperStyle, std::string_view tileWallpaper);

struct PlacedRect {
    int x, y, width, height;
    bool operator==(const PlacedRect&) const = default;
};

// Where an image of imageWidth by imageHeight goes on a screen of
// screenWidth by screenHeight: one rectangle the image is stretched onto, or
// for a tiling one rectangle per tile from the top left. Rectangles may reach
// past the screen (a centred or filling image larger than it is cut by the
// screen's edges). An empty image or screen places nothing. On one screen
// a span is a fill.
std::vector<PlacedRect> PlaceWallpaper(WallpaperStyle style, int imageWidth, int imageHeight, int screenWidth,
                                       int screenHeight);

// The same on one monitor (screen coordinates) of a virtual screen, in the
// monitor's own coordinates: every style but the span places the image on
// the monitor alone; a span fills the virtual screen, of which the monitor
// shows its part.
std::vector<PlacedRect> PlaceWallpaperOn(WallpaperStyle style, int imageWidth, int imageHeight,
                                         const PixelRect& monitor, const PixelRect& virtualScreen);
