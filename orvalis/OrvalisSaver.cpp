#include "OrvalisSaver.h"

#include <commctrl.h>

#include <new>

#include "LinkLabel.h"
#include "SettingsStore.h"
#include "resource.h"

namespace {

constexpr int kShapeBoxes[] = {IDC_SHAPE_CIRCLE, IDC_SHAPE_ELLIPSE, IDC_SHAPE_STAR, IDC_SHAPE_SQUARE};

HBRUSH BlackBrush() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

// The whole 32-bit reply of an up-down control: the position, and a non-zero
// high word when its buddy's text is no valid position.
std::int32_t UpDownReply(HWND dialog, int id) {
    const LRESULT reply = SendDlgItemMessageA(dialog, id, UDM_GETPOS, 0, 0);
    return static_cast<std::int32_t>(static_cast<DWORD>(reply));
}

}  // namespace

OrvalisSaver::OrvalisSaver() : ScreenSaver(IDD_ORVALIS_SETTINGS) {}

void OrvalisSaver::Run() {
    desktopImage = CaptureScreen();
    EnsureBackBuffer();
    LoadSettings(settings);
    CrtRandom random(GetTickCount());
    StartAnimation(random);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    StartFrameTimer(FramePeriodOfSpeed(settings.speed));
    for (;;) {
        DrawFrame();
        WaitNextFrame();
    }
}

void OrvalisSaver::StartAnimation(CrtRandom& random) {
    const SIZE client = GetClientSize();
    const SpotField field = MakeSpotField(settings.size, mode == Preview, client.cx, client.cy,
                                          GetSystemMetrics(SM_CXSCREEN));
    try {
        animation.Start(random, field, settings.numSpots, settings.shapeMask);
    } catch (const std::bad_alloc&) {
        // No spots: the screen stays black and the frames go on.
        animation.Start(random, SpotField{}, 0, settings.shapeMask);
    }
    const RECT all{0, 0, client.cx, client.cy};
    WindowDraw target(*this);
    FillRect(target.dc(), &all, BlackBrush());
}

UniqueRegion OrvalisSaver::CreateSpotRegion(const Spot& spot) const {
    const SpotOutline outline = OutlineOf(spot, animation.field().diameter);
    if (outline.isEllipse)
        return UniqueRegion(CreateEllipticRgn(outline.box.left, outline.box.top, outline.box.right, outline.box.bottom));
    POINT points[5];
    for (int k = 0; k < outline.pointCount; ++k)
        points[k] = {outline.points[static_cast<std::size_t>(k)].x, outline.points[static_cast<std::size_t>(k)].y};
    return UniqueRegion(CreatePolygonRgn(points, outline.pointCount, WINDING));
}

void OrvalisSaver::DrawFrame() {
    const SpotField& field = animation.field();
    const int combine = settings.combinationType == 0 ? RGN_OR : RGN_XOR;
    const UniqueRegion shapes(CreateRectRgn(0, 0, 0, 0));
    const UniqueRegion dirty(CreateRectRgn(0, 0, 0, 0));
    for (const Spot& spot : animation.spots()) {
        const UniqueRegion shape = CreateSpotRegion(spot);
        CombineRgn(shapes.get(), shapes.get(), shape.get(), combine);
        const SpotRect rect = DirtyRect(spot, field);
        const UniqueRegion area(CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom));
        CombineRgn(dirty.get(), dirty.get(), area.get(), RGN_OR);
    }
    animation.Advance();

    const RECT all{0, 0, field.width, field.height};
    BufferDraw buffer(*this);
    {
        const UniqueMemoryDC image(CreateCompatibleDC(buffer.dc()));
        const SelectionGuard selected(image.get(), desktopImage.get());
        FillRect(buffer.dc(), &all, BlackBrush());
        SelectClipRgn(buffer.dc(), shapes.get());
        BitBlt(buffer.dc(), 0, 0, field.width, field.height, image.get(), 0, 0, SRCCOPY);
        SelectClipRgn(buffer.dc(), nullptr);
    }
    // Only the spots' rectangles change on the screen: they cover the
    // shapes of the frame before, which this copy erases.
    WindowDraw target(*this);
    SelectClipRgn(target.dc(), dirty.get());
    BitBlt(target.dc(), 0, 0, field.width, field.height, buffer.dc(), 0, 0, SRCCOPY);
    SelectClipRgn(target.dc(), nullptr);
}

BOOL OrvalisSaver::DialogProc(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        InitDialog();
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        SaveDialog();
        EndDialog(window, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(window, IDCANCEL);
        return TRUE;
    case IDC_SHAPE_CIRCLE:
    case IDC_SHAPE_ELLIPSE:
    case IDC_SHAPE_STAR:
    case IDC_SHAPE_SQUARE:
        KeepOneShapeChecked();
        return TRUE;
    default:
        return FALSE;
    }
}

void OrvalisSaver::InitDialog() {
    AttachAuthorLink(window, instance, kOrvalisAuthorUrl);
    LoadSettings(settings);

    CheckDlgButton(window, settings.combinationType == 0 ? IDC_COMBINE_OR : IDC_COMBINE_XOR, BST_CHECKED);
    for (int bit = 0; bit < 4; ++bit)
        if (settings.shapeMask & (1 << bit)) CheckDlgButton(window, kShapeBoxes[bit], BST_CHECKED);

    constexpr SettingRange speeds = RangeOf(&OrvalisSettings::speed);
    constexpr SettingRange sizes = RangeOf(&OrvalisSettings::size);
    constexpr SettingRange counts = RangeOf(&OrvalisSettings::numSpots);
    SendDlgItemMessageA(window, IDC_SPEED_SLIDER, TBM_SETRANGE, FALSE, MAKELONG(speeds.low, speeds.high));
    SendDlgItemMessageA(window, IDC_SPEED_SLIDER, TBM_SETPOS, TRUE, settings.speed);
    // Up-down ranges are (upper, lower).
    SendDlgItemMessageA(window, IDC_SIZE_SPIN, UDM_SETRANGE, 0, MAKELONG(sizes.high, sizes.low));
    SendDlgItemMessageA(window, IDC_SIZE_SPIN, UDM_SETPOS, 0, LOWORD(settings.size));
    SendDlgItemMessageA(window, IDC_COUNT_SPIN, UDM_SETRANGE, 0, MAKELONG(counts.high, counts.low));
    SendDlgItemMessageA(window, IDC_COUNT_SPIN, UDM_SETPOS, 0, LOWORD(settings.numSpots));
}

void OrvalisSaver::SaveDialog() {
    settings.speed = static_cast<std::int32_t>(SendDlgItemMessageA(window, IDC_SPEED_SLIDER, TBM_GETPOS, 0, 0));
    // Stored whole: an invalid entry (high word set) is clamped to a bound.
    settings.size = UpDownReply(window, IDC_SIZE_SPIN);
    settings.numSpots = UpDownReply(window, IDC_COUNT_SPIN);
    settings.combinationType = IsDlgButtonChecked(window, IDC_COMBINE_XOR) == BST_CHECKED ? 1 : 0;
    settings.shapeMask = 0;
    for (int bit = 0; bit < 4; ++bit)
        if (IsDlgButtonChecked(window, kShapeBoxes[bit]) == BST_CHECKED) settings.shapeMask |= 1 << bit;
    SaveSettings(settings, window);
}

void OrvalisSaver::KeepOneShapeChecked() {
    for (int id : kShapeBoxes)
        if (IsDlgButtonChecked(window, id) == BST_CHECKED) return;
    CheckDlgButton(window, IDC_SHAPE_CIRCLE, BST_CHECKED);
}
