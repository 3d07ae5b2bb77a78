/*
 * Draws on a small bitmap page and checks the pixels that come out, then checks how page pictures
 * are named. Pages owns the surface and gives it a handler that copies each finished page, so a
 * test draws between beginPage and endPage and afterwards looks at the copies. The last surface
 * test draws through a PrintLineWalker instead, which begins the page by itself.
 */
#include "print/bitmap_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/page_pictures.h"
#include "print/print_line_walker.h"

namespace tuvak {
namespace {

constexpr Rgb kRed = 0xFF0000;

/// A small page, kept as each one ends.
struct Pages {
    // Declared before the surface, whose handler appends to it and counts on page numbers that run
    // from 1 without a gap.
    std::vector<Picture> taken;
    BitmapSurface surface{{100, {200, 300}, {200, 300}}, [this](const Picture& page, int number) {
                              EXPECT_EQ(number, static_cast<int>(taken.size()) + 1);
                              taken.push_back(page);
                              return true;
                          }};
};

// Counts the pixels that are not white; the bottom and right bounds are not part of the area.
int inkIn(const Picture& page, PixelRect area) {
    int count = 0;
    for (int row = area.top; row < area.bottom(); ++row)
        for (int column = area.left; column < area.right(); ++column) count += page.at({row, column}) != kWhiteRgb;
    return count;
}

TEST(BitmapSurface, DrawsRectanglesLinesAndStretchedPictures) {
    Pages pages;
    ASSERT_TRUE(pages.surface.beginPage());
    pages.surface.fillRect({10, 20, 5, 6}, kRed);
    pages.surface.drawLine({50, 0}, {50, 99}, 3, 0);  // across, three dots thick about its row
    pages.surface.drawLine({100, 100}, {150, 150}, 1, 0);
    // A green picture whose top left pixel is blue, so a swap of rows or columns in the scaling
    // would show.
    Picture source({2, 2}, 0x00FF00);
    source.set({0, 0}, 0x0000FF);
    ASSERT_TRUE(pages.surface.drawPicture({160, 200, 20, 40}, {&source}));
    ASSERT_TRUE(pages.surface.endPage());

    ASSERT_EQ(pages.taken.size(), 1u);
    const Picture& page = pages.taken[0];
    EXPECT_EQ(page.size(), (PixelSize{200, 300}));
    EXPECT_EQ(inkIn(page, {10, 20, 5, 6}), 30);
    EXPECT_EQ(page.at({9, 20}), kWhiteRgb);
    EXPECT_EQ(page.at({10, 26}), kWhiteRgb);
    // Three rows, 49 to 51, times 100 columns: both end points of the line are drawn.
    EXPECT_EQ(inkIn(page, {49, 0, 3, 100}), 300);
    EXPECT_EQ(page.at({48, 10}), kWhiteRgb);
    for (int step = 0; step <= 50; step += 10) EXPECT_EQ(page.at({100 + step, 100 + step}), 0u) << step;
    EXPECT_EQ(page.at({160, 200}), 0x0000FFu);  // each source pixel covers a quarter of the area
    // Scaled to 20 rows by 40 columns, the blue pixel covers rows 160 to 169 and columns 200 to
    // 219, and this is its last corner.
    EXPECT_EQ(page.at({169, 219}), 0x0000FFu);
    EXPECT_EQ(page.at({170, 220}), 0x00FF00u);
    EXPECT_EQ(page.at({179, 239}), 0x00FF00u);
}

TEST(BitmapSurface, EachPageStartsBlankAndTextStaysInItsCells) {
    Pages pages;
    const TextStyle style{.colour = 0, .cellWidth = 20, .fixedPitch = true, .lineHeight = 40};
    ASSERT_TRUE(pages.surface.beginPage());
    pages.surface.drawText({30, 0}, u"MW", style);
    ASSERT_TRUE(pages.surface.endPage());
    ASSERT_TRUE(pages.surface.beginPage());
    ASSERT_TRUE(pages.surface.endPage());

    ASSERT_EQ(pages.taken.size(), 2u);
    const Picture& first = pages.taken[0];
    EXPECT_GT(inkIn(first, {0, 0, 40, 20}), 20);
    EXPECT_GT(inkIn(first, {0, 20, 40, 20}), 20);
    // The two cells end at column 40; the check leaves two columns of tolerance and wants the rest
    // of the page white.
    EXPECT_EQ(inkIn(first, {0, 42, 200, 258}), 0);
    EXPECT_EQ(inkIn(pages.taken[1], pages.taken[1].bounds()), 0);
}

TEST(BitmapSurface, FramesOfTheWalkerJoin) {
    // A box of line-drawing characters: its corner and edges meet with no white between them.
    Pages pages;
    PrintLineWalker walker(pages.surface);
    // The low byte is added as a char, so the token that holds a zero byte keeps its full length
    // of four.
    const auto token = [](char low) { return std::string("\x02\xFD") + low + '\x25'; };
    ASSERT_TRUE(walker.write(token('\x0C') + token('\x00') + token('\x10')));
    ASSERT_TRUE(walker.endPage());
    ASSERT_EQ(pages.taken.size(), 1u);
    const Picture& page = pages.taken[0];
    const int cell = walker.cellWidth();
    const int line = walker.lineHeight();
    const int middleRow = line / 2;
    int across = 0;
    // Looks at four rows about the middle of the line, from the middle of the first cell to the
    // middle of the third. That is two cells of columns, and a single one without ink would be a
    // gap in the frame.
    for (int column = cell / 2; column < cell * 5 / 2; ++column)
        across += inkIn(page, {middleRow - 2, column, 4, 1}) > 0;
    EXPECT_EQ(across, cell * 2);
}

TEST(PagePictures, NamesFollowThePageNumber) {
    EXPECT_EQ(pictureBaseName("p.out"), "p");
    EXPECT_EQ(pictureBaseName("C:\\DATA\\LIST.PRN"), "C:\\DATA\\LIST");
    EXPECT_EQ(pictureBaseName("report"), "report");
    // Only a dot behind the last backslash begins an extension, so the one in the directory name
    // stays.
    EXPECT_EQ(pictureBaseName("a.b\\cdef"), "a.b\\cdef");
    // The first page has the plain name; later ones add their number, filled up to four digits.
    EXPECT_EQ(pagePictureName("p", 1, ".jpg"), "p.jpg");
    EXPECT_EQ(pagePictureName("p", 2, ".jpg"), "p0002.jpg");
    EXPECT_EQ(pagePictureName("p", 12, ".bmp"), "p0012.bmp");
}

}  // namespace
}  // namespace tuvak
