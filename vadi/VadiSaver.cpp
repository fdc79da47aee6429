/*
 * Runs the Vadi saver on the platform and its settings dialog. Run sizes the grid, makes eight
 * tile bitmaps and then loops forever over clearing, colouring, growing and walking a maze;
 * GenerateVadi and WalkVadi take each segment or step from VadiMaze or VadiWalker and redraw only
 * the cells it names. Drawing goes through the wall and trail tiles, indexed by a cell's top and
 * left wall bits, which BuildWallTiles and BuildTrailTiles must rebuild after every colour change.
 * The dialog functions keep the settings in step with the controls, and PickColor edits the
 * colours in place.
 */
#include "VadiSaver.h"

#include <commctrl.h>
#include <commdlg.h>

#include "resource.h"
#include "settings/LinkLabel.h"
#include "settings/SettingControls.h"

// Kept across dialog openings, but InitDialog resets all sixteen to white each time.
COLORREF customColors[16];

namespace {

using UniquePen = UniqueGdiObject<HPEN>;

constexpr COLORREF kBlack = RGB(0, 0, 0);
// Used for the black screen and for the pauses after the maze and after the walk.
constexpr DWORD kPauseMs = 1000;

// Fills a rectangle with the context's pen, one line per row or column: a pen
// keeps the wall colour exact on a palette display, where a brush may dither.
void DrawWithPen(HDC dc, const RECT& area) {
    // A square area counts as wide. Either way, the loop draws along the longer side, so it draws
    // the fewer lines: a 33 by 1 top frame line takes one LineTo, not 33.
    const bool wide = area.right - area.left >= area.bottom - area.top;
    if (wide) {
        for (int y = area.top; y < area.bottom; ++y) {
            MoveToEx(dc, area.left, y, nullptr);
            LineTo(dc, area.right, y);
        }
    } else {
        for (int x = area.left; x < area.right; ++x) {
            MoveToEx(dc, x, area.top, nullptr);
            LineTo(dc, x, area.bottom);
        }
    }
}

}  // namespace

VadiSaver::VadiSaver() : ScreenSaver(IDD_VADI_SETTINGS) {}

void VadiSaver::Run() {
    // SizeGrid and CreateTiles need the client size and the window, so they come before the first
    // frame.
    EnsureBackBuffer();
    LoadSettings(settings);
    SizeGrid();
    if (maze.empty()) ShowBlackUntilStopped();  // no maze fits
    CreateTiles();
    // Seeded here, once, so that every later random choice, colours and growth alike, comes from
    // this one sequence.
    random.Seed(GetTickCount());
    const bool fixedColors = settings.wallColorType == 0 && settings.corridorColorType == 0;
    // With both colour types fixed, the tiles keep the same colours for every maze, so they are
    // built once here and not again in the loop.
    if (fixedColors) {
        BuildWallTiles(settings.wallColor);
        BuildTrailTiles(settings.corridorColor);
    }
    for (;;) {
        FillBackBuffer(kBlack);
        PresentAll(nullptr);
        InterruptibleSleep(kPauseMs);
        maze.Clear();
        // Runs even with fixed colours, since it changes only the colours whose type is 1; it must
        // come before the tiles are rebuilt from the colours it sets.
        PickRandomColors();
        if (!fixedColors) {
            BuildWallTiles(settings.wallColor);
            BuildTrailTiles(settings.corridorColor);
        }
        GenerateVadi();
        PauseAfterSteps(kPauseMs);  // shows the last segment
        WalkVadi();
        PauseAfterSteps(kPauseMs);  // shows the last step
    }
}

void VadiSaver::SizeGrid() {
    const SIZE client = GetClientSize();
    // The preview fits the width to its own small window, in its own pixels.
    const DisplayScale scale = mode == SaverMode::Preview ? DisplayScale{} : displayScale();
    // With display scale at 200%, for example, walls become 2 pixels thick and a width of 8
    // becomes 16 before the fit.
    wallThickness = scale.Length(1);
    const VadiGridSize grid = FitVadiGrid(client.cx, client.cy, scale.Length(settings.width), wallThickness);
    // The fitted width may be smaller than asked for, and CellWidth reads it from here from now
    // on.
    settings.width = grid.width;
    maze.Resize(grid.columns, grid.rows);
}

void VadiSaver::CreateTiles() {
    const int w = CellWidth();
    WindowDraw target(*this);
    for (std::size_t i = 0; i < 4; ++i) {
        // The bitmaps are made against the window's context so that they share the screen's
        // format; a bitmap made against a fresh memory context would be monochrome.
        wallTiles[i].reset(CreateCompatibleBitmap(target.dc(), w, w));
        trailTiles[i].reset(CreateCompatibleBitmap(target.dc(), w, w));
    }
    tileContext.reset(CreateCompatibleDC(nullptr));
}

void VadiSaver::BuildWallTiles(COLORREF color) {
    const int w = CellWidth();
    const UniquePen pen(CreatePen(PS_SOLID, 0, color));
    const UniqueMemoryDC memory(CreateCompatibleDC(nullptr));
    // The black brush clears each tile through PatBlt. The pen, created with width 0, draws
    // one-pixel lines, so DrawWithPen fills the wall area row by row.
    const SelectionGuard brush(memory.get(), GetStockObject(BLACK_BRUSH));
    const SelectionGuard line(memory.get(), pen.get());
    for (std::size_t i = 0; i < 4; ++i) {
        // Index i holds the same bits as kDrawnWalls: 0 is a bare black tile, 1 has the top line,
        // 2 the left line and 3 both.
        const SelectionGuard tile(memory.get(), wallTiles[i].get());
        PatBlt(memory.get(), 0, 0, w, w, PATCOPY);
        if (i & kTopWall) DrawWithPen(memory.get(), {0, 0, w, wallThickness});
        if (i & kLeftWall) DrawWithPen(memory.get(), {0, 0, wallThickness, w});
    }
}

void VadiSaver::BuildTrailTiles(COLORREF color) {
    const int w = CellWidth();
    const UniqueBrush brush(CreateSolidBrush(color));
    const UniqueMemoryDC wall(CreateCompatibleDC(nullptr));
    const UniqueMemoryDC trail(CreateCompatibleDC(nullptr));
    for (std::size_t i = 0; i < 4; ++i) {
        // The fill leaves the wall lines of the copied tile visible: with w = 8, thickness 1 and i
        // = 3, inside becomes {1, 1, 8, 8}.
        RECT inside{0, 0, w, w};
        if (i & kTopWall) inside.top = wallThickness;
        if (i & kLeftWall) inside.left = wallThickness;
        const SelectionGuard source(wall.get(), wallTiles[i].get());
        const SelectionGuard target(trail.get(), trailTiles[i].get());
        // Built from the wall tiles, so BuildWallTiles must run first with the current wall
        // colour.
        BitBlt(trail.get(), 0, 0, w, w, wall.get(), 0, 0, SRCCOPY);
        FillRect(trail.get(), &inside, brush.get());
    }
}

void VadiSaver::PickRandomColors() { ::PickRandomColors(settings, random); }

void VadiSaver::DrawTile(HDC buffer, HDC memory, const UniqueBitmap& tile, GridPoint cell) const {
    const int w = CellWidth();
    const SelectionGuard select(memory, tile.get());
    BitBlt(buffer, cell.x * w, cell.y * w, w, w, memory, 0, 0, SRCCOPY);
}

void VadiSaver::GenerateVadi() {
    const int w = CellWidth();
    // Pixel edges of the grid. The frame lines at right and bottom lie just beyond them, in the
    // thickness that FitVadiGrid kept free.
    const int right = maze.columns() * w;
    const int bottom = maze.rows() * w;
    maze.StartGeneration();
    {
        // The frame, open at the entrance (left of the first row, below its
        // top wall) and at the exit (right of the last row, below its top wall).
        const int t = wallThickness;
        const UniquePen pen(CreatePen(PS_SOLID, 0, settings.wallColor));
        const BufferDraw buffer(*this);
        const SelectionGuard line(buffer.dc(), pen.get());
        DrawWithPen(buffer.dc(), {0, 0, right + t, t});
        // With w = 8, 4 rows and t = 1, this covers y from 0 to 24, which includes the top wall of
        // the last row, and leaves y 25 to 31 open for the exit.
        DrawWithPen(buffer.dc(), {right, 0, right + t, bottom - w + t});
        DrawWithPen(buffer.dc(), {0, bottom, right + t, bottom + t});
        // Starts at y = w, leaving the first row open on the left for the entrance.
        DrawWithPen(buffer.dc(), {0, w, t, bottom + t});
    }
    PresentAll(nullptr);

    StartFrameTimer(FineStepPeriodOfSpeed(settings.speed));
    VadiSegment segment{};
    while (maze.GrowSegment(random, segment)) {
        {
            const BufferDraw buffer(*this);
            for (const GridPoint& cell : segment.cells)
                DrawTile(buffer.dc(), tileContext.get(), wallTiles[maze.cell(cell.x, cell.y) & kDrawnWalls], cell);
        }
        // Both cells of a segment lie in the 2 by 2 cell square whose lower-right cell has the
        // segment's starting post as its top-left corner, so only that square is presented.
        PresentChanged((segment.from.x - 1) * w, (segment.from.y - 1) * w, 2 * w, 2 * w);
        WaitNextFrame();
    }
}

void VadiSaver::WalkVadi() {
    const int w = CellWidth();
    {
        const BufferDraw buffer(*this);
        // The walker starts inside cell (0, 0), and Step paints only cells it enters, so the
        // entrance cell is painted here first.
        DrawTile(buffer.dc(), tileContext.get(), trailTiles[maze.cell(0, 0) & kDrawnWalls], {0, 0});
    }
    PresentRect(0, 0, w, w, nullptr);

    StartFrameTimer(WalkerStepPeriodOfSpeed(settings.speed));
    VadiWalker walker(maze);
    while (!walker.Finished()) {
        const VadiStep step = walker.Step();
        {
            const BufferDraw buffer(*this);
            if (step.restoreLeft)
                DrawTile(buffer.dc(), tileContext.get(), wallTiles[maze.cell(step.left.x, step.left.y) & kDrawnWalls],
                         step.left);
            if (step.paintEntered)
                DrawTile(buffer.dc(), tileContext.get(),
                         trailTiles[maze.cell(step.entered.x, step.entered.y) & kDrawnWalls], step.entered);
        }
        // The left cell is a neighbour of the entered one, so the 3 by 3 square around the entered
        // cell covers both.
        PresentChanged((step.entered.x - 1) * w, (step.entered.y - 1) * w, 3 * w, 3 * w);
        WaitNextFrame();
    }
}

BOOL VadiSaver::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitDialog();
        return TRUE;
    case WM_DRAWITEM: {
        // The swatches show the stored colour whatever the colour type.
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Only the wall swatch is matched by id; any other owner-drawn item gets the trail colour.
        const COLORREF color = item.CtlID == IDC_WALL_SWATCH ? settings.wallColor : settings.corridorColor;
        const UniqueBrush brush(CreateSolidBrush(color));
        FillRect(item.hDC, &item.rcItem, brush.get());
        return TRUE;
    }
    case WM_COMMAND:
        return Command(LOWORD(wParam));
    default:
        return FALSE;
    }
}

void VadiSaver::InitDialog() {
    LoadSettings(settings);
    CheckRadioButton(window, IDC_WALL_FIXED, IDC_WALL_RANDOM,
                     settings.wallColorType == 0 ? IDC_WALL_FIXED : IDC_WALL_RANDOM);
    EnableWindow(GetDlgItem(window, IDC_WALL_CHOOSE), settings.wallColorType == 0);
    CheckRadioButton(window, IDC_TRAIL_FIXED, IDC_TRAIL_RANDOM,
                     settings.corridorColorType == 0 ? IDC_TRAIL_FIXED : IDC_TRAIL_RANDOM);
    EnableWindow(GetDlgItem(window, IDC_TRAIL_CHOOSE), settings.corridorColorType == 0);
    ShowOnTrackbar(window, IDC_SPEED, RangeOf(&VadiSettings::speed), settings.speed);
    ShowInUpDown(window, IDC_WIDTH_SPIN, RangeOf(&VadiSettings::width), settings.width);
    // Every opening of the dialog starts with white custom colours, and both buttons share them.
    for (COLORREF& color : customColors) color = RGB(255, 255, 255);
    AttachAuthorLink(window, instance, kVadiAuthorUrl);
}

BOOL VadiSaver::Command(int id) {
    // The colour types and colours are taken as they change.
    const auto readControls = [this] {
        settings.width = ReadUpDown(window, IDC_WIDTH_SPIN);
        settings.speed = ReadTrackbar(window, IDC_SPEED);
    };
    // Only width and speed are read from controls; colours and colour types are already in
    // settings.
    if (EndSettingsDialog(window, id, settings, readControls)) return TRUE;
    switch (id) {
    case IDC_WALL_FIXED:
    case IDC_WALL_RANDOM:
        EnableWindow(GetDlgItem(window, IDC_WALL_CHOOSE), id == IDC_WALL_FIXED);
        settings.wallColorType = id == IDC_WALL_FIXED ? 0 : 1;
        return TRUE;
    case IDC_TRAIL_FIXED:
    case IDC_TRAIL_RANDOM:
        EnableWindow(GetDlgItem(window, IDC_TRAIL_CHOOSE), id == IDC_TRAIL_FIXED);
        settings.corridorColorType = id == IDC_TRAIL_FIXED ? 0 : 1;
        return TRUE;
    case IDC_WALL_CHOOSE:
    case IDC_TRAIL_CHOOSE:
        PickColor(id);
        return TRUE;
    default:
        return FALSE;
    }
}

void VadiSaver::PickColor(int button) {
    const bool wall = button == IDC_WALL_CHOOSE;
    // A reference into settings, so a confirmed choice is stored at once; a cancelled dialog
    // leaves the colour as it was.
    std::uint32_t& color = wall ? settings.wallColor : settings.corridorColor;
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = window;
    choose.rgbResult = color;
    choose.lpCustColors = customColors;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_SOLIDCOLOR;
    if (ChooseColorA(&choose)) {
        color = choose.rgbResult;
        // Repaints the swatch, and WM_DRAWITEM fills it with the new colour.
        InvalidateRect(GetDlgItem(window, wall ? IDC_WALL_SWATCH : IDC_TRAIL_SWATCH), nullptr, TRUE);
    }
}
