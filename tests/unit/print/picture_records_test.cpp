// Pictures carried in printed lines and print files: the records, the shared objects, and what the page walker makes
// of them, whole, cut between two writes, or damaged.

#include "print/picture_records.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "print/print_line_walker.h"
#include "runtime/error.h"
#include "runtime/run_state.h"

namespace tuvak {
namespace {

/// A 2 x 1 BMP: a blue pixel and a red one.
std::string twoPixelBmp() {
    // Writes the lowest byte first, as BMP headers need it.
    const auto word = [](std::uint32_t value, int bytes) {
        std::string text;
        for (int i = 0; i < bytes; ++i) text += static_cast<char>(value >> (8 * i) & 0xFF);
        return text;
    };
    // The length is given because the text holds zero bytes and would otherwise end at the first.
    // BMP stores blue first, so ff 00 00 is the blue pixel, and two bytes pad the row of six to
    // eight.
    const std::string pixels = std::string("\xff\0\0\0\0\xff\0\0", 8);
    return "BM" + word(54 + 8, 4) + word(0, 4) + word(54, 4) + word(40, 4) + word(2, 4) + word(1, 4) + word(1, 2) +
           word(24, 2) + word(0, 4) + word(8, 4) + std::string(16, '\0') + pixels;
}

// Keeps the area and the first pixel of each picture drawn and ignores all other drawing. The
// first pixel is enough to show that blue and red were not swapped.
class PictureRecorder final : public PageSurface {
public:
    PageGeometry geometry() const override { return {600, {6000, 6000}, {6000, 6000}}; }
    bool beginPage() override { return true; }
    bool endPage() override { return true; }
    void drawText(DotPoint, std::u16string_view, const TextStyle&) override {}
    void fillRect(DotRect, Rgb) override {}
    void drawLine(DotPoint, DotPoint, int, Rgb) override {}
    bool drawPicture(DotRect area, const PagePicture& picture) override {
        areas.push_back(area);
        firstPixels.push_back(picture.pixels->row(0)[0]);
        return true;
    }
    std::vector<DotRect> areas;
    std::vector<Rgb> firstPixels;
};

TEST(PictureRecords, RecordsReadBackAsTheyWereWritten) {
    const std::string bytes(5000, 'a');  // deflates well
    const PictureObject packed = packPicture(bytes, false);
    EXPECT_LT(packed.stored.size(), bytes.size());
    EXPECT_EQ(unpackPicture(packed), bytes);
    const PictureObject kept = packPicture(bytes, true);
    EXPECT_EQ(kept.stored, bytes);

    const std::string object = pictureObjectRecord(packed);
    // The tail shows that the reader finds the record's end by itself and reports the size without
    // what follows.
    const ReadObject read = readPictureObject(object + "tail");
    ASSERT_EQ(read.state, RecordRead::Whole);
    EXPECT_EQ(read.size, object.size());
    EXPECT_EQ(read.object.stored, packed.stored);
    // A record cut short is told apart from a damaged one, since the rest of it may still come
    // with the next write.
    EXPECT_EQ(readPictureObject(object.substr(0, object.size() - 1)).state, RecordRead::Incomplete);
    std::string unclosed = object;
    unclosed[unclosed.size() - 2] = 'x';
    EXPECT_EQ(readPictureObject(unclosed).state, RecordRead::Damaged);

    // The offset is too large for 32 bits, and the negative number shows that the sign takes one
    // of the six places: -480 is written as -00480.
    const PictureReference reference{'S', {5, 640, -480, 12, 0, 7}, 123456, 98765432101};
    const std::string text = pictureReferenceRecord(reference);
    ASSERT_EQ(text.size(), kPictureReferenceSize);
    EXPECT_EQ(text.substr(0, 24), "\x02{S000005:000640:-00480:");
    const auto back = readPictureReference(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->placement, reference.placement);
    EXPECT_EQ(back->checkValue, reference.checkValue);
    EXPECT_EQ(back->objectOffset, reference.objectOffset);
}

TEST(PictureRecords, APrintFileKeepsEachObjectOnceAndSharesOnlyEqualBytes) {
    PrintFilePictures file;
    const PictureObject first{"ab", 2};
    const PictureObject sameSum{"ba", 2};  // the same check value, other bytes
    // The last argument is the offset at which the returned text will stand in the file. A new
    // object comes back with its reference behind it.
    const std::string placed = file.place(first, {}, 100);
    EXPECT_EQ(placed.size(), pictureObjectRecord(first).size() + kPictureReferenceSize);
    const std::string again = file.place(first, {}, 500);
    ASSERT_EQ(again.size(), kPictureReferenceSize);
    // The second placing is only a reference, and it points to the object at 100 and not to its
    // own place at 500.
    EXPECT_EQ(readPictureReference(again)->objectOffset, 100);
    const std::string other = file.place(sameSum, {}, 600);
    // An equal check value is not enough to share an object: the bytes differ, so this one is
    // stored anew at 600.
    EXPECT_EQ(readPictureReference(other.substr(other.size() - kPictureReferenceSize))->objectOffset, 600);
}

TEST(PictureRecords, TheWalkerDrawsAPictureEvenWhenItsRecordsComeInPieces) {
    const std::string records = pictureRecords(twoPixelBmp(), false, {2, 2, 1, 4, 0, 0});
    PictureRecorder surface;
    PrintLineWalker walker(surface);
    // The cut falls inside the records, so the walker has to keep the first part until the second
    // write completes it.
    const std::size_t cut = records.size() / 2;
    EXPECT_TRUE(walker.write("ab" + records.substr(0, cut)));
    EXPECT_TRUE(walker.write(records.substr(cut)));
    walker.endPage();
    ASSERT_EQ(surface.areas.size(), 1U);
    // Four cells of 60 dots after the two letters; the height keeps the picture's proportions.
    EXPECT_EQ(surface.areas[0].left, 120);
    // The picture is twice as wide as high, so 4 * 60 = 240 dots of width give 120 of height.
    EXPECT_EQ(surface.areas[0].width, 240);
    EXPECT_EQ(surface.areas[0].height, 120);
    EXPECT_EQ(surface.firstPixels[0], makeRgb(0, 0, 0xFF));
}

TEST(PictureRecords, AReferenceWhoseCheckValueDisagreesDrawsNothing) {
    std::string records = pictureRecords(twoPixelBmp(), false, {2, 2, 1, 0, 0, 0});
    // The reference is the last record, so its check value is reached by counting from the end.
    const std::size_t checkDigit = records.size() - kPictureReferenceSize + 55;
    // The digit is replaced by another digit, so the record still reads well and only its value is
    // wrong; a 9 goes down because 9 + 1 would be no digit.
    records[checkDigit] = records[checkDigit] == '9' ? '8' : static_cast<char>(records[checkDigit] + 1);
    runState() = {};
    PictureRecorder surface;
    PrintLineWalker walker(surface);
    EXPECT_FALSE(walker.write(records));
    EXPECT_TRUE(surface.areas.empty());
    EXPECT_EQ(runState().lastError, static_cast<int>(Error::BadPrintObject));
    // The run state is shared by the whole program, so the expected error is cleared for the tests
    // that follow.
    runState() = {};
}

TEST(PictureRecords, APlacementOfManyLinesKeepsThePicturesProportionsWithoutOverflow) {
    // a picture 100 pixels wide and 1 high asked to fill a million lines of 50 dots: its width cannot be told in an int
    PictureReference reference;
    reference.placement = {1, 100, 1, 0, 999999, 0};
    const DotSize size = placedPictureSize(reference, PixelSize{1, 100}, DotSize{50, 30}, DotSize{1, 1});
    // 999,999 lines of 50 dots. A width 100 times that, 4,999,995,000, is past the range of int
    // and is held at its largest value.
    EXPECT_EQ(size.height, 49'999'950);
    EXPECT_EQ(size.width, std::numeric_limits<int>::max());
    reference.placement = {1, 100, 1, 0, 2, 0};
    // Two lines are 100 dots high, and 100 times that still fits.
    EXPECT_EQ(placedPictureSize(reference, PixelSize{1, 100}, DotSize{50, 30}, DotSize{1, 1}).width, 10'000);
}

}  // namespace
}  // namespace tuvak
