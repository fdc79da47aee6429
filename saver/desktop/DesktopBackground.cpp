#include "desktop/DesktopBackground.h"

#include <algorithm>
#include <cctype>

bool IsNormalDesktop(std::string_view desktopName) {
    return std::equal(desktopName.begin(), desktopName.end(), kNormalDesktopName.begin(), kNormalDesktopName.end(),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

bool IsUniform(const std::uint32_t* pixels, int width, int height, int stride) {
    if (width <= 0 || height <= 0) return true;
    constexpr std::uint32_t kColor = 0x00FFFFFF;
    const std::uint32_t first = pixels[0] & kColor;
    for (int y = 0; y < height; ++y) {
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
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1000; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Division rounded down and up, for a non-negative numerator and a
// positive denominator.
std::int64_t Floor(std::int64_t numerator, std::int64_t denominator) { return numerator / denominator; }
std::int64_t Ceil(std::int64_t numerator, std::int64_t denominator) {
    return (numerator + denominator - 1) / denominator;
}

// The scale of the image on one axis, numerator / denominator: each is a
// size of the screen or of the image, so their products with any coordinate
// of the image or the screen fit in 64 bits.
struct Scale {
    std::int64_t numerator = 1, denominator = 1;
};

// The image on one axis: where it starts on the screen, its scaled length
// and its scale.
struct AxisPlacement {
    std::int64_t start, length;
    Scale scale;
};

AxisPlacement Centred(int image, int screen, Scale scale) {
    // Rounded to nearest, as the scaled length of the deciding axis is exact.
    const std::int64_t length = (image * scale.numerator + scale.denominator / 2) / scale.denominator;
    return {(screen - length) / 2, length, scale};
}

struct Placement {
    AxisPlacement x, y;
};

Placement Place(WallpaperStyle style, int imageWidth, int imageHeight, int screenWidth, int screenHeight) {
    switch (style) {
    case WallpaperStyle::Tile:
        return {{0, imageWidth, {}}, {0, imageHeight, {}}};
    case WallpaperStyle::Stretch:
        return {{0, screenWidth, {screenWidth, imageWidth}}, {0, screenHeight, {screenHeight, imageHeight}}};
    case WallpaperStyle::Fit:
    case WallpaperStyle::Fill:
    case WallpaperStyle::Span: {
        // Fit scales by the smaller ratio (the whole image shows), fill by the
        // larger one (the screen is covered). Whether the image is wider
        // than the screen in proportion:
        const bool wider = static_cast<std::int64_t>(imageWidth) * screenHeight >=
                           static_cast<std::int64_t>(screenWidth) * imageHeight;
        const Scale scale = wider == (style == WallpaperStyle::Fit) ? Scale{screenWidth, imageWidth}
                                                                    : Scale{screenHeight, imageHeight};
        return {Centred(imageWidth, screenWidth, scale), Centred(imageHeight, screenHeight, scale)};
    }
    case WallpaperStyle::Center:
        break;
    }
    return {Centred(imageWidth, screenWidth, {}), Centred(imageHeight, screenHeight, {})};
}

// One axis of a layout: the image pixels [source0, source1) that cover the
// screen's [target0, target1), scaled to `scaled` pixels from which the part
// from `cut` is taken.
struct AxisLayout {
    std::int64_t source0, source1, scaled, cut, target0, target1;
};

std::optional<AxisLayout> LayOutAxis(const AxisPlacement& axis, int image, int screen) {
    const std::int64_t target0 = std::max<std::int64_t>(0, axis.start);
    const std::int64_t target1 = std::min<std::int64_t>(screen, axis.start + axis.length);
    if (target1 <= target0) return std::nullopt;
    const auto [numerator, denominator] = axis.scale;
    // The whole image pixels under the part that shows: a screen offset d
    // from the image's start is image coordinate d * denominator / numerator.
    const std::int64_t source0 = Floor((target0 - axis.start) * denominator, numerator);
    const std::int64_t source1 = std::min<std::int64_t>(image, Ceil((target1 - axis.start) * denominator, numerator));
    // Where those pixels begin and end on the screen, and their scaled length.
    const std::int64_t begin = axis.start + Floor(source0 * numerator, denominator);
    const std::int64_t end = axis.start + Ceil(source1 * numerator, denominator);
    return AxisLayout{source0, source1, end - begin, target0 - begin, target0, target1};
}

}  // namespace

WallpaperStyle WallpaperStyleFrom(std::string_view wallpaperStyle, std::string_view tileWallpaper) {
    switch (LeadingNumber(wallpaperStyle)) {
    case 2: return WallpaperStyle::Stretch;
    case 6: return WallpaperStyle::Fit;
    case 10: return WallpaperStyle::Fill;
    case 22: return WallpaperStyle::Span;
    default: return LeadingNumber(tileWallpaper) == 1 ? WallpaperStyle::Tile : WallpaperStyle::Center;
    }
}

PlacedRect PlaceWallpaper(WallpaperStyle style, int imageWidth, int imageHeight, int screenWidth, int screenHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return {0, 0, 0, 0};
    const Placement placed = Place(style, imageWidth, imageHeight, screenWidth, screenHeight);
    return {placed.x.start, placed.y.start, placed.x.length, placed.y.length};
}

std::optional<WallpaperLayout> LayOutWallpaper(WallpaperStyle style, int imageWidth, int imageHeight,
                                               int screenWidth, int screenHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return std::nullopt;
    const Placement placed = Place(style, imageWidth, imageHeight, screenWidth, screenHeight);
    // A tile shows at most the screen's size of itself.
    const std::optional<AxisLayout> x = LayOutAxis(placed.x, imageWidth, screenWidth);
    const std::optional<AxisLayout> y = LayOutAxis(placed.y, imageHeight, screenHeight);
    if (!x || !y) return std::nullopt;
    const auto i32 = [](std::int64_t value) { return static_cast<std::int32_t>(value); };
    return WallpaperLayout{{i32(x->source0), i32(y->source0), i32(x->source1), i32(y->source1)},
                           i32(x->scaled),
                           i32(y->scaled),
                           i32(x->cut),
                           i32(y->cut),
                           {i32(x->target0), i32(y->target0), i32(x->target1), i32(y->target1)},
                           style == WallpaperStyle::Tile,
                           {placed.x.start, placed.y.start, placed.x.length, placed.y.length}};
}

std::optional<WallpaperLayout> LayOutWallpaperOn(WallpaperStyle style, int imageWidth, int imageHeight,
                                                 const PixelRect& monitor, const PixelRect& virtualScreen) {
    if (style != WallpaperStyle::Span)
        return LayOutWallpaper(style, imageWidth, imageHeight, monitor.right - monitor.left,
                               monitor.bottom - monitor.top);
    // A span fills the virtual screen; the monitor shows its part of it, and
    // only that part is made.
    std::optional<WallpaperLayout> layout =
        LayOutWallpaper(style, imageWidth, imageHeight, virtualScreen.right - virtualScreen.left,
                        virtualScreen.bottom - virtualScreen.top);
    if (!layout) return layout;
    const std::int32_t dx = virtualScreen.left - monitor.left, dy = virtualScreen.top - monitor.top;
    PixelRect& target = layout->target;
    const PixelRect onMonitor{std::max(target.left + dx, 0), std::max(target.top + dy, 0),
                              std::min(target.right + dx, monitor.right - monitor.left),
                              std::min(target.bottom + dy, monitor.bottom - monitor.top)};
    if (onMonitor.Empty()) return std::nullopt;
    layout->cutX += onMonitor.left - (target.left + dx);
    layout->cutY += onMonitor.top - (target.top + dy);
    target = onMonitor;
    layout->placed.x += dx;
    layout->placed.y += dy;
    return layout;
}

WallpaperDecode PlanWallpaperDecode(const WallpaperLayout& layout) {
    const PixelRect& target = layout.target;
    const std::int32_t width = target.right - target.left, height = target.bottom - target.top;
    const PlacedRect& placed = layout.placed;
    // Both sides are at least one pixel and at most what a layout places.
    if (placed.width > 0 && placed.height > 0 && placed.width <= kMaxDrawnPixels / placed.height)
        return {std::nullopt,
                static_cast<std::int32_t>(placed.width),
                static_cast<std::int32_t>(placed.height),
                static_cast<std::int32_t>(target.left - placed.x),
                static_cast<std::int32_t>(target.top - placed.y),
                width,
                height};
    return {layout.source, layout.scaledWidth, layout.scaledHeight, layout.cutX, layout.cutY, width, height};
}
