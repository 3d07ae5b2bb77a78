/*
 * Builds menus of drives, directories and files from what the disk lists, shows them and turns the
 * chosen entry back into a drive number, path or name. Next to the menu's texts each picker holds
 * a second list in the same order, so a choice counted from 1 finds its value at choice minus one;
 * entries must not be added to one list without the other. A request starts with common settings,
 * after which a stored placement may replace its place, rows and columns. The walk through drives
 * and directories stacks the directory menu in numbered windows that stay open until a level is
 * left or the walk ends.
 */
#include "menus/pickers/pickers.h"

#include <algorithm>
#include <array>

#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/files/volumes.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

constexpr int kDriveCount = 26;
constexpr int kCellsPerDrive = 4;
// The short drive menu grows by four cells a drive up to this width: 3 drives take 13 cells, 10
// take 41, and 12 would take 49 but are held to 41.
constexpr int kWidestDriveRow = 41;
constexpr int kFileCountMessage = 266;
// This position and the one of the kilobytes count in the message as loaded, before
// `formatFileCountLine` drops its first character.
constexpr std::size_t kCountAt = 2;
constexpr int kCountWidth = 7;
constexpr std::size_t kKilobytesAt = 17;
constexpr int kKilobytesWidth = 11;
constexpr std::size_t kLabelWidth = 11;
constexpr std::size_t kFileSystemWidth = 8;
constexpr std::size_t kShownStartPath = 49;
/// From this many kilobytes on, a drive's sizes are told in gigabytes.
constexpr std::uint64_t kGigabyteDrive = 1'024'000;

constexpr std::string_view kLeaveHelp = "ESC nic";

// The order of the tests decides when several flags are set: a drive both removable and remote is
// "FD". A drive with none of the three is "HD".
std::string driveKind(int flags) {
    if (flags & kDriveRemovable) return "FD";
    if (flags & kDriveOptical) return "CD";
    if (flags & kDriveRemote) return "ND";
    return "HD";
}

// When the free space cannot be read, the line still appears, with zeros for both sizes. The total
// alone picks the unit, so the free space is told in the same one: a total of 2,048,000 kilobytes
// becomes 2000 after the division and reads as 2 GB. Label and file system are cut and then
// padded, which keeps the columns behind them in line.
std::string detailedDriveLine(int drive, const DriveInfo& info) {
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    if (const auto space = diskFreeSpace(drive)) {
        total = space->totalBlocks / 2;
        free = space->freeBlocks / 2;
    }
    std::string unit = " MB";
    if (total >= kGigabyteDrive) {
        total /= 1024;
        free /= 1024;
        unit = " GB";
    }
    return driveName(drive) + padToCells(info.label.substr(0, kLabelWidth), kLabelWidth) + "   " +
           driveKind(info.flags) + "  " + driveSizeText(total) + '/' + driveSizeText(free) + unit + ' ' +
           padToCells(info.fileSystem.substr(0, kFileSystemWidth), kFileSystemWidth);
}

/// Names are shown as they are: a tilde in one is no start of a hint.
MenuRequest pickerRequest(PickerPlace at) {
    return {.style = systemMenuStyle(),
            .colours = {.endKey = key::kEscape},
            .place = at.menuPlace(),
            .delimiter = kNoMenuDelimiter};
}

/// What a columns code holds: the number of columns in its thousands, the width in cells below them.
constexpr int kColumnsPerThousand = 1000;

/// With a picker asked for at row 0, the menu opens where `.setdir` stored, as many rows high as it says (unless 0), in
/// the columns that `columnsCode` gives from the stored code. False when nothing is stored.
template <typename ColumnsRule>
bool placeAsStored(MenuRequest& request, PickerPlace at, const ScreenSettings& screen, ColumnsRule columnsCode) {
    // The four values are row, column, rows and columns code, in that order.
    const std::array<int, 4>& stored = screen.pickerPlacement;
    // Row 0 alone asks for the stored placement; a negative row is centred too, but keeps the
    // request as it is. Four zeros count as nothing stored.
    if (at.row != 0 || std::ranges::all_of(stored, [](int value) { return value == 0; })) return false;
    const auto [row, column, rows, columns] = stored;
    request.place = PickerPlace{row, column}.menuPlace();
    if (rows > 0) request.rows = rows;
    const int code = columnsCode(columns);
    // A code of 2040 gives 2 columns of 40 cells, and one of 13 gives 0 columns and a width of 13.
    request.columns = code / kColumnsPerThousand;
    request.width = code % kColumnsPerThousand;
    return true;
}

/// Three quarters of the screen's rows at most.
int pickerRows(int entries) {
    // The window's height divided by the cell's gives the rows. On 25 rows a list of 40 entries
    // gets 18, and an empty list still gets 1.
    const int screenRows = currentWindowRecord().screenSize.height / screenState().cell.height;
    return std::max(std::min(entries, screenRows * 3 / 4), 1);
}

/// "C:\DIR" from the current directory and a start that may be empty, relative or without its drive.
std::string startDirectory(std::string_view start) {
    if (start.empty()) return getCurrentDirectory();
    // Trailing separators are cut so that paths compare equal, but three characters are left
    // alone: "C:\" must keep its backslash to mean the root.
    std::string path = resolveFilePath(start);
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// Reads the whole listing of the directory, so a tree menu costs one more listing for each line it
// shows. Links and names that begin with "." do not count as subdirectories here either.
[[nodiscard]] bool hasSubdirectory(std::string_view directory) { return !listSubdirectories(directory).empty(); }

// `texts.entries` and `paths` run in step: the path of a menu line stands at the same index.
struct DirectoryItems {
    MenuTexts texts;
    std::vector<std::string> paths;  ///< of each entry, whole
    std::uint64_t files = 0;
    std::uint64_t kilobytes = 0;
};

/// Depth first, each level in order; every line shows the path below the start.
void addSubtree(DirectoryItems& items, const std::string& start, const std::string& below) {
    // The empty `below` of the first call is kept away from `inDirectory`, which would put a
    // backslash in front of the name.
    const std::string directory = below.empty() ? start : inDirectory(start, below);
    const std::vector<std::string> names = listSubdirectories(directory);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string relative = below.empty() ? names[i] : inDirectory(below, names[i]);
        const bool last = i + 1 == names.size();
        items.texts.entries.push_back(fromUtf8(last ? "└─ " : "├─ ") + relative);
        // With the start "C:\P", below "SRC" and the name "LIB", the line shows "SRC\LIB" and the
        // path is "C:\P\SRC\LIB".
        items.paths.push_back(inDirectory(start, relative));
        // The parent's line is already in the list, so its subdirectories follow it directly. The
        // recursion ends where a directory lists no subdirectories; links are not among them, so a
        // link to a directory further up cannot make it run in circles.
        addSubtree(items, start, relative);
    }
}

DirectoryItems directoryItems(const std::string& start, DirectoryMode mode) {
    DirectoryItems items;
    for (const DirEntry& entry : findFiles(inDirectory(start, "*.*"))) {
        // The count and the kilobytes cover the files of the start itself, in the subtree mode as
        // well.
        if (entry.isDirectory()) continue;
        ++items.files;
        items.kilobytes += summaryKilobytes(entry.size);
    }
    if (mode == DirectoryMode::Subtree) {
        addSubtree(items, start, "");
        return items;
    }
    const std::vector<std::string> names = listSubdirectories(start);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // "+" takes the place of the last piece of the line, so names with and without
        // subdirectories begin in the same column. The test for the first entry comes before that
        // for the last, so a single subdirectory gets the upper corner.
        const bool deeper = mode == DirectoryMode::Tree && hasSubdirectory(inDirectory(start, names[i]));
        const std::string_view branch = i == 0 ? "┌─" : i + 1 == names.size() ? "└─" : "├─";
        items.texts.entries.push_back(fromUtf8(branch) + (deeper ? "+" : fromUtf8("─")) + names[i]);
        items.paths.push_back(inDirectory(start, names[i]));
    }
    // A tree with nothing below the start offers the start itself, which is how the bottom of a
    // walk can be chosen.
    if (mode == DirectoryMode::Tree && names.empty()) {
        items.texts.entries.push_back(fromUtf8("───."));
        items.paths.push_back(start);
    }
    return items;
}

/// Menus of a cascade know their windows by these numbers, far from those that programs give.
constexpr int kCascadeWindowId = 90'000;

// Closing works on the selected window, so the one to close is selected first and the former one
// afterwards, provided it is still in use. A number without a window is passed over, so callers
// need not know whether a level is open.
void closeMenuWindow(int windowId) {
    const int index = findTextWindow(windowId);
    if (index == kNoWindow) return;
    const int current = currentTextWindowIndex();
    selectTextWindow(index);
    closeWindow();
    if (current != index && textWindow(current).state != WindowState::Free) selectTextWindow(current);
}

/// The cell of a window's outer corner, counted from 1.
std::optional<PickerPlace> windowPlace(int windowId) {
    const int index = findTextWindow(windowId);
    if (index == kNoWindow) return std::nullopt;
    const CellMetrics cell = screenState().cell;
    const Rect outer = textWindow(index).outer;
    // The reverse of `menuPlace`: with cells 16 high, an outer top of 32 is row 3.
    return PickerPlace{.row = outer.top / cell.height + 1, .column = outer.left / cell.width + 1};
}

// A long path keeps its last 49 characters, since its end tells directories apart better than its
// beginning.
std::string directoryTitle(const std::string& start) {
    const std::string shown = start.size() > kShownStartPath ? start.substr(start.size() - kShownStartPath) : start;
    return fromUtf8(" Adresář ") + shown;
}

}  // namespace

MenuPlace PickerPlace::menuPlace() const {
    // Row 3 with cells 16 high starts at 32. A value of 0 or less is raised to 1 for the corner,
    // which keeps the corner from going negative, and is centred by its alignment instead.
    const CellMetrics cell = screenState().cell;
    return {.corner = {(std::max(row, 1) - 1) * cell.height, (std::max(column, 1) - 1) * cell.width},
            .vertical = row > 0 ? MenuPlace::Align::Corner : MenuPlace::Align::Centre,
            .horizontal = column > 0 ? MenuPlace::Align::Corner : MenuPlace::Align::Centre};
}

KeptDirectory::~KeptDirectory() {
    // Nothing is changed when the directory is still the same. A destructor has no result to
    // return, so that of the change goes to the run state.
    if (getCurrentDirectory() != directory_) leaveToRunState(changeDirectory(directory_));
}

// A centred value counts as 1 first, so the place below {0, 0} is {2, 2}. The row is thus at least
// 2, and a menu opened there does not take the stored placement.
PickerPlace PickerPlace::below() const { return {.row = std::max(row, 1) + 1, .column = std::max(column, 1) + 1}; }

std::string inDirectory(std::string_view directory, std::string_view name) {
    // A directory that already ends in a backslash, such as "C:\", gets no second one. A forward
    // slash is not taken for a separator here.
    std::string path(directory);
    if (!path.ends_with('\\')) path += '\\';
    return path.append(name);
}

// Counts characters, not bytes, and leaves a text that is already long enough uncut.
std::string padToCells(std::string text, std::size_t cells) {
    const std::size_t count = characterCount(text);
    if (count < cells) text.append(cells - count, ' ');
    return text;
}

std::string formatFileCountLine(std::uint64_t count, std::uint64_t kilobytes) {
    // Both numbers are written over the message in place, so the loaded text must reach past the
    // end of the kilobytes before the first character goes.
    std::string text = msgTextPadded(kFileCountMessage);
    formatIntRight(static_cast<std::int64_t>(count), text, kCountAt, kCountWidth);
    formatIntRight(static_cast<std::int64_t>(kilobytes), text, kKilobytesAt, kKilobytesWidth);
    return text.substr(1);
}

int compareDirNames(std::string_view a, std::string_view b) { return compareCollated(a, b); }

std::vector<std::string> listSubdirectories(std::string_view directory) {
    std::vector<std::string> names;
    for (const DirEntry& entry : findFiles(inDirectory(directory, "*.*"))) {
        // Leaving out names that begin with "." also drops "." and "..", which would lead
        // `addSubtree` back to where it came from.
        if (entry.isDirectory() && !entry.link && !entry.name.starts_with('.')) names.push_back(entry.name);
    }
    // The sort is stable, so names that compare as equal stay in the order of the listing.
    std::ranges::stable_sort(names,
                             [](const std::string& a, const std::string& b) { return compareDirNames(a, b) < 0; });
    return names;
}

// Blanks fill the whole part to three cells, so 42,000 starts with " 42"; a whole part of four
// digits just makes the text longer.
std::string driveSizeText(std::uint64_t value) {
    constexpr std::size_t kWholeCells = 3;
    std::string whole = std::to_string(value / 1000);
    if (whole.size() < kWholeCells) whole.insert(0, kWholeCells - whole.size(), ' ');
    return whole + '.' + intToDec(static_cast<std::int64_t>(value % 1000 * 1000 / 1024), -3);
}

std::string driveName(int drive) { return std::string(1, static_cast<char>('A' + drive - 1)) + ':'; }

std::vector<std::string> driveMenuLines(DriveMenuForm form, std::vector<int>& drives) {
    std::vector<std::string> lines;
    for (int drive = 1; drive <= kDriveCount; ++drive) {
        const DriveInfo info = driveInfo(driveName(drive), WriteTest::Skip);
        if (info.state != DriveState::Ready) continue;
        drives.push_back(drive);
        lines.push_back(form == DriveMenuForm::Detailed ? detailedDriveLine(drive, info) : driveName(drive));
    }
    return lines;
}

std::optional<int> chooseDrive(PickerPlace at, const ScreenSettings& screen, std::string_view title,
                               DriveMenuForm form) {
    MenuTexts texts;
    std::vector<int> drives;
    texts.entries = driveMenuLines(form, drives);
    texts.heading = title.empty() ? fromUtf8("Zvolte disk") : std::string(title);
    texts.bottomText = form == DriveMenuForm::Detailed ? "Num+ rozvoj, Enter disk, ESC nic" : std::string(kLeaveHelp);
    MenuRequest request = pickerRequest(at);
    request.rows = pickerRows(texts.count());
    // The short form lays the drives side by side: four cells for each and one more.
    const int sideBySide = std::min(kCellsPerDrive * static_cast<int>(drives.size()) + 1, kWidestDriveRow);
    placeAsStored(request, at, screen, [&](int stored) {
        // 1000 means one column with no width of its own. In the short form a stored code goes
        // first, and 0 gives the computed width: 5 drives make 21.
        return form == DriveMenuForm::Detailed ? kColumnsPerThousand : stored != 0 ? stored : sideBySide;
    });
    // Any key ends the menu, so that "+" reaches the loop below; the loop also sorts out keys of
    // no use.
    request.colours.endKey = end_key::kAny;
    request.style.anyKeyEnds = true;
    // `getCurrentDrive` counts from 0 and `drives` from 1. A current drive that is not in the menu
    // leaves the first line selected.
    const auto current = std::ranges::find(drives, getCurrentDrive() + 1);
    request.preselected = current == drives.end() ? 1 : static_cast<int>(current - drives.begin()) + 1;
    // Enter and "+" choose; a key that the menu has no use for shows it again.
    for (;;) {
        const MenuOutcome outcome = showMenu(request, texts);
        if (aborted() || outcome.key == key::kEscape || outcome.key == key::kNone || texts.entries.empty())
            return std::nullopt;
        if (outcome.choice > 0 && (outcome.key == key::kEnter || outcome.key == '+')) return drives[outcome.choice - 1];
        // The menu comes back on the line where the user was, or on the first when no line was
        // current.
        request.preselected = std::max(outcome.choice, 1);
    }
}

DirectoryChoice showDirectoryMenu(PickerPlace at, const ScreenSettings& screen, std::string_view start,
                                  DirectoryMode mode, std::string_view title, int windowId) {
    const std::string directory = startDirectory(start);
    DirectoryItems items = directoryItems(directory, mode);
    // The summary and subtree modes add no line for a start without subdirectories; here they get
    // one that stands for the start. A tree has already added its own.
    if (items.texts.entries.empty()) items.texts.entries.push_back(fromUtf8("───."));
    if (items.paths.empty()) items.paths.push_back(directory);
    if (!title.empty()) {
        items.texts.heading = title;
        items.texts.bottomText = kLeaveHelp;
    } else {
        items.texts.heading = directoryTitle(directory);
        items.texts.bottomText = mode == DirectoryMode::Tree ? "Num+ rozvoj, Enter vyber, ESC nic"
                                                             : formatFileCountLine(items.files, items.kilobytes);
    }
    MenuRequest request = pickerRequest(at);
    request.rows = pickerRows(items.texts.count());
    // Directories are laid out in one column whatever the stored code says, and just its width is
    // taken: 2040 becomes 1040.
    placeAsStored(request, at, screen, [](int stored) { return stored % kColumnsPerThousand + kColumnsPerThousand; });
    if (windowId != 0) {
        // The window outlives the call, so the caller has to close it by its number.
        request.style.ending = MenuStyle::Ending::Stay;
        request.windowId = windowId;
    }
    request.colours.endKey = end_key::kAny;
    request.style.anyKeyEnds = true;
    const std::string current = getCurrentDirectory();
    // The current directory is selected when it is among the lines, case aside; otherwise the
    // request's own preselection stands.
    const auto here =
        std::ranges::find_if(items.paths, [&](const std::string& path) { return equalsNoCase(path, current); });
    if (here != items.paths.end()) request.preselected = static_cast<int>(here - items.paths.begin()) + 1;

    const MenuOutcome outcome = showMenu(request, items.texts);
    // An abort is reported as Esc, without a path, so callers leave in the same way for both.
    DirectoryChoice choice{.key = aborted() ? key::kEscape : outcome.key};
    if (outcome.choice == 0 || aborted()) return choice;
    choice.path = items.paths[outcome.choice - 1];
    choice.itself = choice.path == directory;
    return choice;
}

std::optional<std::string> chooseDirectory(PickerPlace at, const ScreenSettings& screen, std::string_view start,
                                           DirectoryMode mode, std::string_view title) {
    const KeptDirectory kept;
    // Enter chooses; a key that the menu has no use for shows it again.
    for (;;) {
        // Each turn reads the disk again, so the menu shows the directories as they are at that
        // moment.
        DirectoryChoice choice = showDirectoryMenu(at, screen, start, mode, title, 0);
        if (aborted() || choice.key == key::kEscape || choice.key == key::kNone) return std::nullopt;
        if (choice.key == key::kEnter)
            return choice.path.empty() ? std::nullopt : std::optional(std::move(choice.path));
    }
}

std::optional<std::string> chooseDriveAndDirectory(PickerPlace at, const ScreenSettings& screen, std::string_view start,
                                                   std::string_view title) {
    const KeptDirectory kept;
    const bool fromDrives = start.empty();
    // The window of each level stays open behind the next one, and all close at the end.
    const auto windowOf = [](std::size_t level) { return kCascadeWindowId + static_cast<int>(level); };
    std::size_t opened = 0;
    // `opened` holds the deepest level reached, not the present depth; levels closed in between
    // are passed over by `closeMenuWindow`. As it is declared after `kept`, this runs before the
    // directory is restored.
    const OnExit closeAll([&] {
        for (std::size_t level = 0; level < opened; ++level) closeMenuWindow(windowOf(level));
    });
    for (;;) {
        std::string path;
        if (fromDrives) {
            const auto drive = chooseDrive(at, screen, fromUtf8("Zvolte disk:"), DriveMenuForm::Detailed);
            if (!drive) return std::nullopt;
            path = driveName(*drive) + '\\';
        } else {
            path = startDirectory(start);
        }
        // Each level down opens one cell lower and further right; Esc goes back up to the level above.
        std::vector<std::string> levels{path};
        // `levels` and `places` are stacks of equal height, pushed and popped together.
        std::vector<PickerPlace> places{at};
        while (!levels.empty()) {
            const std::size_t level = levels.size() - 1;
            // On the way back up, or after a key of no use, this level's window is still open. It
            // goes first, so that two windows do not share one number.
            closeMenuWindow(windowOf(level));
            opened = std::max(opened, level + 1);
            const DirectoryChoice choice =
                showDirectoryMenu(places.back(), screen, levels.back(), DirectoryMode::Tree, title, windowOf(level));
            if (aborted()) return std::nullopt;
            if (choice.key == '+' && !choice.itself && !choice.path.empty()) {
                levels.push_back(choice.path);
                // The real corner of the window is used, because a centred menu has no cell in
                // `places`: from a window at row 5, column 10 the next opens at 6, 11.
                places.push_back(windowPlace(windowOf(level)).value_or(places.back()).below());
            } else if (choice.key == key::kEnter || (choice.key == key::kNone && levels.size() == 1)) {
                // A menu that ended without a key counts as a choice on the first level, but as
                // Esc on the deeper ones.
                if (choice.path.empty()) return std::nullopt;
                return choice.path.ends_with('\\') ? choice.path : choice.path + '\\';
            } else if (choice.key == key::kEscape || choice.key == key::kNone) {
                closeMenuWindow(windowOf(level));
                levels.pop_back();
                places.pop_back();
            }
        }
        // Esc on the first level returns to the menu of drives if the walk began there; with a
        // given start it leaves.
        if (!fromDrives) return std::nullopt;
    }
}

std::vector<DirEntry> matchingFiles(std::string_view pattern) {
    std::vector<DirEntry> files = findFiles(pattern);
    std::erase_if(files, [](const DirEntry& entry) { return entry.isDirectory(); });
    return files;
}

std::optional<FileChoice> chooseFile(PickerPlace at, const ScreenSettings& screen, std::string_view pattern,
                                     std::string_view title, FileMarking marking) {
    const std::vector<DirEntry> files = matchingFiles(pattern);
    if (files.empty()) return std::nullopt;
    const bool marks = marking == FileMarking::On;
    MenuTexts texts;
    std::uint64_t kilobytes = 0;
    for (const DirEntry& entry : files) {
        // The blank in front holds the mark.
        texts.entries.push_back(marks ? ' ' + entry.name : entry.name);
        // Sizes are rounded file by file: two files of 600 bytes add 2, and two of 400 add 0.
        kilobytes += summaryKilobytes(entry.size);
    }
    if (!title.empty()) {
        texts.heading = title;
        texts.bottomText = kLeaveHelp;
    } else {
        texts.heading = " Vyberte soubor ";
        texts.bottomText = formatFileCountLine(files.size(), kilobytes);
    }
    MenuRequest request = pickerRequest(at);
    request.columns = 0;
    // The stored code is taken whole here, columns and width alike.
    placeAsStored(request, at, screen, [](int stored) { return stored; });
    request.style.marking = marks;
    const MenuOutcome outcome = showMenu(request, texts);
    if (outcome.choice == 0 || aborted()) return std::nullopt;
    // The name comes from the listing, so the blank or mark in front of the menu's text does not
    // get into it.
    FileChoice choice{.name = files[outcome.choice - 1].name, .several = files.size() > 1};
    if (marks) {
        // The names come from the listing, not from the texts, which the menu may have shown cut short.
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (texts.entries[i].starts_with(kMenuMark)) choice.marked.push_back(files[i].name);
        }
    }
    return choice;
}

}  // namespace tuvak::inline menus
