#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/process_state.h"
#include "runtime/thread_state.h"

// The named switches of the system with their defaults, by subject. The configuration file sets them at start-up,
// statements change them, and the end of a program puts the configured values back. A word in quotes behind a switch
// is its name in `.enable` and `.disable`.

namespace tuvak::inline runtime {

/// Moves on whenever a counted switch of any thread changes, and whenever a thread takes other settings. Code compiled
/// under some switches notes the count at which it last found them as it assumes, and looks at them again only once
/// the count has moved.
[[nodiscard]] inline std::uint64_t settingsChanges() {
    return runtimeProcess().settingsChanges.load(std::memory_order_relaxed);
}
inline void noteSettingsChange() { runtimeProcess().settingsChanges.fetch_add(1, std::memory_order_relaxed); }

/// A switch that compiled code depends on. It reads as its value; every write to it, a whole copy of its settings
/// included, moves settingsChanges() on. It is not bound to a plain reference, so no write can go by unnoted.
template <typename Value>
class Counted {
public:
    constexpr Counted(Value value = Value{}) : value_(value) {}  // NOLINT(google-explicit-constructor)
    constexpr Counted(const Counted&) = default;
    ~Counted() = default;
    Counted& operator=(const Counted& other) { return *this = other.value_; }
    Counted& operator=(Value value) {
        value_ = value;
        noteSettingsChange();
        return *this;
    }
    constexpr operator Value() const { return value_; }  // NOLINT(google-explicit-constructor)
    [[nodiscard]] constexpr Value value() const { return value_; }

private:
    Value value_;
};

struct NumberSettings {
    int limbCount = 2;                    ///< 2 to 5 limbs of nine digits; fixed at start-up
    bool use64Bit = true;                 ///< two limbs are held as one 64-bit integer; fixed at start-up
    Counted<bool> floatingPoint = false;  ///< expressions compute in doubles
    Counted<int> defaultPrecision = 0;    ///< `.defn`
    bool emptyValues = false;             ///< "leernum": a number can be empty
    Counted<bool> round = true;           ///< "round": dropped digits are rounded, not cut off
    bool radian = false;                  ///< "radian": the unit of angles
    bool newArithmetic = true;            ///< `.newari`, `.oldari`
    bool minus = false;                   ///< "minus"
    char decimalPoint = '.';              ///< `.decimal_point`
    double euroRate = 0;                  ///< `.euro`
    char lineChar = '-';                  ///< `.line_char`
};

/// How short and incomplete dates are read and shown.
struct DateSettings {
    int centuryPivot = 0;      ///< a two-digit year stands for 1900 + pivot to 1999 + pivot
    char yearSeparator = '.';  ///< `.year_prefix`: in front of a two-digit year of that century
    char centuryMark = '#';    ///< and in front of any other
    int yearLimit = 0;         ///< `.setday`: a typed two-digit year below it is 20yy
    int workingMonth = 0;      ///< `.setday`: the month and the year that a date leaves out; 0 for today's
    int workingYear = 0;
    int thresholdDay = 0;  ///< `.setday`: a later day without a month lies in the previous month; 0 for today
};

struct LanguageSettings {
    Counted<bool> precedence = true;       ///< mode A (`_mode2`): * and / bind tighter than + and -
    Counted<bool> identifierLexer = true;  ///< mode B (`_mode2`)
    Counted<bool> version3 = true;         ///< mode C (`_mode3`): the version switch and the new condition syntax
    bool mode4 = false;                    ///< mode D
    bool mode5 = false;                    ///< mode E
    bool version6 = false;  ///< mode F (`_mode6`, `.ver 6`): a false condition looks for `.else` on its line
    int oldIfDefined = 0;   ///< `.oldifdf`
    Counted<bool> substitution = false;          ///< "substitution": 'name' is replaced by the variable's value
    Counted<bool> repeatedSubstitution = false;  ///< `.esdouble`: a substituted value is searched for apostrophes too
    bool data = false;                           ///< "data"
    bool comment = false;                        ///< "comment"
    bool textComment = false;                    ///< "txtcomment"
    bool textSwitch = false;                     ///< `.estxt`, `.dstxt`
    bool macro = true;                           ///< "macro"
    bool paragraph = false;                      ///< "paragraf"
    bool escape = false;                         ///< "esc"
    bool carriageReturn = false;                 ///< "cr"
    bool fullDate = false;                       ///< "full_date"
    bool questionsAndAnswers = false;            ///< "qa"
};

struct RunSettings {
    bool breakAllowed = true;     ///< Ctrl+C opens the break menu
    bool editorOnError = true;    ///< `.edi`, `.noedi`
    bool help = true;             ///< `.hlp`, `.nohlp`
    bool stop = false;            ///< `.stop`, `.nostop`
    Counted<bool> trace = false;  ///< "trace"
    bool traceShell = false;      ///< "tracedos"
    bool quiet = false;           ///< "quiet": output is suppressed
    bool display = false;         ///< "display"
    bool restartWithRm = false;   ///< "rm": the program RM runs whenever a program ends
    bool inputIsFatal = false;    ///< "vst_fatal"
    bool free = false;            ///< "free": `.xy` followed by no sign of alignment writes as `.xy `
    bool stopTime = false;        ///< `.stoptime`
    bool noFreeCore = false;      ///< `.nofreecore`
    int helpNumber = 0;           ///< `.help`: the topic that the help key asks for
    std::string helpProgram;      ///< `.help`: the outside program that shows topics
    std::string helpArgument;
    std::string shellWindowTitle;  ///< `.doswin`
    std::vector<int> shellWindowPlace;
    bool sound = true;  ///< `.sound`, `.nosound`
};

struct TextSettings {
    int codePage = 0;  ///< the configured internal code page
};

struct FileSettings {
    bool longNames = true;      ///< "long_name"
    bool namesKeepCase = true;  ///< "long_name2"
    bool openRetries = true;
    bool deleteRetries = false;
    bool directDelete = true;         ///< files are deleted, not moved to the trash
    bool lockEverywhere = true;       ///< "local_lock": records are locked on local drives too
    bool recordCache = false;         ///< "cache"
    uint16_t openToAllCode = 0x6B1D;  ///< the access code of enciphered files that anyone may read
    uint16_t accessCode = 0;          ///< `.password`: new files are enciphered with it; 0 leaves them plain
    uint16_t readingAccessCode = 0;   ///< what enciphered text files are read with; 0: `accessCode`
    bool askBeforeForeignRead = true;
    bool inMemoryDirectory = false;  ///< `cd <>`: names without a drive are in-memory files
    bool checkNameCase = false;      ///< warn of a name whose case differs from the disk's
    bool traceFiles = false;         ///< every open and close is written to the trace
    bool flushOnClose = false;       ///< a written file reaches the disk before its close returns
    int memoryLimit = 0;             ///< the most free memory that is admitted to, in units of 128 KB; 0 for no limit
    std::string lineEnd = "\r\n";
};

struct TableSettings {
    bool binarySearch = false;             ///< "binary_search"
    bool asterisk = false;                 ///< "asterisk"
    bool oldFormat = false;                ///< `.oldrda`, `.newrda`
    std::vector<std::string> secretNames;  ///< `.secret`
    bool trailer = false;                  ///< every new definition gets a record trailer
    int64_t unsortedLimit = 0;             ///< `_setunsort`
    int recordCheck = 1;  ///< a bad check word is 0 ignored, 1 an error, 2 a silent failure of the read
};

struct ScreenSettings {
    int rows = 25;
    int columns = 80;
    bool sizeGiven = false;  ///< rows and columns were configured, and hold in graphic mode too
    bool rowsFixed = false;
    bool columnsFixed = false;
    int fontMode = 0;      ///< 0 the cell font, 1 graphic mode with font slots, 3 full graphics
    int displayType = -1;  ///< the place of its letter in "HCEVSAT"; -1 when not configured
    int videoMode = 0;     ///< 41 and 91 mean a base window without a title
    int fontNumber = 0;
    int messageLines = 1;
    uint16_t bottomLineAttribute = 0;  ///< 0: the inverse of the default attribute
    bool startMaximized = false;
    bool startMinimized = false;
    int menuStyle = 0;  ///< 3: neither menu nor toolbar
    bool largeToolbar = false;
    bool toolbar = false;         ///< "toolbar"
    bool toolbarAll = false;      ///< "toolbar_all"
    bool snow = false;            ///< "snow"
    bool paletteReset = false;    ///< "palette_reset"
    bool graphics = false;        ///< "graphics"
    bool showBar = false;         ///< "show_bar"
    bool refresh = false;         ///< "refresh"
    bool transparent = false;     ///< "transparent"
    bool windowCursor = false;    ///< "wincur"
    bool windows = false;         ///< "windows"
    int formRefresh = 0;          ///< `.vstrefr`, plus 1
    std::vector<int> memoWindow;  ///< `.setmemo`: row, column, height, width and window flags, as far as given
    std::string pickerOptions;    ///< `.setdir`: the menu style of the pickers
    /// `.setdir`: where a picker asked for at row 0 opens its menu: row, column, rows and the columns code (the number
    /// of columns times 1000 plus the width in cells). All 0: none is stored.
    std::array<int, 4> pickerPlacement{};
    bool moveWindows = false;  ///< "movewin"
    bool choiceLists = false;  ///< menus of one column are shown as choice lists
};

struct InputSettings {
    int doubleClickTicks = 0;      ///< of 55 ms; 0: a double click is two clicks
    int hoverDelay = 0;            ///< `.delay`: before a pull-down menu opens under the pointer
    std::string shellCommand;      ///< `.command`: what Ctrl+F3 runs
    bool history = true;           ///< typed lines are remembered
    bool controlZ = false;         ///< "control-z"
    bool mouse = true;             ///< "mouse"
    bool mouseCursor = false;      ///< "mcur"
    bool mouseShown = false;       ///< "mshow"
    bool mouseCursorOnly = false;  ///< "mcur_only"
    bool click = false;            ///< "click"
    bool key = true;               ///< "key"
    bool f8 = false;               ///< "f8"
    bool insert = false;           ///< "insert"
    bool touch = false;            ///< "touch"
    bool twoPanelKeys = false;     ///< "norton"
};

struct PrintSettings {
    int formLength = 65;        ///< lines on a page
    int formWidth = 72;         ///< characters on a line
    bool singleSheets = false;  ///< the option "li" is the default
    uint16_t outputAttribute = 0;
    bool preview50 = false;                ///< "preview_50"
    bool preview60 = false;                ///< "preview_60"
    bool printerSetUp = false;             ///< "prnset"
    bool printerParameters = false;        ///< "prnpar"
    bool printerTest = false;              ///< "prntest"
    int portNumber = 0;                    ///< `.setprnnum`
    int dotsPerInch = 0;                   ///< `.setprninch`
    std::array<int, 3> zoom{100, 100, 1};  ///< `.zoom`: two factors and their divisor
    std::vector<std::string> driverNames;  ///< `.setlpdriver`
    std::string fixedOutput;               ///< `.fix_output`
    bool czechLetters = true;              ///< `.lpczech`
    bool resetAtStart = true;              ///< `.lpreset`
    static constexpr int kPortTimeout = 120;
    static constexpr int kLongPortTimeout = 1800;
    /// How long a printer port may take a write before the user is asked; until a screen line is read, 5000.
    int portTimeoutSeconds = 5000;
    bool abortDialog = false;  ///< "dialog": the abort box is served while printing
    int copies = 1;            ///< of each job for the system's printers, as the print dialog set them
};

struct PathSettings {
    std::string startDirectory;  ///< with its drive and a final backslash
    /// The command line or the configuration named the start directory, which then holds the station's histories.
    bool startDirectoryNamed = false;
    std::string programSearchPath = "\\zorovuro;c:\\zorovuro;\\tr;c:\\tr;";
    std::string startPathList;  ///< where the key assignment files are looked for
    std::string helpFile;       ///< `_sethlp`
    std::string configFile = "init5w";
    std::string printerDriverFile = "prn5w";
    std::string graphicsFontFile = "graf5w";
    std::string screenFontFile = "font5w";
    std::string certificateFolder;           ///< the PEM files with which documents are signed
    std::array<std::string, 9> serialPorts;  ///< the devices of serial ports 1 to 9, as system paths
    bool readOnlyStart = false;              ///< the start directory cannot be written
};

struct NetworkSettings {
    /// A transfer that moves less than a byte a second for this long fails (`TUVAK_STALL_SECONDS`).
    int stallSeconds = 60;
    /// The servers, without a port, that may be sent a password without TLS (`TUVAK_CLEAR_LOGIN`).
    std::vector<std::string> clearLoginServers;
};

/// The keys of a hint bar and what it calls them.
struct KeyHintBar {
    std::vector<int> codes;
    std::vector<std::string> labels;
};

/// The key codes of the file "setfun5", a list for each section; empty where the file says nothing.
struct KeyAssignments {
    std::vector<int> editor;
    std::vector<int> input;
    std::vector<int> completion;
    std::vector<int> recordEditor;
    std::vector<int> menu;
    std::vector<int> grid;
};

/// What the configuration file gives by position. Switches with a known meaning are copied to their names above.
struct Configuration {
    static constexpr int kColourCount = 101;
    static constexpr int kBaseTextColour = 6;
    static constexpr int kBaseFrameColour = 7;

    /// Six colour bytes and a font slot.
    struct ColourSet {
        std::array<uint8_t, 6> colours{};
        int fontSlot = 0;
    };

    std::array<uint16_t, kColourCount> colourTable = defaultColours();  ///< cell attributes
    std::vector<std::array<int, 3>> paletteTriples;
    std::vector<ColourSet> colourSets;
    std::array<uint16_t, 64> switches{};
    std::array<int, 41> options{};  ///< those behind "::" on the switch line, and the further ones of `_mode`
    std::array<KeyHintBar, 3> keyHintBars;
    KeyAssignments keyAssignments;

    static std::array<uint16_t, kColourCount> defaultColours();
};

struct Settings {
    NumberSettings numbers;
    DateSettings dates;
    LanguageSettings language;
    RunSettings run;
    TextSettings text;
    FileSettings files;
    TableSettings tables;
    ScreenSettings screen;
    InputSettings input;
    PrintSettings print;
    PathSettings paths;
    NetworkSettings network;
    Configuration config;
};

/// The settings in force for the calling thread: the program's, or a worker's own copy. Not for use by static
/// initialisers.
inline Settings& settings() { return *runtimeThread().settings; }

/// Gives the calling thread its own settings for as long as the object lives. A worker thread takes a copy of its
/// starter's, made before it starts, so that it reads and changes switches without racing the program.
class [[nodiscard]] OwnSettings {
public:
    explicit OwnSettings(Settings& own) {
        runtimeThread().settings = &own;
        noteSettingsChange();
    }
    ~OwnSettings() {
        runtimeThread().settings = &detail::liveSettings;
        noteSettingsChange();
    }
    OwnSettings(const OwnSettings&) = delete;
    OwnSettings& operator=(const OwnSettings&) = delete;
};

/// The settings as the configuration left them: what the end of a program goes back to.
Settings& configuredSettings();

}  // namespace tuvak::inline runtime
