#include <gtest/gtest.h>

#include "forms/form_file.h"
#include "runtime/bytes.h"
#include "support/caught_errors.h"
#include "support/scratch_directory.h"

namespace tuvak {
namespace {

const std::vector<FormChunk> kTwoTables{{.options = {0, 0, 0, 1}, .lines = {"zbozi", ".pr(kod;)", "/", ""}},
                                        {.options = {2}, .lines = {"ceny", ""}}};

TEST(FormFile, KeepsTheTablesOfAFormBehindItsFraming) {
    test::ScratchDirectory directory;
    ASSERT_TRUE(saveFormFile("form.frm", kTwoTables));
    const std::string bytes = directory.read("form.frm");
    EXPECT_EQ(loadLittle<std::uint32_t>(bytes.data()), 126u);
    EXPECT_EQ(loadLittle<std::uint16_t>(bytes.data() + 124), 2);
    EXPECT_EQ(bytes.size() - loadLittle<std::uint32_t>(bytes.data() + 8), 2856u);

    std::vector<FormChunk> loaded;
    ASSERT_EQ(loadFormFile("form.frm", loaded), FormFileState::Loaded);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].lines, kTwoTables[0].lines);
    EXPECT_EQ(loaded[0].options[3], 1);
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
    for (const std::string& bytes : {damaged(124, 31), damaged(124, 0), damaged(0, 127), damaged(4, 0xFF),
                                     good.substr(0, good.size() - 1), std::string("nothing of a form")}) {
        directory.write("bad.frm", bytes);
        EXPECT_EQ(loadFormFile("bad.frm", loaded), FormFileState::Damaged);
        EXPECT_EQ(errors.take(), Error::BadOffsetTable);
        EXPECT_EQ(directory.read("bad.frm"), bytes);
    }
}

}  // namespace
}  // namespace tuvak
