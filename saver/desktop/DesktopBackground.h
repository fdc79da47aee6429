#pragma once
// Platform-free rules of the desktop picture that a capture falls back to
// where the screen cannot be read: which source a capture takes, how the
// user's wallpaper settings read, and where the wallpaper lands on a screen.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/PixelRect.h"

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

// A rectangle on the screen in 64 bits: an image filled onto a screen can
// be far wider or taller than any 32-bit coordinate reaches.
struct PlacedRect {
    std::int64_t x, y, width, height;
    bool operator==(const PlacedRect&) const = default;
};

// Where an image of imageWidth by imageHeight lands, scaled, on a screen of
// screenWidth by screenHeight; for Tile the first tile, at the top left,
// which repeats to the right and down. The rectangle may reach past the
// screen (a centred or filling image larger than it is cut by the screen's
// edges). An empty image or screen places nothing (an empty rectangle).
PlacedRect PlaceWallpaper(WallpaperStyle style, int imageWidth, int imageHeight, int screenWidth, int screenHeight);

// What of the image is drawn where, never more than about the screen holds:
// the image lands at `placed` on the screen (for Tile its first tile), of
// which `target` shows (on the screen, or for a span on the monitor). The
// whole image pixels under the target are `source`; scaled to scaledWidth by
// scaledHeight, their part from (cutX, cutY) of target's size is the target.
// With `repeats` (Tile), target is the tile at the top left, repeated over
// the screen.
struct WallpaperLayout {
    PixelRect source;
    std::int32_t scaledWidth, scaledHeight;
    std::int32_t cutX, cutY;
    PixelRect target;
    bool repeats;
    PlacedRect placed;
    bool operator==(const WallpaperLayout&) const = default;
};

// The layout of the wallpaper on the screen; nothing when no part of it shows.
std::optional<WallpaperLayout> LayOutWallpaper(WallpaperStyle style, int imageWidth, int imageHeight,
                                               int screenWidth, int screenHeight);

// The same on one monitor (screen coordinates) of a virtual screen, in the
// monitor's own coordinates: every style but the span is laid out on the
// monitor alone; a span fills the virtual screen, of which the monitor shows
// its part (its target is that part, its placement reaches past the
// monitor). On one screen a span is a fill.
std::optional<WallpaperLayout> LayOutWallpaperOn(WallpaperStyle style, int imageWidth, int imageHeight,
                                                 const PixelRect& monitor, const PixelRect& virtualScreen);

// How a decoder makes a layout's target: the image (or its part `clip`)
// scaled to scaledWidth by scaledHeight, of which the part from (cutX, cutY)
// of the target's size is copied out. The whole image is scaled to the size
// it is drawn and cut afterwards, so that the scaler sits directly on the
// decoder's frame: a JPEG decoder can then decode at 1/2, 1/4 or 1/8 of its
// size where the drawn size allows. Only a drawn image of more than
// kMaxDrawnPixels (an extreme shape filled, say) is clipped to the part that
// shows before it is scaled, which that decoder decodes at its full size.
struct WallpaperDecode {
    std::optional<PixelRect> clip;  // image pixels; none: the whole image
    std::int32_t scaledWidth, scaledHeight;
    std::int32_t cutX, cutY;
    std::int32_t width, height;
    bool operator==(const WallpaperDecode&) const = default;
};
constexpr std::int64_t kMaxDrawnPixels = 64ll * 1024 * 1024;
WallpaperDecode PlanWallpaperDecode(const WallpaperLayout& layout);
