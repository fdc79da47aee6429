/*
 * Holds the system-free rules behind the desktop picture. These are whether a desktop name is the
 * user's own, whether a block of 32-bit pixels is one colour, which style the wallpaper registry
 * strings name, and where the wallpaper's rectangles fall. PlaceWallpaperOn calls PlaceWallpaper,
 * sized on the monitor or, for a span, on the virtual screen and then shifted.
 */
#include "DesktopBackground.h"

#include <algorithm>
#include <cctype>

bool IsNormalDesktop(std::string_view desktopName) {
    // The four-iterator std::equal also compares lengths, so "default" matches but "Defaults" does
    // not.
    return std::equal(desktopName.begin(), desktopName.end(), kNormalDesktopName.begin(), kNormalDesktopName.end(),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

bool IsUniform(const std::uint32_t* pixels, int width, int height, int stride) {
    // An empty area has nothing that could differ, so it counts as uniform.
    if (width <= 0 || height <= 0) return true;
    constexpr std::uint32_t kColor = 0x00FFFFFF;
    const std::uint32_t first = pixels[0] & kColor;
    for (int y = 0; y < height; ++y) {
        // Rows may be padded past width, so they step by stride; the product is taken in ptrdiff_t
        // so a large image cannot overflow int.
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            if ((row[x] & kColor) != first) return false;
    }
    return true;
}

namespace {

// The decimal number the text starts with, after blanks; -1 if none.
long LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    long value = 0;
    // Accumulation stops once the value reaches 1000, which avoids overflow: "12345" gives 1234, a
    // style no case knows.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1000; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Integer division rounded to nearest, for non-negative operands.
int RoundedQuotient(long long numerator, long long denominator) {
    // Adding half the denominator rounds halves up, e.g. 7/2 gives 4; callers pass only positive
    // denominators.
    return static_cast<int>((numerator + denominator / 2) / denominator);
}

PlacedRect Centred(int width, int height, int screenWidth, int screenHeight) {
    return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

}  // namespace

WallpaperStyle WallpaperStyleFrom(std::string_view wallpaperStyle, std::string_view tileWallpaper) {
    switch (LeadingNumber(wallpaperStyle)) {
    case 2: return WallpaperStyle::Stretch;
    case 6: return WallpaperStyle::Fit;
    case 10: return WallpaperStyle::Fill;
    case 22: return WallpaperStyle::Span;
    // This covers "0", an unreadable string (-1) and any unknown number alike.
    default: return LeadingNumber(tileWallpaper) == 1 ? WallpaperStyle::Tile : WallpaperStyle::Center;
    }
}

std::vector<PlacedRect> PlaceWallpaper(WallpaperStyle style, int imageWidth, int imageHeight, int screenWidth,
                                       int screenHeight) {
    // This guard also keeps RoundedQuotient from dividing by zero and the tile loops from never
    // advancing.
    if (imageWidth <= 0 || imageHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return {};
    // Whether the image is wider than the screen in proportion.
    const long long imageAcross = static_cast<long long>(imageWidth) * screenHeight;
    const long long screenAcross = static_cast<long long>(screenWidth) * imageHeight;
    switch (style) {
    case WallpaperStyle::Center:
        return {Centred(imageWidth, imageHeight, screenWidth, screenHeight)};
    case WallpaperStyle::Stretch:
        return {{0, 0, screenWidth, screenHeight}};
    case WallpaperStyle::Fit:
    case WallpaperStyle::Fill:
    case WallpaperStyle::Span: {
        // Fit scales by the smaller ratio (the whole image shows), fill by the
        // larger one (the screen is covered).
        const bool byWidth = (imageAcross >= screenAcross) == (style == WallpaperStyle::Fit);
        if (byWidth)
            return {Centred(screenWidth, RoundedQuotient(static_cast<long long>(imageHeight) * screenWidth, imageWidth),
                            screenWidth, screenHeight)};
        return {Centred(RoundedQuotient(static_cast<long long>(imageWidth) * screenHeight, imageHeight), screenHeight,
                        screenWidth, screenHeight)};
    }
    case WallpaperStyle::Tile: {
        std::vector<PlacedRect> tiles;
        for (int y = 0; y < screenHeight; y += imageHeight)
            for (int x = 0; x < screenWidth; x += imageWidth) tiles.push_back({x, y, imageWidth, imageHeight});
        return tiles;
    }
    }
    return {};
}

std::vector<PlacedRect> PlaceWallpaperOn(WallpaperStyle style, int imageWidth, int imageHeight,
                                         const PixelRect& monitor, const PixelRect& virtualScreen) {
    if (style != WallpaperStyle::Span)
        return PlaceWallpaper(style, imageWidth, imageHeight, monitor.right - monitor.left,
                              monitor.bottom - monitor.top);
    std::vector<PlacedRect> placed =
        PlaceWallpaper(style, imageWidth, imageHeight, virtualScreen.right - virtualScreen.left,
                       virtualScreen.bottom - virtualScreen.top);
    for (PlacedRect& r : placed) {
        // With the virtual screen starting at x -1920 and the monitor at 0, x shifts by -1920 and
        // the monitor shows the span's right part.
        r.x += virtualScreen.left - monitor.left;
        r.y += virtualScreen.top - monitor.top;
    }
    return placed;
}
