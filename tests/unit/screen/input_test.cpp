/*
 * Drives keyboard, mouse, windows, menus and dialogs with scripted users and checks the key codes,
 * the screen text and the state that result. A test hands a script to user(), which sets up a new
 * ScriptedInput and screen; getKey then takes events from it, serves clicks, drags and system keys
 * on the way, and throws Abort when the script has ended. Settings, run state, menus and key
 * assignments are shared by the process, so TearDown puts them back after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <semaphore>
#include <thread>

#include "runtime/code_page.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/button_bar.h"
#include "screen/cell_output.h"
#include "screen/child_window.h"
#include "screen/clipboard.h"
#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/input_history.h"
#include "screen/line_editor.h"
#include "screen/main_window.h"
#include "screen/screen_fonts.h"
#include "screen/sub_windows.h"
#include "screen/text_window.h"
#include "screen/window_menu.h"
#include "screen/window_record.h"
#include "support/scratch_directory.h"
#include "support/scripted_input.h"

namespace tuvak {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { user(""); }

    void TearDown() override {
        input_.reset();
        settings() = savedSettings_;
        runState() = {};
        buttonBars().clear();
        forgetButtonHover();
        removeWindowMenu();
        updateMenuEnabling(MenuEnabling::Reset);
        setInputHistoryBytes({});
        setProgramKeys({});
        clearKeyAssignments();
    }

    /// Starts anew, with an empty screen and a user who does this.
    void user(std::string script) {
        // Entries in the input history outlive this call, so a test that starts a second user for
        // a clean comparison must clear them itself.
        input_.reset();
        input_.emplace(std::move(script));
        chooseTextModeFont(settings());
        initScreen(settings(), 0x0F, 0x07);
        refreshToolbar();
    }

    /// All that `getKey` gives until the script has ended.
    static std::vector<KeyCode> allKeys() {
        std::vector<KeyCode> keys;
        // Abort is the way out of this loop, whether the script has run out or a close request
        // ends the run.
        try {
            while (true) keys.push_back(getKey());
        } catch (const Abort&) {
            return keys;
        }
    }

    static Rect cells(int row, int column, int height, int width) {
        // Rows and columns count from 1 but pixels from 0: cells(3, 10, 5, 20) starts two cell
        // heights down and nine cell widths in.
        const CellMetrics cell = screenState().cell;
        return {(row - 1) * cell.height, (column - 1) * cell.width, height * cell.height, width * cell.width};
    }

    static void openFramed(Rect area) {
        EXPECT_TRUE(showTextWindow({.area = area, .attribute = 0x1F, .frameAttribute = 0x1F}));
    }

    test::ScratchDirectory directory;

private:
    Settings savedSettings_ = settings();
    std::optional<test::ScriptedInput> input_;
};

TEST_F(InputTest, KeysHaveTheCodesThatProgramsKnow) {
    const int lowerR = static_cast<unsigned char>(fromUtf8("ř").front());
    // A carriage return with its line feed is one Enter, and so is a lone line feed. {{ stands for
    // a brace, an unknown name such as {x} is typed as written, and ж, which the page lacks, gives
    // no key. A click gives two codes, 512 and 13.
    const std::pair<std::string, std::vector<KeyCode>> cases[] = {
        {"aZř\r\n\n\t\x1b\x02", {'a', 'Z', lowerR, 13, 13, 9, 27, 2}},
        {"{F2}{Shift+F1}{Ctrl+F2}{Alt+F10}{F11}{Alt+F12}", {316, 340, 351, 369, 389, 396}},
        {"{Alt+A}{alt+z}{Alt+1}{Alt+0}{Alt+.}{Ctrl+]}{Ctrl+1}", {286, 300, 376, 385, 308, 29}},
        {"{Down 2}{Ctrl+Left}{Shift+Tab}{Ctrl+Enter}{Ctrl+Backspace}", {336, 336, 371, 271, 10, 127}},
        {"{Num/}{Shift+Num4}{Ctrl+Num*}", {'/', 331, 406}},
        {"{{F1}{x}ж{", {'{', 'F', '1', '}', '{', 'x', '}', '{'}},
        {"{Click 3,3}{RightClick}{WheelUp}", {512, 13, 1024, 27, 328}},
        {"{Menu Vložit}{Menu Esc}", {22, 27}},
    };
    for (const auto& [script, expected] : cases) {
        user(script);
        settings().run.breakAllowed = false;
        EXPECT_THAT(allKeys(), ElementsAreArray(expected)) << script;
    }
}

TEST_F(InputTest, AltWithTheKeypadComposesACharacter) {
    const auto compose = [](std::string_view digits) {
        for (const char digit : digits) {
            inputQueue().onKey({.key = host::Key::Keypad, .character = digit, .modifiers = {.alt = true}});
        }
        inputQueue().onKey({.key = host::Key::Alt, .pressed = false});
    };
    // A composed character skips the key assignments, so 65 arrives as A and not as x. 1237 is too
    // large for a character and comes out as its last digit, 7.
    assignKey('A', {'x'});
    for (const auto* digits : {"65", "224", "1237"}) compose(digits);
    EXPECT_THAT(allKeys(), ElementsAre('A', 224, 7));
}

TEST_F(InputTest, NamesAndCodesGoTogether) {
    for (const auto& [name, code] :
         {std::pair{"esc", 27}, {"CR", 13}, {"F10", 324}, {"SFB", 392}, {"AAX", 301}, {"BYE", 992}}) {
        EXPECT_EQ(keyCodeOfName(name), code);
        EXPECT_EQ(keyCodeOfName(keyNameOf(code)), code);
    }
    EXPECT_EQ(keyCodeOfName("XYZ"), std::nullopt);
}

TEST_F(InputTest, PendingKeysAndAssignmentsComeBeforeTheKeyboard) {
    user("{F2}{Num1}1");
    assignKey(key::function(2), {'o', 'k', key::kEnter});
    assignKey('1', {'+'});
    // Pending keys come out first. After them F2 expands to its three keys, the keypad 1 stays 1
    // and the ordinary 1 becomes +. The wide code is delivered without kWideOffset.
    const KeyCode pending[] = {'a', 989, key::kWideOffset + 0x436};
    setPendingKeys(pending);
    EXPECT_THAT(allKeys(), ElementsAre('a', 989, 0x436, 'o', 'k', 13, '1', '+'));
}

TEST_F(InputTest, TheQueueDropsKeysBeyondItsSizeAndABreakEmptiesIt) {
    for (int i = 0; i < 200; ++i) keyQueuePut('a');
    EXPECT_EQ(allKeys().size(), 127U);

    user("");
    int breaks = 0;
    inputClient().breakHandler = [&](KeyCode) { ++breaks; };
    keyQueuePut('a');
    // A plain key in the queue asks for no attention. A break does, and serving it runs the
    // handler and leaves the waiting a dropped.
    EXPECT_FALSE(attentionNeeded());
    keyQueuePut(key::kBreak);
    ASSERT_TRUE(attentionNeeded());
    serveAttention();
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(keyQueuePeek(), 0);

    settings().run.breakAllowed = false;
    keyQueuePut(key::kBreak);
    serveAttention();
    EXPECT_EQ(breaks, 1);
    EXPECT_THAT(allKeys(), ElementsAre(3));
}

TEST_F(InputTest, SystemKeysAreServedUnlessTheProgramClaimsThem) {
    user("{F1}{Alt+F1}{F10}a");
    std::vector<HelpTopic> topics;
    inputClient().showHelp = [&](HelpTopic topic) { return topics.push_back(topic), true; };
    // F1 is claimed, so it arrives as 315. Alt+F1 is not claimed and calls for the manual instead,
    // and F10 gives the program no key either.
    setProgramKeys({key::function(1)});
    EXPECT_THAT(allKeys(), ElementsAre(315, 'a'));
    EXPECT_THAT(topics, ElementsAre(HelpTopic::Manual));
}

TEST_F(InputTest, UncoveringAndThePositionDisplayLeaveTheScreenAsItWas) {
    user("{F9}{F9}x{Ctrl+A}{Move 4,4}b{Esc}a");
    openFramed(cells(1, 1, 5, 20));
    openFramed(cells(3, 5, 5, 20));
    const std::string before = screenText();
    const int current = currentTextWindowIndex();
    EXPECT_EQ(getKey(), 'a');
    EXPECT_EQ(screenText(), before);
    EXPECT_EQ(currentTextWindowIndex(), current);
}

TEST_F(InputTest, PausesTakeNoKeyAndTimedWaitsRunOut) {
    // pollForKey leaves the key in place, so getKey returns the same a. The pause of 1500 ms
    // outlasts a timeout of 1, which gives 0, but ends well within one of 60.
    user("a{Idle 1500}b");
    EXPECT_EQ(waitForEventFor(5ms), 0);
    EXPECT_EQ(pollForKey(), 'a');
    EXPECT_EQ(getKey(), 'a');
    inputState().keyTimeout = 1;
    EXPECT_EQ(getKey(), 0);
    inputState().keyTimeout = 60;
    EXPECT_EQ(getKey(), 'b');
}

TEST_F(InputTest, TimeLimitsEndAStatement) {
    setRunTimeLimit(-1);
    EXPECT_THROW(sleepAttentively(60s), Abort);
    EXPECT_EQ(runState().status, RunStatus::Aborted);

    // Serving a soft limit throws nothing: it requests closing, and getKey then gives Escape. The
    // loop waits because the limit is noticed at a moment of its own, not inside the call that
    // sets it.
    setRunTimeLimit(-1, TimeLimitKind::Soft);
    while (!attentionNeeded()) std::this_thread::yield();
    serveAttention();
    EXPECT_TRUE(closeRequested());
    EXPECT_FALSE(closeRequestedByUser());
    EXPECT_EQ(getKey(), key::kEscape);
}

TEST_F(InputTest, TheCloseButtonDoesWhatTheProgramAllows) {
    // The first close is ignored, the second reaches the program as Escape, and the third ends the
    // run: b is read, a shutdown is requested and c stays unread.
    user("{Close}a{Close}b{Close}c");
    updateMenuEnabling(MenuEnabling::ForbidClosing);
    EXPECT_EQ(getKey(), 'a');
    updateMenuEnabling(MenuEnabling::CloseByProgram);
    EXPECT_EQ(getKey(), key::kEscape);
    EXPECT_TRUE(closeRequested() && closeRequestedByUser());
    setCloseRequested(false);
    updateMenuEnabling(MenuEnabling::Reset);
    EXPECT_THAT(allKeys(), ElementsAre('b'));
    EXPECT_TRUE(shutdownRequested());
}

TEST_F(InputTest, ARecordedKeyFileReplaysToTheSameScreen) {
    const auto converse = [] {
        for (int i = 0; i < 3; ++i) readInputLine(80);
        return screenText();
    };
    user("příliš x{Backspace}{Home}{Del}P\nab{Esc}{Up}!\n");
    ASSERT_TRUE(startKeyRecording("k.txt", KeyRecording::Replace));
    const std::string typed = converse();
    stopKeyRecording();
    EXPECT_THAT(typed, HasSubstr("\nPříliš\n\nPříliš !\n"));
    EXPECT_THAT(directory.read("k.txt"), HasSubstr("\r\nab\r\n\1ESC\r\n\1NA \r\n!"));

    user("");
    // The third line recalls the first one with {Up}, so the replay must begin with an empty
    // history to recall the same text.
    setInputHistoryBytes({});
    ASSERT_TRUE(openKeyInputFile("k.txt"));
    EXPECT_EQ(converse(), typed);
}

TEST_F(InputTest, AKeyFileWrittenByHandIsPlayedUpToItsEndMark) {
    user("z");
    // Byte 1 begins a directive or a key name, and the line end after a directive is no Enter. The
    // text after TXT is shown, not typed. Playing stops at byte 1A, so x is not read and the next
    // key, z, comes from the keyboard.
    directory.write("k.txt", "\1PAU1\r\na\r\nb\1TXThello \1CEK1\r\n\1F2 \x1Ax");
    ASSERT_TRUE(openKeyInputFile("k.txt"));
    EXPECT_THAT(allKeys(), ElementsAre('a', 13, 'b', 316, 'z'));
    EXPECT_THAT(screenText(), HasSubstr("hello"));
}

TEST_F(InputTest, TheLineEditorEdits) {
    // {Ins} switches to overwriting, so X replaces a and {Del} then takes b. {Ctrl+U} turns the
    // next letter into a control code, g into 7. ж is deleted as one character. The last case has
    // no Enter: reading ends by itself at 119 characters, one below the size given.
    const std::pair<std::string, std::string> cases[] = {
        {"{Backspace}ac{Left}b{End}d\n", "abcd"},
        {"abc{Home}{Ins}X{Del}\n", "Xc"},
        {"one two{Ctrl+Left}{Ctrl+Left}1{Ctrl+Right}2\n", "1one 2two"},
        {"aжb{Left}{Backspace}жж{Backspace}\n", "aжb"},
        {"old{Ctrl+A}{Ctrl+X}<{Ctrl+V}{Ctrl+V}\n", "<oldold"},
        {"typed{Esc}", "\x1b"},
        {"a{Ctrl+U}g{F5}{Ctrl+K}\n", "a\a"},
        {std::string(100, 'x') + "{Home}y\n", "y" + std::string(100, 'x')},
        {std::string(200, 'x'), std::string(119, 'x')},
    };
    for (const auto& [script, expected] : cases) {
        user(script);
        EXPECT_EQ(toUtf8(readInputLine(120)), expected) << script;
    }
}

TEST_F(InputTest, AFieldScrollsRefusesCharactersAndEndsOnOtherKeys) {
    user("{End}3x456789{Tab}7{Esc}\n");
    EditField field{.position = currentTextWindow().home(), .visibleWidth = 4, .maxLength = 6};
    std::string shown;
    // Called before a character goes in, so the last picture is taken with 12345 in the field: its
    // last three digits and a free column for the cursor. 7, 8 and 9 meet a full field and do not
    // get here.
    field.accepts = [&](std::string_view text, std::size_t) {
        shown = screenText();
        return text.find('x') == std::string_view::npos;
    };
    std::string text = "12";
    EXPECT_EQ(editTextField(text, field), 6);
    EXPECT_EQ(inputState().lastKey, key::kTab);
    EXPECT_THAT(shown, HasSubstr("\n345\n"));
    EXPECT_THAT(screenText(), HasSubstr("\n1234\n"));

    // firstKey acts as if it had been typed on entry. Escape gives -1 and leaves the text as it
    // was despite the Backspace and the 7, while a 9 as first key replaces the whole text.
    field.firstKey = key::kBackspace;
    EXPECT_EQ(editTextField(text, field), -1);
    EXPECT_EQ(text, "123456");
    field.firstKey = '9';
    editTextField(text, field);
    EXPECT_EQ(text, "9");
}

TEST_F(InputTest, TheHistoryKeepsWhatFitsAndNoSecrets) {
    // Four lines of 1000 characters fit, so the fifth pushes out the first. The line of 4095 is
    // refused and leaves the others in place.
    for (char c = 'a'; c < 'a' + 5; ++c) inputHistoryAdd(std::string(1000, c));
    inputHistoryAdd(std::string(4095, 'z'));
    ASSERT_EQ(inputHistory().size(), 4U);
    EXPECT_EQ(inputHistory().front()[0], 'b');

    user("secret\n");
    screenState().maskCharacter = u'*';
    readInputLine(80);
    screenState().maskCharacter = 0;
    EXPECT_EQ(inputHistory().back()[0], 'e');

    for (const char* text : {"a", "b", "a"}) historyFilePush(HistoryList::Directories, text, 7);
    const auto entries = historyFileRead(HistoryList::Directories);
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].text + entries[1].text, "ab");
    EXPECT_THAT(historyFileRead(HistoryList::Files), IsEmpty());
}

TEST_F(InputTest, TheClipboardHoldsNumberedPieces) {
    clipboardPutText("a");
    for (const char* piece : {"b", "c"}) clipboardPutText(piece, ClipboardPut::AppendPiece);
    // The byte between pieces counts up, 1 and then 2. Asking for a piece past the last one gives
    // an empty text.
    EXPECT_EQ(clipboardGetText(), "a\1b\2c");
    EXPECT_EQ(clipboardGetText(0) + clipboardGetText(2) + clipboardGetText(3), "ac");
}

TEST_F(InputTest, DialogsGiveTheirAnswerAndTheScreenBack) {
    user("Ax{End}2\n");
    const std::string before = screenText();
    EXPECT_TRUE(askYesNo("Title", "Sure?"));
    EXPECT_FALSE(askYesNo("Title", "Sure?"));
    EXPECT_EQ(promptLine("Name", "file", 20), "file2");
    EXPECT_EQ(screenText(), before);
    EXPECT_EQ(showMessageBox("text", "title", BoxIcon::Question, BoxButtons::YesNoCancel, 2), BoxAnswer::No);
}

TEST_F(InputTest, MouseKeyModesReportButtonsAndDoubleClicks) {
    user("{Press 5,5}{Move 6,5}{Release}{RightClick}");
    inputState().mouseKeyMode = MouseKeyMode::Buttons;
    EXPECT_THAT(allKeys(), ElementsAre(423, 425, 424, 426, 427));
    EXPECT_EQ(mouseToCell(MouseOrigin::Screen).cell, (CellPoint{6, 5}));

    user("{DoubleClick 2,2}{Click}a");
    inputState().mouseKeyMode = MouseKeyMode::Buttons;
    settings().input.doubleClickTicks = 1;
    EXPECT_THAT(allKeys(), ElementsAre(499, 423, 424, 'a'));
}

TEST_F(InputTest, DraggingMovesAWindowUpToTheScreensEdgeAndKeepsTheOrder) {
    // The window is held two columns right of its left edge, so column 1 for the mouse would put
    // that edge at column -1; it stops at 1. The three rows down move it from row 3 to row 6.
    user("{Press 3,12}{Move 6,1}{Release}a");
    openFramed(cells(3, 10, 5, 20));
    const int lower = currentTextWindowIndex();
    openFramed(cells(12, 40, 5, 20));
    const std::vector<int> order = textWindows().displayOrder;
    EXPECT_EQ(getKey(), 'a');
    EXPECT_EQ(textWindow(lower).outer, cells(6, 1, 5, 20));
    EXPECT_EQ(textWindows().displayOrder, order);
    EXPECT_EQ(currentTextWindowIndex(), order.back());
}

TEST_F(InputTest, DraggingASeparatorResizesThePartsOnBothSides) {
    // Half of 40 columns is 20, so the separator lies where column 21 begins. After the drag it
    // stands at the mouse, and each part keeps its edge 30 units away from it.
    user("{Press 5,21}{Move 5,31}{Release}a");
    EXPECT_TRUE(openTextWindow(cells(1, 1, 10, 40), 0x07, 0));
    const Edges halves[] = {{0, 0, 100, 50}, {0, 50, 100, 100}};
    splitTextWindow(halves);
    EXPECT_EQ(getKey(), 'a');
    const TextWindow& window = currentTextWindow();
    const int line = mouseState().position.column;
    ASSERT_EQ(window.split.separators.size(), 1U);
    EXPECT_EQ(window.split.separators[0].from.column, line);
    EXPECT_EQ(window.split.parts[1].edges.right, line - 30);
    EXPECT_EQ(window.split.parts[2].edges.left, line + 30);
}

TEST_F(InputTest, AButtonRunsItsActionOnceForAClickOrItsKey) {
    // The second button is pressed but released elsewhere, so its action runs just once, by F5.
    // When the bar is inactive, the same click reaches the program as 512 and 13.
    user("{Click 2,3}{Press 2,13}{Release 9,9}{F5}a{Click 2,3}");
    std::string actions;
    inputClient().runButtonAction = [&](std::string_view action, bool) { actions += action; };
    buttonBars().push_back({.items = {{.area = cells(2, 1, 1, 10), .action = "1"},
                                      {.area = cells(2, 11, 1, 10), .action = "2", .hotKey = key::function(5)}},
                            .area = cells(2, 1, 1, 20)});
    EXPECT_EQ(getKey(), 'a');
    buttonBars()[0].active = false;
    EXPECT_THAT(allKeys(), ElementsAre(512, 13));
    EXPECT_EQ(actions, "12");
}

bool defineMenu(std::vector<std::string> lines) {
    return parseWindowMenuDefinition([&, next = std::size_t{0}]() mutable {
        return next < lines.size() ? std::optional(lines[next++]) : std::nullopt;
    });
}

TEST_F(InputTest, AWindowMenuRunsStatementsSetsItsVariableOrPressesKeys) {
    user("{Menu Run}{Menu Off}{Menu Quit}{F5}{Menu Save}");
    std::vector<std::string> done;
    inputClient().runMenuStatement = [&](std::string_view text) { done.push_back("run " + std::string(text)); };
    inputClient().setMenuVariable = [&](std::string_view text) { done.push_back("set " + std::string(text)); };
    // Two blanks of indent make one level. The AC bytes enclose the statement, so the comma in the
    // call does not split the fields, and $ ends the definition before the line that is indented
    // too deep.
    ASSERT_TRUE(defineMenu({"&File", "  Run~a hint,\xAC.CALL f(1,2)\xAC", "  _", "  More", "    Off,off", ".; note",
                            "  &Quit,quit,F5", "Save,,F2", "$", "    never read"}));
    enableWindowMenuItem("OFF", MenuItemState::Greyed);
    EXPECT_EQ(waitWindowMenu(), 0);
    EXPECT_EQ(waitWindowMenu(), 0);
    EXPECT_THAT(done, ElementsAre("run .CALL f(1,2)", "set quit", "set quit"));
    EXPECT_EQ(getKey(), key::function(2));

    for (const std::string bad : {"    Deep", "  Key,a,XYZ"}) {
        user("\n");
        runState() = {};
        EXPECT_FALSE(defineMenu({"File", bad}));
        EXPECT_EQ(runState().lastError, 191);
    }
}

TEST_F(InputTest, ASavedScreenAndAChildWindowGiveTheOldScreenBack) {
    openFramed(cells(3, 10, 5, 20));
    drawTextAtCursor("kept");
    const std::string before = screenText();
    const int current = currentTextWindowIndex();
    // The second save does not replace the first, so a single restore brings back the screen from
    // before both.
    for (int i = 0; i < 2; ++i) {
        saveWholeScreen();
        initScreen(settings(), 0x1F, 0x1F);
        drawTextAtCursor("other");
    }
    restoreSavedScreen();
    EXPECT_EQ(screenText(), before);

    for (const auto kind : {ChildWindowKind::Plain, ChildWindowKind::Panel}) {
        ASSERT_TRUE(createChildWindow({.area = {10, 10, 160, 320}, .attribute = 0x0F, .kind = kind}, "Child"));
        drawTextAtCursor("inside");
        EXPECT_EQ(currentWindowRecord().number, 1);
        EXPECT_THAT(screenText(), HasSubstr("inside"));
        closeWindow();
        EXPECT_FALSE(windowRecord(1).inUse);
        EXPECT_EQ(screenText(), before);
        EXPECT_EQ(currentTextWindowIndex(), current);
    }
}

TEST_F(InputTest, AThreadBesideTheProgramHasTheKeysAndADesktopWindowOfItsOwn) {
    // The semaphores fix the order: record is read here after the thread has set it and released
    // opened, and the thread keeps its claim and its window until looked is released.
    claimInput();
    std::binary_semaphore opened{0};
    std::binary_semaphore looked{0};
    std::binary_semaphore second{0};
    int record = 0;
    bool closed = false;
    std::thread beside([&] {
        runState().threadNumber = kFirstEditorThreadNumber;
        // Held until the thread ends, which gives the keys back to the program, as the check after
        // the join shows.
        const InputClaim claim;
        keepOwnWindowRecord();
        // With a text window table of its own, the desktop window is the thread's first text window.
        EXPECT_TRUE(createChildWindow({.area = {0, 0, 160, 320}, .kind = ChildWindowKind::Editor}, "Beside"));
        record = currentWindowRecord().number;
        opened.release();
        looked.acquire();
        {
            // A newer claim takes the keys; when it ends they come back here, not to the program.
            std::binary_semaphore back{0};
            std::thread newer([&] {
                const InputClaim inner;
                second.release();
                back.acquire();
            });
            second.acquire();
            EXPECT_FALSE(threadHasInput());
            back.release();
            newer.join();
        }
        EXPECT_TRUE(threadHasInput());
        closeDesktopWindow(record);
        closed = !windowRecord(record).inUse;
    });
    opened.acquire();
    EXPECT_FALSE(threadHasInput());
    EXPECT_EQ(currentWindowRecord().number, 0);
    EXPECT_TRUE(windowRecord(record).inUse);
    looked.release();
    beside.join();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(threadHasInput());
}

}  // namespace
}  // namespace tuvak
