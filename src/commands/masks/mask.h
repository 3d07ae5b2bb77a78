#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/program/program_text.h"
#include "runtime/geometry.h"
#include "screen/keys.h"
#include "tables/format/record.h"
#include "tables/query/condition/condition_list.h"

/// The input mask: fields spread over the current window, which the user walks through while the program's read
/// position moves from one field statement to the next.
namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline commands {

/// Field statements are registered in a table of this size; the last entries serve the mask itself.
constexpr std::size_t kMaskTableEntries = 100;
constexpr std::size_t kMostMaskFields = kMaskTableEntries - 1;
constexpr std::size_t kFieldNameLength = 6;

/// A line of the running program, counted from 1; 0 for none.
using ProgramPosition = std::uint32_t;

struct MaskField {
    Point cell;                 ///< row and column in the window, counted from 1
    Point position;             ///< of the first character, on the base line
    ProgramPosition start = 0;  ///< where showing the field begins; 0: at the field statement
    ProgramPosition statement = 0;
    int length = 0;    ///< of the value shown
    int width = 0;     ///< in view
    std::string name;  ///< blank-padded to kFieldNameLength, or empty

    ProgramPosition entry() const { return start ? start : statement; }
};

/// Colours: a field, the field being edited, a changed field, the fields of the current browse row, and a single
/// input shown before the on-screen keyboard. 0 until `.cl` sets them.
using MaskColours = std::array<std::uint8_t, 5>;
enum class MaskColour { Field, Editing, Changed, BrowseRow, Keyboard };

/// What the last input told; `.lr` copies it into the system variables.
struct MaskResults {
    enum Flag : std::uint32_t {
        kChangedSinceClear = 1,  ///< $eof
        kLeft = 2,               ///< $nul
        kFieldChanged = 4,       ///< $alphan
        kKeyRead = 8,            ///< $stav
    };
    KeyCode lastKey = key::kNone;
    std::uint32_t length = 0;
    std::uint32_t field = 0;
    std::uint32_t flags = 0;
};

/// A record shown in a strip of the browse.
struct BrowseRow {
    RecordNumber number = 0;
    Record image;
};

/// A mask tied to a table: its fields repeat in strips one under another, a record in each, and the program moves
/// between the records.
struct MaskBrowse {
    std::string variable;  ///< the table variable; empty when the mask browses nothing
    int stripRows = 0;     ///< text rows of one strip
    int rows = 0;          ///< strips that fit the window
    int leading = 0;       ///< strips kept free above the first
    std::size_t current = 0;
    std::vector<BrowseRow> filled;
    ConditionList condition;  ///< that the records shown meet
    int mode = 0;             ///< `.br n`: other than 0 fills from the table's last record
    /// The lines of `.bp` and `.bi`, which mark a block of the mask's procedure; 0 for none.
    ProgramPosition firstMark = 0;
    ProgramPosition secondMark = 0;

    [[nodiscard]] bool active() const { return !variable.empty(); }
    /// How far the fields of a row lie below their registered place, in text rows.
    int rowOffset(std::size_t row) const { return (static_cast<int>(row) + leading) * stripRows; }
};

struct Mask {
    std::vector<MaskField> fields;
    ProgramPosition exit = 0;  ///< where leaving the mask goes on: behind the last field
    std::size_t current = 0;   ///< from 0
    bool replaying = false;    ///< all fields are registered
    bool editing = false;
    int topRow = 0;
    ProgramPosition pendingJump = 0;
    int cursorHint = 0;
    bool editKeysEdit = false;  ///< `.ee`
    int autoAccept = 0;         ///< `.dr n`
    std::size_t chosen = 0;     ///< by `.at`, from 1; 0 for none
    std::uint8_t jumpNote = 0;
    /// Where `.ba` has the next registered field begin.
    ProgramPosition pendingStart = 0;
    std::string pendingName;
    bool collecting = false;  ///< `.ba` reads its fields without running them
    bool procedure = false;   ///< its fields were collected by `.ba`
    bool leaving = false;     ///< the mask was left, and `.er` at its exit lets the program pass
    /// Outside edit mode: the last field has been shown since the pass over the fields began, so `.bi` lets the
    /// program go on.
    bool shownInPass = false;
    MaskColours colours{};
    MaskResults results;
    MaskBrowse browse;
    /// The program that the positions lie in.
    std::shared_ptr<ProgramText> text;

    /// The field registered for a statement.
    MaskField* fieldAt(ProgramPosition statement);
};

/// The mask of the calling thread.
Mask& currentMask();

/// The browses that `.sa` gave up, by the number that it wrote for each into its file; `.lo` takes one back. They are
/// kept until the program ends.
struct GivenUpBrowses {
    std::map<std::uint32_t, MaskBrowse> kept;
    std::uint32_t next = 1;
};
GivenUpBrowses& givenUpBrowses();

/// The file that `.sa` writes and `.lo` reads: always this long.
constexpr std::size_t kMaskFileSize = 4126;

/// The mask's browse, if any, is written under `browseNumber`.
std::string maskFileImage(const Mask& mask, std::uint32_t browseNumber);

struct LoadedMask {
    Mask mask;                       ///< without its browse
    std::uint32_t browseNumber = 0;  ///< of the browse that the file names; 0 for none
};
/// Nothing when the image is damaged: a wrong length, a count out of range, or a position that lies outside the
/// program of `lines` lines. Whether the browse that it names was given up in this run is the caller's to check.
[[nodiscard]] std::optional<LoadedMask> maskFromImage(std::string_view image, std::size_t lines);

/// Copies the results into $strlen, $filerr, $exstat, $stav, $eof, $nul and $alphan.
void publishMaskResults(InterpreterContext& context, const MaskResults& results, bool field);

}  // namespace tuvak::inline commands
