/*
 * Runs the Orvalis saver on a window. Run captures the desktop, starts the spots from SpotModel
 * and then loops on a frame timer, drawing a frame or, when the next one is already due, skipping
 * it. A drawn frame builds the union (or XOR) of every spot's shape region and paints the captured
 * desktop through it into a black back buffer. It then copies to the window only inside the spots'
 * update rectangles. Skipped frames still move the spots and pile their rectangles into
 * skippedArea_, which the next drawn frame takes over.
 */
#include "OrvalisSaver.h"

#include <new>
#include <utility>

#include "resource.h"
#include "settings/LinkLabel.h"
#include "settings/SettingControls.h"

namespace {

// Ordered as the shape bits: index k is the box of bit 1 << k, so a mask of 5 checks the circle
// and star boxes.
constexpr int kShapeBoxes[] = {IDC_SHAPE_CIRCLE, IDC_SHAPE_ELLIPSE, IDC_SHAPE_STAR, IDC_SHAPE_SQUARE};

HBRUSH BlackBrush() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

}  // namespace

OrvalisSaver::OrvalisSaver() : ScreenSaver(IDD_ORVALIS_SETTINGS) {}

void OrvalisSaver::Run() {
    desktopImage = CaptureScreen();
    EnsureBackBuffer();
    LoadSettings(settings);
    // Seeded from the tick count, so each run starts different spots.
    CrtRandom random(GetTickCount());
    StartAnimation(random);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    StartFrameTimer(FramePeriodOfSpeed(settings.speed));
    for (;;) {
        // A late frame is only moved, not drawn, so a slow machine falls behind by skipping frames
        // instead of drawing late ones.
        if (NextStepDue())
            SkipFrame();
        else
            DrawFrame();
        WaitNextFrame();
    }
}

void OrvalisSaver::StartAnimation(CrtRandom& random) {
    const SIZE client = GetClientSize();
    const SpotField field = MakeSpotField(settings.size, mode == SaverMode::Preview, client.cx, client.cy,
                                          GetSystemMetrics(SM_CXSCREEN), displayScale());
    // Start may throw while it reserves or adds spots; the fallback field has no room, so it makes
    // no spot.
    try {
        animation.Start(random, field, settings.numSpots, settings.shapeMask);
    } catch (const std::bad_alloc&) {
        // No spots: the screen stays black and the frames go on.
        animation.Start(random, SpotField{}, 0, settings.shapeMask);
    }
    // The window is cleared once here; later frames repaint only inside update rectangles, so
    // everything outside them stays black.
    const RECT all{0, 0, client.cx, client.cy};
    WindowDraw target(*this);
    FillRect(target.dc(), &all, BlackBrush());
}

UniqueRegion OrvalisSaver::CreateSpotRegion(const Spot& spot) const {
    const SpotOutline outline = OutlineOf(spot, animation.field().diameter);
    if (outline.isEllipse)
        return UniqueRegion(CreateEllipticRgn(outline.box.left, outline.box.top, outline.box.right, outline.box.bottom));
    // Five is the most points an outline has (a star); a square uses four.
    POINT points[5];
    for (int k = 0; k < outline.pointCount; ++k)
        points[k] = {outline.points[static_cast<std::size_t>(k)].x, outline.points[static_cast<std::size_t>(k)].y};
    // WINDING fills the whole star, its centre pentagon included, where alternate filling would
    // leave that pentagon hollow.
    return UniqueRegion(CreatePolygonRgn(points, outline.pointCount, WINDING));
}

// Called before Advance, so each rectangle surrounds the spot where this frame draws it; the
// margin, at least twice any step, also covers where the frame before drew it.
void OrvalisSaver::AddUpdateRectangles(HRGN area) const {
    for (const Spot& spot : animation.spots()) {
        const SpotRect rect = DirtyRect(spot, animation.field());
        const UniqueRegion spotArea(CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom));
        CombineRgn(area, area, spotArea.get(), RGN_OR);
    }
}

void OrvalisSaver::SkipFrame() {
    // DrawFrame moves the region out and leaves it empty, so the first skip after a drawn frame
    // starts a fresh one.
    if (!skippedArea_) skippedArea_.reset(CreateRectRgn(0, 0, 0, 0));
    AddUpdateRectangles(skippedArea_.get());
    animation.Advance();
}

void OrvalisSaver::DrawFrame() {
    const SpotField& field = animation.field();
    // With XOR, where an even number of shapes overlap they cancel and show black.
    const int combine = settings.combinationType == 0 ? RGN_OR : RGN_XOR;
    const UniqueRegion shapes(CreateRectRgn(0, 0, 0, 0));
    // The rectangles of skipped frames mark shapes the window may still show from the last drawn
    // frame, so they join this frame's area.
    UniqueRegion dirty = std::move(skippedArea_);
    if (!dirty) dirty.reset(CreateRectRgn(0, 0, 0, 0));
    for (const Spot& spot : animation.spots()) {
        const UniqueRegion shape = CreateSpotRegion(spot);
        CombineRgn(shapes.get(), shapes.get(), shape.get(), combine);
    }
    // Taken before Advance, at the positions the shapes above were built at.
    AddUpdateRectangles(dirty.get());
    animation.Advance();

    const RECT all{0, 0, field.width, field.height};
    // The whole buffer is redrawn each frame: black everywhere, then the desktop only inside the
    // shapes.
    BufferDraw buffer(*this);
    {
        const UniqueMemoryDC image(CreateCompatibleDC(buffer.dc()));
        const SelectionGuard selected(image.get(), desktopImage.get());
        FillRect(buffer.dc(), &all, BlackBrush());
        // Clipping to the shapes lets one BitBlt copy the desktop into every spot at once.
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
    const int command = LOWORD(wParam);
    // Given ReadDialog to fill settings from the controls; when it handles the command, nothing
    // below runs.
    if (EndSettingsDialog(window, command, settings, [this] { ReadDialog(); })) return TRUE;
    switch (command) {
    case IDC_SHAPE_CIRCLE:
    case IDC_SHAPE_ELLIPSE:
    case IDC_SHAPE_STAR:
    case IDC_SHAPE_SQUARE:
        // Unchecking the last shape box checks the circle again, so the dialog never yields an
        // empty shape mask.
        KeepOneShapeChecked();
        return TRUE;
    default:
        return FALSE;
    }
}

void OrvalisSaver::InitDialog() {
    AttachAuthorLink(window, instance, kOrvalisAuthorUrl);
    LoadSettings(settings);

    // Any non-zero stored value shows as XOR.
    CheckDlgButton(window, settings.combinationType == 0 ? IDC_COMBINE_OR : IDC_COMBINE_XOR, BST_CHECKED);
    for (int bit = 0; bit < 4; ++bit)
        if (settings.shapeMask & (1 << bit)) CheckDlgButton(window, kShapeBoxes[bit], BST_CHECKED);

    ShowOnTrackbar(window, IDC_SPEED_SLIDER, RangeOf(&OrvalisSettings::speed), settings.speed);
    ShowInUpDown(window, IDC_SIZE_SPIN, RangeOf(&OrvalisSettings::size), settings.size);
    ShowInUpDown(window, IDC_COUNT_SPIN, RangeOf(&OrvalisSettings::numSpots), settings.numSpots);
}

void OrvalisSaver::ReadDialog() {
    settings.speed = ReadTrackbar(window, IDC_SPEED_SLIDER);
    settings.size = ReadUpDown(window, IDC_SIZE_SPIN);
    settings.numSpots = ReadUpDown(window, IDC_COUNT_SPIN);
    // Only 0 or 1 is written back, whatever non-zero value was loaded.
    settings.combinationType = IsDlgButtonChecked(window, IDC_COMBINE_XOR) == BST_CHECKED ? 1 : 0;
    settings.shapeMask = 0;
    for (int bit = 0; bit < 4; ++bit)
        if (IsDlgButtonChecked(window, kShapeBoxes[bit]) == BST_CHECKED) settings.shapeMask |= 1 << bit;
}

// Returns at the first checked box; only when all four are clear does the circle get checked.
void OrvalisSaver::KeepOneShapeChecked() {
    for (int id : kShapeBoxes)
        if (IsDlgButtonChecked(window, id) == BST_CHECKED) return;
    CheckDlgButton(window, IDC_SHAPE_CIRCLE, BST_CHECKED);
}
