#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/form_window.h"
#include "forms/key_pairs.h"
#include "interp/options.h"
#include "print/print_block.h"
#include "runtime/geometry.h"
#include "screen/attribute.h"
#include "screen/keys.h"
#include "tables/query/condition/condition_list.h"
#include "tables/query/expression/item_program.h"
#include "tables/query/keys/field_mapping.h"
#include "tables/query/keys/key_list.h"
#include "tables/storage/layout.h"
#include "tables/values/field_walker.h"

// The state of a screen form: the groups it shows, each over one table, and the form that runs now. Everything the
// definition compiles and the record editor works on lives here, so a form is an object that owns its groups, and a
// nested run of a form saves nothing but the pointer to the current one.

namespace tuvak::inline forms {

/// The form's option letters; option i is the i-th pair.
inline constexpr std::string_view kFormOptionCodes =
    "qdjpnumvvsakhlpolfidalcoozprntzkvmaduocrjzthnnbsaajeviderfkmefbphufgrzemihm3snnarmesmohkzzdpkbtfsvukwmlkr3p1pbkken"
    "avqfbggbpt";

/// The options of a form's table, by the codes of `kFormOptionCodes`.
enum class FormOption : OptionCode {
    KeepsStartPosition = optionCode("mv"),  ///< keeps the place where the form starts
    EntryMode = optionCode("vs"),           ///< the entry mode
    StepRules = optionCode("ak"),           ///< how the form steps over fields and records; 1 with "vs" only looks
    ConditionKey = optionCode("hl"),        ///< bit 0: no condition entry; 2 drops the key order
    Selection = optionCode("po"),           ///< selection conditions, and what goes with them
    NarrowGaps = optionCode("id"),          ///< narrow gaps in the lines of a report
    WriteQuestion = optionCode("oz"),       ///< how the form asks before it writes a record
    NoStationMarks = optionCode("pr"),      ///< marks no station in the records
    DeletedColour = optionCode("vm"),       ///< shows deleted records, in that colour
    FieldTransfers = optionCode("ad"),      ///< bit 0: every field asks for transfer lists
    ReportBlocks = optionCode("th"),        ///< print blocks before the selection and for the report
    QueryExpressions = optionCode("aa"),    ///< asks for query expressions
    WrapAround = optionCode("je"),          ///< goes round over all records instead of asking again
    JoinedRecords = optionCode("vi"),       ///< a table joined to the one before by keys
    RecordRows = optionCode("de"),          ///< the rows of a record in a form of several records
    OwnWindow = optionCode("rf"),           ///< a window of its own
    KeepsDeletedOpen = optionCode("km"),    ///< a deleted record stays open
    KeptForm = optionCode("ef"),            ///< the form is kept in a file
    ColourLine = optionCode("bp"),          ///< a line of colours
    EscapeRules = optionCode("hu"),         ///< bit 1: Esc discards the record
    SilentEnd = optionCode("sn"),           ///< bit 0: no beep at the end
    StartRecord = optionCode("na"),         ///< the record to start on
    EndingGroup = optionCode("es"),         ///< the group from which the form ends
    Mouse = optionCode("mo"),               ///< what the mouse may do
    ConditionEntry = optionCode("dp"),      ///< written records need not meet the selection
    SharedTables = optionCode("sv"),        ///< the tables share a list
    ColourConditions = optionCode("pb"),    ///< asks for colour conditions
    FieldChecks = optionCode("gb"),         ///< asks for field checks
    RaisedFrames = optionCode("r3"),        ///< frames every field as a raised one
    FieldLines = optionCode("rm"),          ///< beside its hundreds, frames every field with four lines
};

/// The letters of a field clause's options.
inline constexpr std::string_view kFieldOptionCodes = "hlqaptnpkjhknubpcofglfalcradjzxbpozfwmpbkkhvcsgoca";

/// The options of a field clause, by the codes of `kFieldOptionCodes`.
enum class FieldOption : OptionCode {
    ShownGroup = optionCode("fg"),        ///< the group that Shift+F1 shows
    SuppressedBlocks = optionCode("xb"),  ///< bits of the blocks and column left out
    Transfers = optionCode("ad"),         ///< asks for transfer lists
    GosubEvent = optionCode("go"),        ///< F1 jumps to a label
    CallEvent = optionCode("ca"),         ///< F1 calls a procedure
};

/// The related table that a field clause's column specification names: F1 in the field offers its records, and the
/// chosen one gives the form's record its values.
struct FieldColumn {
    std::unique_ptr<Layout> layout;
    /// From a chosen record into the form's record: by a list of named fields; without one, by equal names.
    std::optional<FieldMapping> toForm;
    /// From the form's record into the related table's keys: the record that they name is the one offered first.
    /// Without it, the related table's namesake of the field names it.
    std::optional<FieldMapping> toColumn;
};

/// A field of the screen, in screen order. Rows and columns count from 1 inside the form's window.
struct FormField {
    ItemDescriptor item;
    CellPoint cell;
    int width = 1;
    /// The statement that F1 runs on the field (".gosub label" or ".call name()"); empty for none.
    std::string event;
    /// The colour code that the field order list gives the field, 0 for that of the window.
    int colour = 0;
    /// The group of the form, from 1, that Shift+F1 in the field shows (field option `fg`); 0 for none.
    int shownGroup = 0;
    /// The related table of the field's column specification; null for none.
    std::shared_ptr<const FieldColumn> column;
    /// The page of the screen that shows the field, from 0; its row counts from the top of that page.
    std::size_t page = 0;
};

/// A text of the screen, where it stands.
struct FormText {
    CellPoint cell;
    std::string text;
    std::size_t page = 0;
};

/// Where a page of a screen taller than the form's area begins: the entries of the screen's print format before it
/// and the first field on it, both counted from 0.
struct FormPage {
    std::size_t firstItem = 0;
    std::size_t firstField = 0;

    bool operator==(const FormPage&) const = default;
};

/// The most pages that a screen is cut into.
inline constexpr std::size_t kMostFormPages = 23;

/// One table's part of a form: its options, its screen and the record it shows.
struct FormGroup {
    FormGroup()
        : options(kFormOptionCodes,
                  {FormOption::KeepsStartPosition, FormOption::NarrowGaps, FormOption::NoStationMarks}) {}

    Options<FormOption> options;
    std::unique_ptr<Layout> layout;
    /// The data-file variable whose structure the table line took ("name="); empty when it took none.
    std::string structureName;
    /// The screen text as print items, and the fields that it shows.
    PrintFormat screen;
    std::vector<FormField> fields;
    std::vector<FormText> texts;
    /// The pages of the screen, the first from its beginning; one when the screen fits the form's area.
    std::vector<FormPage> pages{FormPage{}};
    /// The page shown: that of the field being edited.
    std::size_t page = 0;
    /// The window of its own (option `rf`) and the texts that it shows behind the screen.
    std::optional<FormWindow> window;
    std::vector<FormText> windowTexts;
    /// Where the form stands inside its window; the whole inside without a placement line.
    std::optional<FormArea> area;
    /// The colours of the colour line (option `bp`), five to eight, as attributes.
    std::vector<CellAttribute> colours;
    /// The colour of the fields that the field order list gives none: from the common option `ba` when the form has no
    /// colour line.
    std::optional<CellAttribute> fieldColour;
    /// The field checks (option `gb`), run as each field is entered, and the record checks, the block after the
    /// clauses, run over a record that is about to be written or discarded.
    print::PrintBlock fieldChecks;
    print::PrintBlock recordChecks;
    /// The colour conditions (option `pb`): a `brv()` in them chooses the colour of the record that they hold for.
    print::PrintBlock colourConditions;
    /// Option `th`: the block before the selection and the block for the report, and the option's hundreds.
    print::PrintBlock beforeSelectionBlock;
    print::PrintBlock reportBlock;
    int reportHundreds = 0;

    /// The record being shown and edited, and its image as it was read.
    Record record;
    Record shownRecord;
    /// The record as it stood when the form left it for the one shown now; Ctrl+Ins copies a field from it.
    std::optional<Record> previousRecord;
    /// The record shown, 0 for a new one; the highest record number when the form looked last.
    RecordNumber currentRecord = 0;
    RecordNumber lastRecord = 0;
    /// A stored record is shown (correction); else a new one is being entered.
    bool recordShown = false;
    /// The condition typed after F4; only the records that meet it are shown.
    std::optional<ConditionList> query;
    /// The key expressions of option `aa` and their text as the definition gave it. F4 then asks for a value of each,
    /// and only the records whose keys equal the values given are shown.
    std::optional<KeyList> queryKeys;
    std::string queryKeysText;
    /// The values typed for the key expressions, in a record of the table, and which of the keys were given one.
    std::optional<Record> keyQuery;
    std::vector<bool> keyQueryGiven;
    /// The condition line of option `na` 5, which the definition reads and keeps.
    std::optional<ConditionList> recordCondition;
    /// A group linked to the group before (option `vi`): the keys of its table that the record of the group before
    /// fills, and the record of this table that holds them for the record shown there now. Only records with these
    /// keys are shown, and a new record starts with them.
    std::optional<FieldMapping> masterKeys;
    std::optional<Record> masterProbe;
    /// The selection of option `po`: only records that meet it are shown, and a record that fails it is not written.
    /// With bit 1 a program runs over every record before the selection looks at it; it comes with a second condition
    /// line, and bit 3 adds a further one, both read and kept.
    std::optional<ConditionList> selection;
    ItemProgram selectionProgram;
    std::optional<ConditionList> secondSelection;
    std::optional<ConditionList> furtherSelection;
    /// A record was written while the form ran.
    bool changed = false;
    /// In a form of several records to a window (option `de`, the rows of one record): the place of the current
    /// record's block among those shown, from 0.
    int block = 0;
    /// The field, from 0, on which the group goes on when it is entered again.
    std::size_t field = 0;
    /// The group has been entered and stands on a record of its own, stored or new.
    bool entered = false;

    /// Rows of one record's block; 0 for a form of one record to a window.
    int blockRows() const { return std::max(option(FormOption::RecordRows), 0); }
    /// How far the current record's block lies below the top of the window.
    int rowShift() const { return block * blockRows(); }

    int option(FormOption option) const { return options.value(option); }
    Table& table() const { return *layout->table; }
};

/// The numbers with which record stepping answers the record editor.
enum class StepResult {
    Show = 51,        ///< a record was reached: show it
    Keep = 510,       ///< nothing new to show
    NotFound = 40,    ///< no record meets the typed condition
    NewRecord = 5654  ///< there is no record to stand on: enter a new one
};

inline constexpr std::size_t kRecordKeyCount = 31;
/// The record editor's keys; the place of a key, from 1, is the number of its role.
using RecordKeyTable = std::array<KeyCode, kRecordKeyCount>;

/// The keys of the roles as they are without a key-assignment file.
const RecordKeyTable& defaultRecordKeys();

/// The keys of a running form, which the program may change while it runs (function `vst`).
struct FormKeys {
    FormKeys();

    RecordKeyTable keys;
    /// What a key that is put back takes.
    RecordKeyTable defaults;
    /// The role that the key in each place takes; 0 takes none. At first each place takes its own.
    std::array<int, kRecordKeyCount> roles{};
    /// The key-redefinition pairs, as the program left them when the form started.
    KeyPairs pairs{};
};

/// The keys typed in the current record, and those of the record before, which a key can type again.
struct KeyJournal {
    static constexpr std::size_t kLongest = 500;

    std::vector<KeyCode> keys;
    std::vector<KeyCode> previous;
    /// The keys of the record before are being typed again, so they stay the ones to replay.
    bool replaying = false;

    /// At the start of a record.
    void startRecord() {
        if (!std::exchange(replaying, false)) previous = std::move(keys);
        keys.clear();
        if (previous.size() > kLongest) previous.resize(kLongest);
    }
};

/// A table of the form whose file another group of the form shows too (option `sv`).
struct FormTableEntry {
    /// 0 while no record is noted; `kNoRecord` when none was set on purpose; else the record shown.
    static constexpr RecordNumber kNoRecord = 0x7FFFFFFF;

    std::size_t group = 0;
    RecordNumber recordNumber = 0;
    /// The number was handed over from another entry over the same file; the group takes it when it is entered.
    bool handedOver = false;
};

struct FormState {
    std::vector<FormGroup> groups;
    std::size_t current = 0;
    /// The tables of the groups that show one file, in group order; empty when no file is shown twice.
    std::vector<FormTableEntry> tables;
    /// The groups in the order in which another group's copy of a record is looked for: a group left for one that was
    /// asked for by its number comes first.
    std::vector<std::size_t> groupOrder;
    /// The group that the answer to the end of a record asked for, entered once the record is written.
    std::optional<std::size_t> requestedGroup;
    /// Where the form starts: a record number, `kLastRecord`, `kFirstRecord`, or 0 for a new record.
    RecordNumber startRecord = 0;

    static constexpr RecordNumber kLastRecord = -2;
    static constexpr RecordNumber kFirstRecord = -3;

    FormKeys keys;
    KeyJournal journal;
    /// The record as the program made it with `move` in the record shown now, which then counts as unchanged. The
    /// image as read stays, for it guards the write against another station's.
    std::optional<Record> unchangedCopy;
    /// Set by the program while the form runs: 0 nothing, else the form is drawn anew when it gets control again.
    int refreshRequest = 0;
    /// Values that the program stores for the form (function `vst` 1000 to 1002).
    std::int64_t programValue = 0;
    std::array<std::int64_t, 3> positionWords{};
    int modeByte = 0;

    FormGroup& group() { return groups[current]; }
};

/// The form that runs on this thread, null when none does.
FormState* currentForm();

/// Makes a form the current one for a scope; the one before is current again afterwards.
class CurrentFormScope {
public:
    explicit CurrentFormScope(FormState& form);
    CurrentFormScope(const CurrentFormScope&) = delete;
    CurrentFormScope& operator=(const CurrentFormScope&) = delete;
    ~CurrentFormScope();

private:
    FormState* previous_;
};

}  // namespace tuvak::inline forms
