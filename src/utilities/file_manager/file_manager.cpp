/*
 * Shows a directory as a list with marks and carries out the user's keys on its entries: opening
 * by kind, copying, moving, packing, renaming, deleting and searching. Manager::run builds the
 * list anew for each showing and hands the key to act, which either changes the state that the
 * next list is built from or returns an outcome that ends the manager. Marks and the current entry
 * are kept by name, since the rows may shift between two lists. A move is a copy, a check of that
 * copy and a deletion, in this order. An error raised by an action is cleared afterwards, so the
 * list goes on.
 */
#include "utilities/file_manager/file_manager.h"

#include <algorithm>
#include <array>
#include <set>

#include "editor/edit_file_command.h"
#include "forms/grid/grid_viewer.h"
#include "graphics/picture_files.h"
#include "host/process.h"
#include "interp/context.h"
#include "menus/list_browser.h"
#include "menus/menu_window.h"
#include "menus/pickers/directory_listing.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "screen/attribute.h"
#include "screen/canvas.h"
#include "screen/dialogs.h"
#include "screen/drawing.h"
#include "screen/frames.h"
#include "screen/screen_state.h"
#include "screen/window_record.h"
#include "utilities/archive/archive_listing.h"
#include "utilities/archive/zip_reader.h"
#include "utilities/file_manager/index_viewer.h"
#include "utilities/file_tool/file_tool.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::size_t kNameCells = 12;
constexpr std::size_t kSizeCells = 14;
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kLongestExtension = 12;
constexpr std::size_t kLongestSearch = 50;

constexpr std::array kTableExtensions{"RDA"};
constexpr std::array kIndexExtensions{"X__"};
constexpr std::array kPictureExtensions{"BMP", "BMZ", "JPG", "PCX", "PNG"};
constexpr std::array kTextExtensions{"HLP", "XML", "XSD", "HTM", "CMD", "PRG", "TXT", "RSD", "RDF", "RDV",
                                     "DAT", "CSV", "CPP", "BAT", "BAK", "DOK", "D",   "H",   "C"};

// Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole path is the name.
// The view points into the path handed in.
std::string_view baseNameOf(std::string_view path) { return path.substr(path.find_last_of("\\:") + 1); }

std::string_view extensionOf(std::string_view name) {
    const std::size_t point = name.rfind('.');
    return point == std::string_view::npos ? std::string_view() : name.substr(point + 1);
}

template <std::size_t count>
[[nodiscard]] bool hasExtensionOf(std::string_view name, const std::array<const char*, count>& extensions) {
    return std::ranges::any_of(extensions, [&](const char* known) { return equalsNoCase(extensionOf(name), known); });
}

/// The directory above, or the same at the root of a drive.
std::string parentOf(const std::string& directory) {
    // "C:\A\B" is cut at 4 to "C:\A"; "C:\A" and "C:\" are both cut at 2 and give "C:\".
    // nothingMatched knows the root by getting the same directory back.
    const std::size_t cut = directory.find_last_of('\\');
    if (cut == std::string::npos || cut <= 2) return directory.substr(0, 2) + '\\';
    return directory.substr(0, cut);
}

/// An error that a manager's action raised has been shown; the user goes on with the list.
void goOnAfterError() {
    // Other states are left as they are, so a run that is ending for another cause still ends the
    // loops that call this.
    const RunStatus status = runState().status;
    if (status == RunStatus::Error || status == RunStatus::SystemError) runState().status = RunStatus::Running;
}

/// The digits of a size in groups of three, parted by blanks.
std::string groupedSize(std::uint64_t size) {
    std::string digits = std::to_string(size);
    // Goes from the right, so the places still to come do not shift: 1234567 becomes "1234 567"
    // and then "1 234 567".
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ' ');
    return digits;
}

struct ListedEntry {
    DirEntry entry;
    std::string path;
};

/// The list's first line holds the titles of the columns; the entries follow, one a line.
constexpr int kHeaderRows = 1;

// An entry and its row are apart by the header: entry i stands at texts.entries[i + kHeaderRows],
// while the rows that the browser gives back count from 1 without the header and so stand for
// entries[row - 1].
struct Listing {
    MenuTexts texts;
    std::vector<ListedEntry> entries;
};

/// The list browser's rows, their fields parted by kFieldSeparator: directories first, each in "[" and "]", then the
/// files with their type, size and time of the last change. Titles in small letters make columns of numbers.
Listing buildListing(const std::string& directory, const std::string& pattern, std::string_view title) {
    Listing listing;
    std::vector<DirEntry> directories;
    // The pattern does not apply to directories, so they stay within reach whatever files are
    // asked for. One that can no longer be found is left out.
    for (const std::string& name : listSubdirectories(directory)) {
        if (auto entry = dirFindOne(inDirectory(directory, name))) directories.push_back(std::move(*entry));
    }
    std::vector<DirEntry> files = matchingFiles(inDirectory(directory, pattern));
    std::erase_if(files, [](const DirEntry& entry) { return entry.name.starts_with('.'); });

    const std::string separator(1, kFieldSeparator);
    std::uint64_t kilobytes = 0;
    listing.texts.entries.push_back(fromUtf8("  Jméno") + separator + "  Typ" + separator + fromUtf8("délka") +
                                    separator + fromUtf8("změněno"));
    for (const auto* group : {&directories, &files}) {
        for (const DirEntry& entry : *group) {
            const std::string line = formatDirListingLine(entry, ListingForm::Long);
            // The listing line ends in 19 characters of date and time. Their parts are turned
            // round, year first, and the seconds dropped: "24.12.2020 18:30:00" becomes
            // "2020.12.24 18:30".
            const std::string when = line.substr(line.size() - 19);
            const std::string date =
                when.substr(6, 4) + '.' + when.substr(3, 2) + '.' + when.substr(0, 2) + when.substr(10, 6);
            std::string text;
            if (entry.isDirectory()) {
                text = '[' + entry.name + ']' + separator + separator + separator + date;
            } else {
                const std::string_view extension = extensionOf(entry.name);
                // The point goes with the extension: "A.TXT" leaves 5 - 3 - 1 = 1 character. A
                // name that ends in a point has an empty extension and keeps the point.
                const std::string_view stem =
                    std::string_view(entry.name)
                        .substr(0, entry.name.size() - extension.size() - (extension.empty() ? 0 : 1));
                text = std::string(stem) + separator + std::string(extension) + separator + groupedSize(entry.size) +
                       separator + date;
                kilobytes += summaryKilobytes(entry.size);
            }
            listing.texts.entries.push_back(std::move(text));
            listing.entries.push_back({.entry = entry, .path = inDirectory(directory, entry.name)});
        }
    }
    listing.texts.heading = title.empty() ? " Vyberte soubor " + inDirectory(directory, pattern) : std::string(title);
    listing.texts.bottomText = formatFileCountLine(listing.entries.size(), kilobytes);
    return listing;
}

/// The marked entries, however they were marked; the current one when none is.
std::vector<std::string> chosenPaths(const Listing& listing, const MenuOutcome& outcome) {
    std::vector<std::string> paths;
    for (const int row : outcome.marked) paths.push_back(listing.entries[row - 1].path);
    if (paths.empty() && outcome.choice > 0) paths.push_back(listing.entries[outcome.choice - 1].path);
    return paths;
}

// Declared ahead because openFile and openArchive call each other: a member taken out of an
// archive may be an archive itself.
void openArchive(const ScreenSettings& screen, PickerPlace at, const std::string& path);

/// A picture in a window titled with its size, fitted into the screen (at most tenfold); F2 switches to the full size
/// and back, Esc closes it.
void viewPicture(const std::string& path) {
    // Scales are in thousandths, so 1000 is the full size and 10'000 tenfold.
    constexpr int kWhole = 1000;
    constexpr int kLargest = 10'000;
    const std::optional<std::string> bytes = readWholeFile(path);
    const std::optional<PictureFile> file = bytes ? readPictureFile(*bytes) : std::nullopt;
    if (!file || file->pixels.empty()) {
        if (bytes) tellOfFileErrorByName(path, Error::WrongFileKind);
        return;
    }
    const Picture& picture = file->pixels;
    const PixelSize size = picture.size();
    const std::string title = std::to_string(size.width) + "x" + std::to_string(size.height);
    const CellMetrics cell = screenState().cell;
    const Size screen = currentWindowRecord().screenSize;
    const PixelSize room = toPixels(Size{screen.height - 3 * cell.height, screen.width - 2 * cell.width});
    // The tighter side decides: a room 400 high and 600 wide gives a picture 800 high and 600 wide
    // the smaller of 500 and 1000, so half its size. At least 1 is kept for very large pictures,
    // whose quotient would be 0.
    const int fit =
        std::max(std::min({kLargest, room.height * kWhole / size.height, room.width * kWhole / size.width}), 1);
    for (bool fitted = true;;) {
        const int scale = fitted ? fit : kWhole;
        // A thin picture must keep a pixel: 1 wide at the scale 300 gives 300 / 1000 = 0, raised
        // to 1. What exceeds the room is cut off, so the full size of a large picture shows its
        // upper left part.
        const PixelSize scaled{std::max(size.height * scale / kWhole, 1), std::max(size.width * scale / kWhole, 1)};
        const PixelSize shown{std::min(scaled.height, room.height), std::min(scaled.width, room.width)};
        // Each turn opens a window anew, since its size follows the scale; keys other than F2 and
        // Esc just draw the picture again.
        MenuWindow window(MenuStyle::Ending::Close);
        // The frame and title take the colours of the file lists; a look without colours is black on black.
        const MenuColours colours = MenuColours{}.completed();
        const TitledWindow look{.attribute = colours.normal,
                                .flags = systemMenuStyle().windowFlags,
                                .frameAttribute = colours.frame,
                                .title = title};
        if (!window.open(look, toTenths(shown), MenuPlace{})) return;
        Picture view(shown);
        view.pasteScaled(picture, PixelRect{0, 0, scaled.height, scaled.width}, view.bounds());
        drawPicture(view, toPixels(currentTextWindow().edges.rect().corner()));
        const KeyCode key = getKey();
        if (aborted() || key == key::kEscape) return;
        if (key == key::function(2)) fitted = !fitted;
    }
}

/// The program that a saved program file asks to run: itself, or the one named behind "!!!" on its first line.
std::string programToRun(const std::string& path) {
    constexpr std::string_view kOtherProgram = "!!!";
    constexpr std::size_t kFirstBytes = 100;
    // An unreadable file counts as empty, so its own path is the result. The other program's name
    // is sought in the first 100 bytes only.
    const std::string head = readWholeFile(path).value_or("").substr(0, kFirstBytes);
    if (!head.starts_with(kOtherProgram)) return path;
    // "!!!MAIN.PRG" with a line end behind it finds that end at 11 and takes 11 - 3 = 8
    // characters. Without a line end npos - 3 is still beyond the text, so the rest of the head is
    // taken.
    const std::string_view name = trim(std::string_view(head)
                                           .substr(kOtherProgram.size())
                                           .substr(0, head.find_first_of("\r\n") - kOtherProgram.size()));
    if (name.empty()) return path;
    // A bare name is looked for beside the program file, not in the current directory; a name with
    // a drive or directory is resolved by itself.
    return name.find_first_of("\\:") == std::string_view::npos
               ? inDirectory(path.substr(0, path.size() - baseNameOf(path).size()), name)
               : resolveFilePath(name);
}

/// Opens a file by its kind; a program saved in the editor to be run is named in the result.
std::optional<std::string> openFile(const ScreenSettings& screen, const std::string& path, EditorMode mode) {
    // The first test that fits the name decides, and what no test takes is left to the host to
    // open. Of the texts only .prg and .cmd can end the manager with a program to run, and only
    // when the editor's result is not negative.
    if (hasExtensionOf(path, kTextExtensions)) {
        const int result = editFileCommand(path, mode);
        if (result < 0 || !(endsWithNoCase(path, ".prg") || endsWithNoCase(path, ".cmd"))) return std::nullopt;
        return programToRun(path);
    }
    if (hasExtensionOf(path, kTableExtensions)) {
        if (InterpreterContext* context = currentContext()) runGridOnTable(*context, path);
    } else if (hasExtensionOf(path, kPictureExtensions)) {
        viewPicture(path);
    } else if (InterpreterContext* context = currentContext(); context && hasExtensionOf(path, kIndexExtensions)) {
        viewMultiIndex(*context, path);
    } else if (isZipName(path)) {
        openArchive(screen, {}, path);
    } else if (host::openDocument(toHostName(path)) != host::Status::Ok) {
        tellOfFileErrorByName(path, Error::FileNotFound);
    }
    return std::nullopt;
}

/// The first listed file that holds the text opens in the editor, on the line of the first match.
void openFileHolding(const Listing& listing, std::string_view searched) {
    for (const ListedEntry& listed : listing.entries) {
        if (listed.entry.isDirectory()) continue;
        const std::optional<std::string> bytes = readWholeFile(listed.path);
        if (!bytes) continue;  // a file that cannot be read is passed over
        const std::vector<MatchedLine> lines = findLines(readAsText(*bytes), searched, true);
        if (lines.empty()) continue;
        leaveToRunState(editFileCommand(listed.path, EditorMode::Edit, lines.front().number - 1));
        return;
    }
    showMessageBox(fromUtf8("Vzorek nenalezen"), std::string(searched));
}

/// A file's bytes, ten to a line: the offset, the bytes in hexadecimal and as characters.
class ByteLines final : public MenuSource {
public:
    static constexpr std::uint64_t kBytesPerLine = 10;

    // Keeps a reference: the file block must stay open for as long as the lines are shown, so
    // viewBytes declares it before them.
    ByteLines(FileBlock& file, std::string title) : file_(file), title_(std::move(title)) {
        footer_ = "Velikost " + intToDec(static_cast<std::int64_t>(file.end()), 10) + fromUtf8(" bajtů");
    }

    std::string_view title() const override { return title_; }
    std::string_view footer() const override { return footer_; }
    // Rounded up, so 25 bytes take (25 + 9) / 10 = 3 lines; an empty file still shows one. The 9
    // and the 10 are tied to kBytesPerLine.
    int count() const override { return static_cast<int>(std::max<std::uint64_t>((file_.end() + 9) / 10, 1)); }
    // Reads just the bytes of the line asked for, so a large file is not loaded. The view returned
    // points into line_ and holds until the next call. A failed read gives a line with the offset
    // alone.
    std::string_view text(int index) const override {
        const std::uint64_t offset = static_cast<std::uint64_t>(index) * kBytesPerLine;
        const std::string bytes = files::readBytes(file_, offset, kBytesPerLine).value_or("");
        line_ = intToDec(static_cast<std::int64_t>(offset), -10) + "  ";
        std::string characters;
        for (std::size_t i = 0; i < kBytesPerLine; ++i) {
            // Past the end the hexadecimal column is filled with blanks, so that the characters of
            // a short last line start in the same cell as above.
            if (i >= bytes.size()) {
                line_ += "   ";
                continue;
            }
            const auto byte = static_cast<unsigned char>(bytes[i]);
            line_ += intToHex(byte, -2) + ' ';
            characters += byte < ' ' || byte == kControlBackspaceByte ? '.' : static_cast<char>(byte);
        }
        line_ += ' ' + characters;
        return line_;
    }
    void setMarked(int /*index*/, bool /*marked*/) override {}
    bool hasFixedWidth() const override { return true; }

    // Offset, two blanks, three cells a byte, a blank and the characters: 10 + 2 + 30 + 1 + 10 =
    // 53.
    static constexpr int kWidth = 10 + 2 + 3 * static_cast<int>(kBytesPerLine) + 1 + static_cast<int>(kBytesPerLine);

private:
    static constexpr unsigned char kControlBackspaceByte = 0x7F;

    FileBlock& file_;
    std::string title_;
    std::string footer_;
    mutable std::string line_;
};

/// Shows the bytes of a file until Esc.
void viewBytes(const std::string& path) {
    FileBlock file;
    if (!files::openForReading(file, path)) {
        tellOfFileErrorByName(path, Error::FileNotFound);
        return;
    }
    ByteLines lines(file, fromUtf8("Prohlížení souborů ") + std::string(baseNameOf(path)));
    MenuRequest request{.style = systemMenuStyle(),
                        .colours = {.endKey = key::kEscape},
                        .width = ByteLines::kWidth,
                        .delimiter = kNoMenuDelimiter};
    // The first outcome is made up to enter the loop. Other keys than Esc have nothing to open
    // here and bring the list back at the same row, or at the first when no row was chosen.
    for (MenuOutcome outcome{.key = key::kEnter};
         outcome.key != key::kEscape && outcome.key != key::kNone && !aborted();) {
        outcome = showMenu(request, lines);
        request.preselected = std::max(outcome.choice, 1);
    }
}

/// The members of an archive: Tab extracts one beside the archive and opens it; Enter extracts the marked ones, or
/// the current one, into a directory picked from the tree.
void openArchive(const ScreenSettings& screen, PickerPlace at, const std::string& path) {
    const std::optional<ArchiveContents> contents = zipListContents(path);
    if (!contents) return;
    MenuTexts texts;
    texts.heading = std::string(baseNameOf(path));
    std::size_t width = kNameCells;
    for (const ArchiveContents::Member& member : contents->members)
        width = std::max(width, characterCount(member.name));
    for (const ArchiveContents::Member& member : contents->members) {
        const std::string size = groupedSize(member.size);
        // The size is pushed to the right: "1 234" gets 14 - 5 = 9 blanks before it. The test
        // keeps the unsigned difference from wrapping when a size is longer than its column.
        texts.entries.push_back(' ' + padToCells(member.name, width) +
                                std::string(size.size() < kSizeCells ? kSizeCells - size.size() : 0, ' ') + size);
    }
    if (texts.entries.empty()) return;
    const std::string directory = path.substr(0, path.size() - baseNameOf(path).size());
    MenuRequest request{.style = systemMenuStyle(),
                        .colours = {.endKey = end_key::kAny},
                        .place = at.menuPlace(),
                        .delimiter = kNoMenuDelimiter};
    request.style.marking = true;
    for (;;) {
        const MenuOutcome outcome = showMenu(request, texts);
        if (aborted() || outcome.key == key::kEscape || outcome.choice == 0) return;
        request.preselected = outcome.choice;
        const std::string& current = contents->members[outcome.choice - 1].name;
        if (outcome.key == key::kTab) {
            const Extraction beside{.directory = directory, .mayOverwrite = [](std::string_view name) {
                                        return askYesNo(name, fromUtf8("Přepsat?")) ? Consent::Yes : Consent::No;
                                    }};
            if (zipExtractMember(path, {current}, beside, MemberMatch::WholeName)) {
                // The program that openFile may name is dropped here, so a script edited out of an
                // archive is not run.
                if (const auto extracted = memberPath(directory, current))
                    leaveToRunState(openFile(screen, *extracted, EditorMode::Edit));
            }
        } else if (outcome.key == key::kEnter) {
            std::vector<std::string> wanted;
            for (std::size_t i = 0; i < contents->members.size(); ++i) {
                // Marks are read from the rows themselves, which show them by their first
                // character; row i belongs to member i, as this list has no header.
                if (texts.entries[i].starts_with(kMenuMark)) wanted.push_back(contents->members[i].name);
            }
            if (wanted.empty()) wanted.push_back(current);
            const auto target = chooseDriveAndDirectory(at, screen, directory, "Kam smerovat");
            if (target) leaveToRunState(zipExtractMember(path, wanted, {.directory = *target}, MemberMatch::WholeName));
        }
        // Clears an error of the extraction or of the opened file, so that the list comes up
        // again.
        goOnAfterError();
    }
}

enum class PopUpChoice { None, Move, Pack };

/// The items of the pop-up menu, in the list (the right button, Ctrl+F10) and on its own (Shift+F10).
constexpr std::array kPopUpItems{"&Přesunout", "&Zabalit do ZIP"};

// The numbers follow the order of kPopUpItems, counted from 1, so the two must change together;
// any other number gives None.
PopUpChoice popUpChoiceOf(int choice) {
    return choice == 1 ? PopUpChoice::Move : choice == 2 ? PopUpChoice::Pack : PopUpChoice::None;
}

PopUpChoice popUpMenu() {
    MenuTexts texts;
    for (const char* item : kPopUpItems) texts.entries.push_back(fromUtf8(item));
    return popUpChoiceOf(textMenu(texts, {}, {}).choice);
}

/// The list browser's pop-up menu of the same items.
std::string browserPopUp() {
    // The browser takes its items as one text parted by "|" and without the "&" marks:
    // "Přesunout|Zabalit do ZIP".
    std::string items;
    for (const char* item : kPopUpItems) {
        std::string text = fromUtf8(item);
        std::erase(text, '&');
        items += (items.empty() ? "" : "|") + text;
    }
    return items;
}

// Holds what lasts from one showing of the list to the next: directory, pattern, marks and current
// entry. The settings are kept by reference and must outlive the manager.
class Manager {
public:
    // An empty directory means the current one and an empty pattern "*.*". A closing backslash is
    // dropped except at the root, where the path is 3 long, because parentOf and baseNameOf would
    // take the empty text behind it for the last name.
    Manager(const Settings& settings, PickerPlace at, std::string_view directory, std::string_view pattern,
            std::string_view title, ManagerMode mode)
        : settings_(settings),
          at_(at),
          directory_(resolveFilePath(directory.empty() ? std::string_view(".") : directory)),
          pattern_(pattern.empty() ? "*.*" : pattern),
          title_(title),
          mode_(mode) {
        while (directory_.size() > 3 && directory_.ends_with('\\')) directory_.pop_back();
    }

    ManagerOutcome run() {
        for (;;) {
            const Listing listing = buildListing(directory_, pattern_, title_);
            if (listing.entries.empty()) {
                // nothingMatched has then changed the pattern or the directory, so the next turn
                // looks elsewhere.
                if (!nothingMatched()) return {};
                continue;
            }
            MenuRequest request{.style = systemMenuStyle(),
                                .colours = {.endKey = end_key::kAny},
                                .place = at_.menuPlace(),
                                .preselected = preselected(listing),
                                .preselectsEntry = true,
                                .delimiter = kNoMenuDelimiter};
            request.style.marking = true;
            MenuTexts texts = listing.texts;
            for (std::size_t i = 0; i < listing.entries.size(); ++i) {
                if (marks_.contains(listing.entries[i].entry.name))
                    texts.entries[i + kHeaderRows].insert(0, 1, kMenuMark);
            }
            pendingListBrowserTexts().popup = browserPopUp();
            MenuOutcome outcome = showListBrowser(request, texts);
            if (aborted() || outcome.key == key::kNone) return {};
            // Every key acts on the entry that was current.
            outcome.choice = outcome.current.value_or(0);
            // The list marks the current row by itself when nothing else is marked; that mark is not kept.
            const bool onlyCurrent = outcome.marked.size() == 1 && outcome.marked.front() == outcome.choice &&
                                     !marks_.contains(listing.entries[outcome.choice - 1].entry.name);
            // Cleared only after the test above, which needs the marks of the last turn, and
            // filled before act, which may change them for Ins.
            marks_.clear();
            if (!onlyCurrent)
                for (const int row : outcome.marked) marks_.insert(listing.entries[row - 1].entry.name);
            current_ = outcome.choice > 0 ? listing.entries[outcome.choice - 1].entry.name : current_;
            if (auto end = act(outcome, listing)) return std::move(*end);
            goOnAfterError();
            if (aborted()) return {};
        }
    }

private:
    // Rows count from 1. A name that is gone, deleted or left out by a new pattern, falls back to
    // the first row.
    int preselected(const Listing& listing) const {
        const auto at = std::ranges::find_if(listing.entries,
                                             [&](const ListedEntry& listed) { return listed.entry.name == current_; });
        return at == listing.entries.end() ? 1 : static_cast<int>(at - listing.entries.begin()) + 1;
    }

    /// False when the manager ends.
    [[nodiscard]] bool nothingMatched() {
        showMessageBox("Zadny takovy soubor neexistuje!", "Oprav zadani");
        // A plain name that matched nothing is widened to "*.*"; if the directory then holds
        // nothing either, the search climbs from parent to parent up to the root, where the
        // manager ends. A pattern such as "*.XYZ" ends it at once.
        if (pattern_ == "*.*") {
            const std::string parent = parentOf(directory_);
            if (parent == directory_) return false;
            directory_ = parent;
        } else if (pattern_.find('*') != std::string::npos) {
            return false;
        } else {
            pattern_ = "*.*";
        }
        return true;
    }

    std::optional<ManagerOutcome> act(const MenuOutcome& outcome, const Listing& listing) {
        const KeyCode key = outcome.key;
        const ListedEntry* entry = outcome.choice > 0 ? &listing.entries[outcome.choice - 1] : nullptr;
        // The choices of the browser's pop-up menu arrive as keys above kPopupChoiceKeys, and the
        // difference counts the items from 1.
        if (key > kPopupChoiceKeys) {
            popUp(chosenPaths(listing, outcome), popUpChoiceOf(key - kPopupChoiceKeys));
        } else if (key == key::shiftFunction(10)) {
            popUp(chosenPaths(listing, outcome), popUpMenu());
        } else if (entry && key == key::kInsert) {
            // Ins marks or unmarks the current entry and goes on to the next.
            if (!marks_.erase(entry->entry.name)) marks_.insert(entry->entry.name);
            // The row counts from 1, so used as an index it already means the next entry: row 2
            // leads to index 2, the third. The last row stays where it is.
            const std::size_t next = std::min<std::size_t>(outcome.choice, listing.entries.size() - 1);
            current_ = listing.entries[next].entry.name;
        } else if (key == key::kEscape) {
            return ManagerOutcome{};
        } else if (key == key::kBackspace) {
            // Must be taken before the directory changes: the directory just left becomes the
            // current entry in its parent's list.
            current_ = std::string(baseNameOf(directory_));
            directory_ = parentOf(directory_);
        } else if (entry && key == key::kEnter && entry->entry.isDirectory()) {
            directory_ = entry->path;
            current_.clear();
        } else if (entry && (key == key::kEnter || key == key::function(3) || key == key::function(4))) {
            // In this mode Enter hands the file back, while F3 and F4 still open it.
            if (key == key::kEnter && mode_ == ManagerMode::Pick)
                return ManagerOutcome{.end = ManagerEnd::Chosen, .chosen = entry->path};
            const auto program =
                openFile(settings_.screen, entry->path, key == key::function(3) ? EditorMode::View : EditorMode::Edit);
            if (program) return ManagerOutcome{.end = ManagerEnd::Run, .chosen = *program};
        } else if (key == key::function(5)) {
            copyOrMove(chosenPaths(listing, outcome), manager_actions::copyEntry);
        } else if (entry && key == key::function(6)) {
            rename(*entry);
        } else if (key == key::function(7)) {
            makeSubdirectory();
        } else if (key == key::function(8)) {
            // The first failure ends the series; what was deleted before it stays deleted.
            for (const std::string& path : chosenPaths(listing, outcome)) {
                if (!manager_actions::deleteEntry(settings_.files, path)) break;
            }
            marks_.clear();
        } else if (entry && key == key::kDelete) {
            // Del takes the current entry alone, whatever is marked, unlike F8.
            leaveToRunState(manager_actions::deleteEntry(settings_.files, entry->path));
        } else if (key == key::altFunction(2)) {
            if (const auto extension = promptLine(fromUtf8("Zadej příponu"), "", kLongestExtension))
                pattern_ = "*." + std::string(trim(*extension));
        } else if (entry && !entry->entry.isDirectory() && key == key::altFunction(5)) {
            viewBytes(entry->path);
        } else if (key == key::altFunction(3)) {
            pattern_ = "*";
        } else if (key == key::altFunction(4)) {
            if (const auto searched = promptLine(fromUtf8("Zadej hledaný vzorek"), "", kLongestSearch);
                searched && !searched->empty())
                openFileHolding(listing, *searched);
        }
        return std::nullopt;
    }

    void popUp(const std::vector<std::string>& paths, PopUpChoice choice) {
        switch (choice) {
            case PopUpChoice::Move: copyOrMove(paths, manager_actions::moveEntry); break;
            case PopUpChoice::Pack:
                if (const auto name = promptLine("Zadej jmeno ZIPu", "", kLongestName); name && !trim(*name).empty())
                    leaveToRunState(manager_actions::packEntries(settings_.files, paths, besideListed(trim(*name))));
                break;
            case PopUpChoice::None: break;
        }
    }

    void copyOrMove(const std::vector<std::string>& paths,
                    bool (*action)(const FileSettings&, const std::string&, const std::string&)) {
        if (paths.empty()) return;
        // The target is asked for once and serves all the paths. A failure ends the series, with
        // the earlier paths already copied or moved.
        const auto target = chooseDriveAndDirectory(at_, settings_.screen, directory_, "Kam?");
        if (!target) return;
        for (const std::string& path : paths) {
            if (!action(settings_.files, path, *target)) return;
        }
    }

    void rename(const ListedEntry& entry) {
        const auto name = promptLine(fromUtf8("Zadej nové jméno"), entry.entry.name, kLongestName);
        if (!name || trim(*name).empty() || *name == entry.entry.name) return;
        const std::string target = inDirectory(directory_, trim(*name));
        if (!renameFile(entry.path, target)) {
            reportFileErrorByName(entry.path, Error::RenameFailed);
            return;
        }
        // Keeps the renamed entry current: the next list looks for it by name and would otherwise
        // start at the first row.
        current_ = std::string(trim(*name));
    }

    /// A typed name without a drive or directory lies in the listed directory.
    std::string besideListed(std::string_view name) const {
        return name.find_first_of("\\:") == std::string_view::npos ? inDirectory(directory_, name)
                                                                   : resolveFilePath(name);
    }

    void makeSubdirectory() {
        const auto name = promptLine(fromUtf8("Zadej jméno podadresáře"), "", kLongestName);
        if (!name || trim(*name).empty()) return;
        const std::string path = inDirectory(directory_, trim(*name));
        if (!makeDirectory(path)) reportFileErrorByName(path, Error::DiskWriteFailed);
    }

    const Settings& settings_;
    PickerPlace at_;
    std::string directory_;
    std::string pattern_;
    std::string title_;
    ManagerMode mode_;
    std::string current_;
    /// The names of the entries marked when the list was left, which it shows marked again.
    std::set<std::string> marks_;
};

/// Whether a copy would land on the source itself, or a directory inside itself.
[[nodiscard]] bool isOntoItself(const std::string& source, const std::string& targetDirectory) {
    // Both sides go through longPathName, so that two spellings of one directory compare equal.
    // Copying C:\A into C:\A\B is refused, as "C:\A\B\" starts with "C:\A\"; the closing backslash
    // keeps C:\AB from counting as inside.
    const std::string directory = source.substr(0, source.size() - baseNameOf(source).size());
    const std::string target = longPathName(inDirectory(targetDirectory, ""));
    return longPathName(directory) == target || target.starts_with(longPathName(inDirectory(source, "")));
}

/// Whether the target holds the whole source: a file of the same size, or a directory of the same files.
[[nodiscard]] bool isCompleteCopy(const std::string& source, const std::string& target) {
    const auto original = dirFindOne(source);
    const auto copy = dirFindOne(target);
    if (!original || !copy || original->isDirectory() != copy->isDirectory()) return false;
    if (!original->isDirectory()) return original->size == copy->size;
    // Goes down the tree and stops at the first entry that is missing or differs. An empty
    // directory passes, links count as copied without a look, and further files in the target do
    // not matter.
    const std::vector<DirEntry> inside = findFiles(inDirectory(source, "*.*"));
    return std::ranges::all_of(inside, [&](const DirEntry& entry) {
        return entry.link || isCompleteCopy(inDirectory(source, entry.name), inDirectory(target, entry.name));
    });
}

}  // namespace

namespace manager_actions {

bool copyEntry(const FileSettings& files, const std::string& source, const std::string& targetDirectory) {
    const auto entry = dirFindOne(source);
    if (!entry) {
        reportFileErrorByName(source, Error::FileNotFound);
        return false;
    }
    // Checked before anything is created: a directory copied into itself would otherwise make its
    // target inside the tree being walked.
    if (isOntoItself(source, targetDirectory)) {
        reportFileErrorByName(source, Error::SameFile);
        return false;
    }
    const std::string target = inDirectory(targetDirectory, entry->name);
    if (entry->isDirectory()) {
        // Made first, so a directory without files is copied too. The closing backslashes in the
        // request name the contents of the directory rather than an entry.
        if (!makeDirectories(target)) {
            reportFileErrorByName(target, Error::DiskWriteFailed);
            return false;
        }
        return runFileRequest(
            {.operation = FileOperation::Copy, .target = target + '\\', .sources = {source + '\\'}, .walkTrees = true},
            files);
    }
    return runFileRequest({.operation = FileOperation::Copy, .target = targetDirectory, .sources = {source}}, files);
}

bool moveEntry(const FileSettings& files, const std::string& source, const std::string& targetDirectory) {
    // Needed below for the name alone. It is used there without a test because copyEntry has
    // already failed when the source is not found.
    const auto entry = dirFindOne(source);
    if (!copyEntry(files, source, targetDirectory)) return false;
    const std::string target = inDirectory(targetDirectory, entry->name);
    // Stands between the copy and the deletion: on a mismatch the source stays as it was, beside
    // whatever has been copied.
    if (!isCompleteCopy(source, target)) {
        reportFileErrorByName(target, Error::WriteFailed);
        return false;
    }
    return deleteEntry(files, source);
}

bool deleteEntry(const FileSettings& files, const std::string& name) {
    const auto entry = dirFindOne(name);
    // A link to a directory is not walked: it takes the way of a single file, so the tree behind
    // it is not gone through.
    if (entry && entry->isDirectory() && !entry->link) {
        return runFileRequest(
            {.operation = FileOperation::DeleteWithDirectories, .sources = {name + '\\'}, .walkTrees = true}, files);
    }
    if (deleteWithRetry(name)) return true;
    reportFileErrorByName(name, lastFileWasLocked() ? Error::SourceInUse : Error::FileNotFound);
    return false;
}

bool packEntries(const FileSettings& files, const std::vector<std::string>& sources, std::string archive) {
    // "A" becomes "A.zip", "A.ZIP" stays, and "A.B" becomes "A.B.zip".
    if (!endsWithNoCase(archive, ".zip")) archive += ".zip";
    std::vector<std::string> names;
    for (const std::string& source : sources) {
        const auto entry = dirFindOne(source);
        // A directory is told by its closing backslash. A source that is not found goes in as it
        // is and is left to the request.
        names.push_back(entry && entry->isDirectory() ? source + '\\' : source);
    }
    return runFileRequest({.operation = FileOperation::Pack,
                           .target = std::move(archive),
                           .sources = std::move(names),
                           .walkTrees = true},
                          files);
}

}  // namespace manager_actions

ManagerOutcome fileChooser(const Settings& settings, PickerPlace at, std::string_view directory,
                           std::string_view pattern, std::string_view title, ManagerMode mode) {
    // Must stay a named object, so that it lives until run has returned; a temporary would end
    // before the manager begins.
    const KeptDirectory kept;
    return Manager(settings, at, directory, pattern, title, mode).run();
}

}  // namespace tuvak::inline utilities
