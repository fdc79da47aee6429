#include "desktop/DesktopPicture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "drawing/BackBuffer.h"  // TopDown32BitFormat
#include "drawing/DirectPixels.h"

namespace {

// A top-down DIB section of 32 bits per pixel.
DibSection CreateDib32(int width, int height) {
    return DibSection(TopDown32BitFormat(width, height));
}

// A string value of the key, or the decimal digits of a DWORD value; empty
// if it is missing or of another type.
std::string ReadText(HKEY key, const char* name) {
    char text[64] = {};
    DWORD type = 0, size = sizeof text - 1;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS) return {};
    if (type == REG_SZ || type == REG_EXPAND_SZ) return std::string(text, strnlen(text, size));
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD value = 0;
        std::memcpy(&value, text, sizeof value);
        return std::to_string(value);
    }
    return {};
}

// Images of more pixels than this are left out: some decoders (Wine's among
// them) hold the whole image in memory, whatever part of it is asked for.
constexpr unsigned long long kMaxImagePixels = 64ull * 1024 * 1024;

}  // namespace

std::string DesktopSystem::ThreadDesktopName() {
    char name[256] = {};
    DWORD needed = 0;
    const HDESK desktop = GetThreadDesktop(GetCurrentThreadId());  // not to be closed
    if (desktop == nullptr || !GetUserObjectInformationA(desktop, UOI_NAME, name, sizeof name - 1, &needed))
        return std::string(kNormalDesktopName);
    return name;
}

COLORREF DesktopSystem::BackgroundColor() { return GetSysColor(COLOR_BACKGROUND); }

std::wstring DesktopSystem::WallpaperPath() {
    wchar_t path[MAX_PATH + 1] = {};
    if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0)) return {};
    return path;
}

WallpaperStyle DesktopSystem::Style() {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return WallpaperStyleFrom({}, {});
    const UniqueRegKey key(opened);
    return WallpaperStyleFrom(ReadText(key.get(), "WallpaperStyle"), ReadText(key.get(), "TileWallpaper"));
}

DesktopSystem& SystemDesktop() {
    static DesktopSystem system;
    return system;
}

WallpaperFile::WallpaperFile(const std::wstring& path) {
    if (path.empty()) return;

    IWICImagingFactory* rawFactory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&rawFactory))))
        return;
    factory_.reset(rawFactory);

    IWICBitmapDecoder* rawDecoder = nullptr;
    if (FAILED(factory_.get()->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                          WICDecodeMetadataCacheOnDemand, &rawDecoder)))
        return;
    const UniqueCom<IWICBitmapDecoder> decoder(rawDecoder);  // the frame keeps what it needs of it

    IWICBitmapFrameDecode* rawFrame = nullptr;
    if (FAILED(decoder.get()->GetFrame(0, &rawFrame))) return;
    UniqueCom<IWICBitmapFrameDecode> frame(rawFrame);
    UINT width = 0, height = 0;
    if (FAILED(frame.get()->GetSize(&width, &height)) || width == 0 || height == 0 || width > INT_MAX ||
        height > INT_MAX || static_cast<unsigned long long>(width) * height > kMaxImagePixels)
        return;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    frame_ = std::move(frame);
}

UniqueBitmap WallpaperFile::Decode(const WallpaperLayout& layout) const {
    if (!frame_) return {};
    // Frame (or the part that shows, for an extreme shape), scaled to the
    // size it is drawn, in 32 bits: each step hands on only the rows the next
    // one asks for. The scaler sits on the frame itself wherever it can
    // (PlanWallpaperDecode): only there does a decoder scale while it decodes.
    const WallpaperDecode plan = PlanWallpaperDecode(layout);
    IWICBitmapSource* source = frame_.get();
    int sourceWidth = width_, sourceHeight = height_;
    UniqueCom<IWICBitmapClipper> clipper;
    if (plan.clip) {
        const PixelRect& part = *plan.clip;
        IWICBitmapClipper* raw = nullptr;
        const WICRect rect{part.left, part.top, part.right - part.left, part.bottom - part.top};
        if (FAILED(factory_.get()->CreateBitmapClipper(&raw))) return {};
        clipper.reset(raw);
        if (FAILED(raw->Initialize(source, &rect))) return {};
        source = raw;
        sourceWidth = rect.Width;
        sourceHeight = rect.Height;
    }
    UniqueCom<IWICBitmapScaler> scaler;
    if (plan.scaledWidth != sourceWidth || plan.scaledHeight != sourceHeight) {
        IWICBitmapScaler* raw = nullptr;
        if (FAILED(factory_.get()->CreateBitmapScaler(&raw))) return {};
        scaler.reset(raw);
        if (FAILED(raw->Initialize(source, static_cast<UINT>(plan.scaledWidth), static_cast<UINT>(plan.scaledHeight),
                                   WICBitmapInterpolationModeFant)))
            return {};
        source = raw;
    }
    IWICFormatConverter* rawConverter = nullptr;
    if (FAILED(factory_.get()->CreateFormatConverter(&rawConverter))) return {};
    const UniqueCom<IWICFormatConverter> converter(rawConverter);
    if (FAILED(converter.get()->Initialize(source, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr,
                                           0.0, WICBitmapPaletteTypeCustom)))
        return {};

    const int width = plan.width, height = plan.height;
    DibSection image = CreateDib32(width, height);
    if (!image) return {};
    {
        const DirectPixels pixels(image);
        // In bands of rows from the top: a scaler may gather all the source
        // rows of one request at once (Wine's does), so a request for
        // everything would hold the whole source image a second time. The
        // bands span the scaled image's width where that is not immense:
        // Windows' scaler carries its work over from one band to the next
        // only for whole rows, and otherwise may ask its source again for
        // rows it gave, which some decoders serve only slowly.
        constexpr int kBandRows = 32;
        constexpr int kWidestBand = 16384;  // 2 MiB a band
        const bool wholeRows = plan.scaledWidth != width && plan.scaledWidth <= kWidestBand;
        const int bandX = wholeRows ? 0 : plan.cutX;
        const int bandWidth = wholeRows ? plan.scaledWidth : width;
        const UINT bandStride = static_cast<UINT>(bandWidth) * 4;
        const std::size_t targetStride = static_cast<std::size_t>(width) * 4;
        std::vector<BYTE> band;
        try {
            if (wholeRows) band.resize(bandStride * kBandRows);
        } catch (const std::bad_alloc&) {
            return {};
        }
        for (int top = 0; top < height; top += kBandRows) {
            const int rows = std::min(kBandRows, height - top);
            const WICRect rect{bandX, plan.cutY + top, bandWidth, rows};
            BYTE* const first = pixels.rows().top + static_cast<std::size_t>(top) * targetStride;
            BYTE* const into = wholeRows ? band.data() : first;
            if (FAILED(converter.get()->CopyPixels(&rect, bandStride, bandStride * static_cast<UINT>(rows), into)))
                return {};
            if (!wholeRows) continue;
            for (int row = 0; row < rows; ++row)
                std::memcpy(first + row * targetStride, band.data() + row * bandStride + std::size_t{4} * plan.cutX,
                            targetStride);
        }
    }
    return image.ReleaseBitmap();
}

UniqueBitmap PaintDesktopBackground(const PixelRect& area, const PixelRect& virtualScreen, COLORREF color,
                                    const WallpaperFile* wallpaper, WallpaperStyle style) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    UniqueBitmap picture = CreateDib32(width, height).ReleaseBitmap();
    if (!picture) return picture;
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    const SelectionGuard selected(dc.get(), picture.get());
    const RECT all{0, 0, width, height};
    {
        const UniqueBrush brush(CreateSolidBrush(color));
        FillRect(dc.get(), &all, brush.get());
    }
    if (wallpaper == nullptr || !wallpaper->IsImage()) return picture;
    const std::optional<WallpaperLayout> layout =
        LayOutWallpaperOn(style, wallpaper->width(), wallpaper->height(), area, virtualScreen);
    if (!layout) return picture;
    const UniqueBitmap image = wallpaper->Decode(*layout);
    if (!image) return picture;

    if (layout->repeats) {
        // The tiles as one fill with the tile as its pattern, from the top left.
        const UniqueBrush tiles(CreatePatternBrush(image.get()));
        SetBrushOrgEx(dc.get(), 0, 0, nullptr);
        FillRect(dc.get(), &all, tiles.get());
    } else {
        const PixelRect& target = layout->target;
        const UniqueMemoryDC source(CreateCompatibleDC(nullptr));
        const SelectionGuard sourceSelected(source.get(), image.get());
        BitBlt(dc.get(), target.left, target.top, target.right - target.left, target.bottom - target.top,
               source.get(), 0, 0, SRCCOPY);
    }
    GdiFlush();
    return picture;
}

bool ShowsOneColor(HDC dc, int width, int height, int left, int top) {
    if (width <= 0 || height <= 0) return true;
    constexpr int kBandRows = 32;
    const DibSection band = CreateDib32(width, kBandRows);
    if (!band) return false;
    const UniqueMemoryDC memory(CreateCompatibleDC(dc));
    const SelectionGuard selected(memory.get(), band.get());
    std::uint32_t first = 0;
    for (int row = 0; row < height; row += kBandRows) {
        const int rows = std::min(kBandRows, height - row);
        BitBlt(memory.get(), 0, 0, width, rows, dc, left, top + row, SRCCOPY);
        const DirectPixels copied(band);  // the copy has landed
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(copied.rows().top);
        if (row == 0) first = pixels[0] & 0x00FFFFFF;
        if ((pixels[0] & 0x00FFFFFF) != first || !IsUniform(pixels, width, rows, width)) return false;
    }
    return true;
}

PixelRect PrimaryScreenRect() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

PixelRect VirtualScreenRect() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

DesktopSource::DesktopSource(HDC screen, DesktopSystem& system, const PixelRect& area)
    : screen_(screen), area_(area) {
    if (IsNormalDesktop(system.ThreadDesktopName()) && !ShowsOneColor(screen, width(), height(), area.left, area.top))
        return;
    const WallpaperFile wallpaper(system.WallpaperPath());
    picture_ = PaintDesktopBackground(area, VirtualScreenRect(), system.BackgroundColor(), &wallpaper,
                                      system.Style());
    pictureDC_.reset(CreateCompatibleDC(screen));
    selected_ = std::make_unique<SelectionGuard>(pictureDC_.get(), picture_.get());
}
