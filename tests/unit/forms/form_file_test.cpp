/*
 * Saves a form of two tables, checks the framing bytes and the page list, and loads it again. The
 * second test alters the saved bytes to tell apart two outcomes: Missing, which raises no error,
 * and Damaged, which raises BadOffsetTable.
 */
#include <gtest/gtest.h>

#include "forms/form_file.h"
#include "runtime/bytes.h"
#include "support/caught_errors.h"
#include "support/scratch_directory.h"

namespace tuvak {
namespace {

// The second table names no pages; it comes back with a single default page.
const std::vector<FormChunk> kTwoTables{{.options = {0, 0, 0, 1},
                                         .lines = {"zbozi", ".pr(kod;)", "/", ""},
                                         .pages = {{0, 0}, {4, 2}},
                                         .leadingItems = 1,
                                         .items = 7,
                                         .fields = 3},
                                        {.options = {2}, .lines = {"ceny", ""}}};

TEST(FormFile, KeepsTheTablesOfAFormBehindItsFraming) {
    test::ScratchDirectory directory;
    ASSERT_TRUE(saveFormFile("form.frm", kTwoTables));
    const std::string bytes = directory.read("form.frm");
    // The file opens with offsets of four bytes each: the first points to the first table, at 126,
    // and the third to the end of the second table, where a closing block of 2856 bytes begins.
    // The number of tables stands at 124.
    EXPECT_EQ(loadLittle<std::uint32_t>(bytes.data()), 126u);
    EXPECT_EQ(loadLittle<std::uint16_t>(bytes.data() + 124), 2);
    EXPECT_EQ(bytes.size() - loadLittle<std::uint32_t>(bytes.data() + 8), 2856u);

    std::vector<FormChunk> loaded;
    ASSERT_EQ(loadFormFile("form.frm", loaded), FormFileState::Loaded);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].lines, kTwoTables[0].lines);
    EXPECT_EQ(loaded[0].options[3], 1);
    // The page list follows the options: the entries before the first field, the pages, and the closing pair.
    const std::uint32_t chunk = loadLittle<std::uint32_t>(bytes.data());
    // Word 0 is leadingItems. Each page follows as a pair whose second number is stored one
    // higher, so {4, 2} becomes 4, 3 in words 3 and 4. The closing pair is the 7 items and the 3
    // fields plus one, and a zero ends the list.
    for (const auto& [word, value] : {std::pair{0, 1}, {1, 0}, {2, 1}, {3, 4}, {4, 3}, {5, 7}, {6, 4}, {7, 0}})
        EXPECT_EQ(loadLittle<std::uint16_t>(bytes.data() + chunk + 2048 + 2 * word), value) << word;
    EXPECT_EQ(loaded[0].pages, kTwoTables[0].pages);
    EXPECT_EQ(loaded[0].items, 7u);
    EXPECT_EQ(loaded[0].fields, 3u);
    EXPECT_EQ(loaded[1].pages, std::vector<FormPage>{FormPage{}});
    EXPECT_EQ(loaded[1].options[0], 2);
    EXPECT_EQ(loaded[1].lines, kTwoTables[1].lines);
}

TEST(FormFile, AFileOfAnotherBuildIsCompiledAnewAndOneWithoutFramingIsLeftAlone) {
    test::ScratchDirectory directory;
    test::CaughtErrors errors;
    ASSERT_TRUE(saveFormFile("form.frm", kTwoTables));
    const std::string good = directory.read("form.frm");
    std::vector<FormChunk> loaded;

    std::string otherBuild = good;
    otherBuild[otherBuild.size() - 2856] ^= 1;  // the signature of the header block
    directory.write("other.frm", otherBuild);
    EXPECT_EQ(loadFormFile("other.frm", loaded), FormFileState::Missing);
    directory.write("empty.frm", "");
    EXPECT_EQ(loadFormFile("empty.frm", loaded), FormFileState::Missing);
    EXPECT_EQ(loadFormFile("absent.frm", loaded), FormFileState::Missing);
    EXPECT_EQ(errors.take(), Error::None);

    const auto damaged = [&](std::size_t at, std::uint8_t byte) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(byte);
        return bytes;
    };
    // The single bytes spoil the number of tables (31 and 0), the first and second offsets, and
    // the start of the second page in word 3. The last two files are one byte short and far too
    // short.
    for (const std::string& bytes :
         {damaged(124, 31), damaged(124, 0), damaged(0, 127), damaged(4, 0xFF), damaged(126 + 2048 + 6, 0),
          good.substr(0, good.size() - 1), std::string("nothing of a form")}) {
        directory.write("bad.frm", bytes);
        EXPECT_EQ(loadFormFile("bad.frm", loaded), FormFileState::Damaged);
        EXPECT_EQ(errors.take(), Error::BadOffsetTable);
        // Refusing a file must leave its bytes as they were.
        EXPECT_EQ(directory.read("bad.frm"), bytes);
    }
}

}  // namespace
}  // namespace tuvak
