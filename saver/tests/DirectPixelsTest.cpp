// Direct access to a DIB section's pixels: the rows as GDI lays them out, in
// either order, and the back buffer's pixels under the draw lock with no
// context to draw through meanwhile.
#include "WinTestSupport.h"
#include "drawing/DirectPixels.h"
#include "program/ScreenSaver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace testing_support;

class IdleSaver : public ScreenSaver {
public:
    IdleSaver() : ScreenSaver(101) {}
    void Run() override {}
    BOOL DialogProc(UINT, WPARAM, LPARAM) override { return FALSE; }
};

// The pixels' top row is the picture's top row whichever way the section
// stores its rows, and a call drawn through a context before the scope has
// landed in them when it starts.
TEST(DirectPixelsTest, RowsRunFromThePicturesTopInEitherOrder) {
    const struct {
        const char* name;
        int height;  // biHeight: negative from the top, positive from the bottom
        int bitsPerPixel;
    } cases[] = {{"32 bits from the top", -5, 32}, {"32 bits from the bottom", 5, 32}, {"24 bits from the bottom", 5, 24},
                 {"24 bits from the top, rows padded", -5, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kWidth = 7;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = c.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(c.bitsPerPixel);
        info.bmiHeader.biCompression = BI_RGB;
        const DibSection section(info);
        ASSERT_TRUE(section);
        EXPECT_EQ(kWidth, section.format().width);
        EXPECT_EQ(5, section.format().height);
        EXPECT_EQ(c.bitsPerPixel, section.format().bitsPerPixel);

        const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
        const SelectionGuard select(dc.get(), section.get());
        PatBlt(dc.get(), 0, 0, kWidth, 5, BLACKNESS);
        SetPixelV(dc.get(), 0, 0, RGB(255, 255, 255));  // the picture's top left corner
        {
            const DirectPixels pixels(section);
            const PixelRows& rows = pixels.rows();
            ASSERT_TRUE(rows);
            EXPECT_EQ(kWidth, rows.width);
            EXPECT_EQ(5, rows.height);
            EXPECT_EQ((kWidth * c.bitsPerPixel / 8 + 3) & ~3, rows.rowBytes < 0 ? -rows.rowBytes : rows.rowBytes);
            EXPECT_EQ(0xFF, rows.top[0]) << "the white corner";
            EXPECT_EQ(0, rows.top[rows.rowBytes]) << "the row below it";
            // The bottom right corner, written here, is the picture's.
            std::memset(rows.top + 4 * rows.rowBytes + (kWidth - 1) * c.bitsPerPixel / 8, 0xFF,
                        static_cast<std::size_t>(c.bitsPerPixel / 8));
        }
        EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc.get(), kWidth - 1, 4));
    }
}

TEST(DirectPixelsTest, SectionTheSystemRefusesHasNoRows) {
    const DibSection refused(TopDown32BitFormat(0, 0));
    EXPECT_FALSE(refused);
    EXPECT_FALSE(DirectPixels(refused).rows());
}

TEST(DirectPixelsTest, BackBufferPixelsComeUnderTheDrawLockWithNoContextMeanwhile) {
    const TestWindow host(0, 0, 40, 30, WS_POPUP);
    IdleSaver saver;
    saver.window = host.get();
    saver.PublishBackBuffer(std::make_unique<DibBackBuffer>(DibSection(TopDown32BitFormat(40, 30))));
    {
        const DirectPixels pixels(saver);
        ASSERT_TRUE(pixels.rows());
        EXPECT_EQ(40, pixels.rows().width);
        EXPECT_FALSE(LockIsFree(saver.drawLock));
        EXPECT_EQ(nullptr, saver.backBuffer->GetDC()) << "nothing to draw through while the pixels are out";
        EXPECT_EQ(0, pixels.rows().top[0]) << "published black";
        pixels.rows().top[0] = 0xFF;  // blue
    }
    EXPECT_TRUE(LockIsFree(saver.drawLock));
    {
        const BufferDraw buffer(saver);
        ASSERT_NE(nullptr, buffer.dc());
        EXPECT_EQ(RGB(0, 0, 255), GetPixel(buffer.dc(), 0, 0));
    }

    // The plain buffer's pixels are not to be had; the lock is held all the same.
    saver.backBuffer = std::make_unique<BackBuffer>(40, 30);
    const DirectPixels none(saver);
    EXPECT_FALSE(none.rows());
    EXPECT_FALSE(LockIsFree(saver.drawLock));
}

}  // namespace
