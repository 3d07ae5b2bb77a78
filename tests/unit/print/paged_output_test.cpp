/*
 * Prints a few lines through PagedOutput and compares the exact bytes that reach the printer. The
 * fixture sets up a plain layout of one line a page, each test changes the fields it is about, and
 * print() sends the lines through the real printer channel to a Paper device that collects them in
 * a string.
 */
#include "print/paged_output.h"

#include <gmock/gmock.h>

#include "print/print_job.h"
#include "runtime/coded_text.h"
#include "runtime/settings.h"
#include "support/screen_probe.h"

namespace tuvak {
namespace {

using ::testing::ContainsRegex;
using ::testing::EndsWith;
using ::testing::StartsWith;

class Paper final : public PrintDevice {
public:
    explicit Paper(std::string& printed) : printed_(printed) {}
    bool write(std::string_view text) override {
        printed_ += text;
        return true;
    }

private:
    std::string& printed_;
};

class Pages : public test::ScreenTest {
protected:
    Pages() {
        layout.furniture = Furniture::None;
        layout.length = 1;
    }

    /// What the printer gets for these lines.
    std::string print(std::initializer_list<std::string_view> lines) {
        std::string printed;
        // The factory and the channel's sink are global, so both are replaced only for the length
        // of this call. The command is finished while they are still in force.
        const ScopedValue device(printDeviceFactory(),
                                 PrintDeviceFactory([&](OutputOptions&) { return std::make_unique<Paper>(printed); }));
        const ScopedValue sink(outputChannels().printer, decltype(OutputChannels::printer)(printChannelWrite));
        PagedOutput output(layout);
        for (const std::string_view line : lines) output.outputLine(line);
        output.outputPageBreak();
        finishCommand(settings().run);
        return printed;
    }

    PageLayout layout{channel::kPrinter};
};

TEST_F(Pages, TheBindingMovesTheMarginAndOneSideCanBeChosen) {
    layout.leftMargin = 2;
    layout.bindingOffset = 1;
    // The binding adds to the margin on odd pages and takes from it on even ones: 2 + 1 = 3
    // spaces, then 2 - 1 = 1.
    EXPECT_EQ(print({"1", "2", "3"}), "\r   1\r\f 2\r\f   3\r\n\r\f");
    layout.choice = PageChoice::Even;
    EXPECT_EQ(print({"1", "2", "3"}), "\r 2\r\n\r\f");
}

TEST_F(Pages, APauseThatRunsOutLetsThePrintingGoOn) {
    layout.pause = std::chrono::milliseconds(30);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(print({"1", "2", "3"}), "\r1\r\f2\r\f3\r\n\r\f");
    // Three pages have two pauses between them, so at least 60 ms must pass without any key.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2 * *layout.pause);
}

TEST_F(Pages, FontsAndBoxRulesDressTheFurniture) {
    layout.length = 0;
    layout.width = 40;
    layout.furniture = Furniture::StampAndTitle;
    layout.title = {"T"};
    layout.headings = {"ab"};
    layout.fonts = PageFonts{.stamp = 0x0207, .title = 0x0307};
    layout.boxRules = true;
    const std::string printed = print({"x"});
    // A font is written after \x01 with its low byte first: 0x0207 becomes \x07\x02.
    EXPECT_THAT(printed, StartsWith("\r\x01\x07\x02"));
    // The page is too narrow for the label to stand at its edge.
    EXPECT_THAT(printed.substr(0, printed.find('\n')), ContainsRegex("\x14VI588 .{17}\x14 \x14List 0001\x13"));
    EXPECT_THAT(printed, EndsWith("\x01\x07\x03T\r\n\r\n\xB7\xB7\r\nab\r\n\xB7\xB7\r\nx\r\n\r\f"));
}

TEST_F(Pages, AFillerWithoutLinesGivesWayToEmptyOnes) {
    layout.length = 3;
    layout.pageFiller = [] {};
    layout.pageFoot = [] { writeLineToChannel(unsilenced(channel::kPrinter), "foot"); };
    // The filler writes nothing, so two empty lines bring the page to its length of 3 before the
    // foot.
    EXPECT_EQ(print({"x"}), "\rx\r\n\r\n\r\nfoot\r\n\r\f");
}

}  // namespace
}  // namespace tuvak
