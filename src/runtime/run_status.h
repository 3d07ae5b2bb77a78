#pragma once

// What a thread's run state records: why it stops, which utility runs and what that utility asks of the floors
// below it.

namespace tuvak::inline runtime {

/// Why a thread does not go on with its statement. Everything returns at once while it is not Running.
enum class RunStatus : int {
    Running = 0,
    Error = 1,        ///< a run-time error was raised
    SystemError = 2,  ///< handleRuntimeError reported one
    Aborted = 3,      ///< an abort or the run-time limit
    Break = 5,        ///< stopped from the break menu
    InputEnded = 10,
    EditorExit = 26,
    DialogueEnded = 99,  ///< an empty answer ended a utility, which is no error
    Reenter = 999,       ///< the program is to be entered again through its call line
};

// clang-format off
/// The numbered utilities, by their keywords.
enum class Utility : int {
    None = -1,
    Akk = 0, Ari, Cmt, Cob, Cpo, Dat, Edd, Edk, Inf, Inv,
    Kal = 10, Kon, Lst, Opt, Sje, Spo, Sum, Tbn, Tri, Typ,
    Vsd = 20, Vsk, Vst, Zmt, Zuz, Nak, Pip, VstAgain, Pro, Grf,
    Ind = 30, Ded, Roz, Grd, Spr, Tst, Chm, Htm, Csv, Ins,
    Trs = 40, Xml, Eml, Eds, Xls,
    TextEditor = 99,  ///< has no keyword
};
// clang-format on
inline constexpr int kUtilityCount = 45;

inline constexpr int kMainThreadNumber = 0;
inline constexpr int kFirstEditorThreadNumber = 11;
/// The input kind of a prompt that names none.
inline constexpr int kPlainInputKind = 90;

/// The keys and buttons that a utility takes for its own, or reads otherwise than a program.
struct UtilityKeys {
    bool ownsHelpKey = false;         ///< F1 is the utility's, which has help of its own
    bool ownsProgramHelpKey = false;  ///< Ctrl+F1 is the utility's
    bool ownsBreakKey = false;        ///< the break key is the utility's
    bool ownsStopKey = false;         ///< Ctrl+E is the utility's, but in a list whose keypad operators are keys
    bool breakKeyCopies = false;      ///< Ctrl+C copies
    bool breakStaysInSystem = false;  ///< the break key ends the utility, not the system, even at the prompt
    bool takesCalculatorKey = false;  ///< the calculator hands its result on to the utility
    bool ownsMiddleButton = false;    ///< the middle mouse button is not a key
    bool closesWithEscape = false;    ///< closing the main window is Esc
    bool keypadMinusIsText = false;   ///< the minus of the keypad is a plain "-"
    bool shiftedPagingKeys = false;   ///< paging keys with Shift are keys of their own
};

/// What the text editor takes over from whatever it runs inside.
struct EditorTakeover {
    bool textEditingButtons = false;     ///< the toolbar saves and finds, and shows the program help in the text mode
    bool wheelScrollsText = false;       ///< the mouse wheel gives the editor's scroll keys, not the arrows
    bool ownsControlZ = false;           ///< Ctrl+Z is a key, not the end of the run
    bool middleDragMovesCursor = false;  ///< dragging with the middle button gives arrow keys outside a list too
    bool ownsBreakAndStopKeys = false;   ///< neither the break key nor Ctrl+E is the system's, in any list
    bool ownsDebuggerKey = false;        ///< Ctrl+F4 is a key, and opens no debugger
    bool ownsFitWindowKey = false;       ///< Ctrl+F6 is a key, and fits no window to the screen
};

/// How values and the lines around them are shown.
struct UtilityDisplay {
    bool programEditorTitle = false;  ///< the memo editor has the title of the program editor
    bool digitsAsNumbers = false;     ///< an item of digits shows as a plain number
    bool showsPictureNames = false;   ///< an item that names a picture shows the name
    bool keepsMessageLine = false;    ///< the message line holds the utility's own list, not a question's help
};

/// How tables are locked, written and stamped.
struct UtilityStorage {
    bool waitsSilentlyForLocks = true;   ///< a record locked by another is waited for without a word
    bool syncsEachWrite = false;         ///< an editor's table reaches the disk with every record
    bool reusesMemoRoom = false;         ///< a changed memo is written over the old one where it fits
    bool sharesRecordStamp = false;      ///< the records of one run through a table share the time of the first
    bool keepsUnchangedRecords = false;  ///< a sound record written back unchanged is not written again
};

/// How the utility's answers, and the names in them, are read.
struct UtilityAnswers {
    bool namesKeepCase = false;          ///< groups and items are told apart by case
    bool memosAsQuotedLines = false;     ///< a memo is answered as quoted lines, not from a file
    bool starredTableNames = false;      ///< a table name may be marked with "*"
    bool tableNamesHoldBlanks = false;   ///< an answer is a line of its own, so a table name in it may hold blanks
    bool passesOverOutputCodes = false;  ///< an option list may carry codes of the output, which it passes over
};

/// How errors are told while a utility runs.
struct UtilityErrors {
    bool onlyTellsNumberErrors = false;  ///< an arithmetic error is shown, and the work goes on with the next record
    bool showsAnswers = false;           ///< the statement of an error is the line of answers being read
    bool keepsRun = false;               ///< an error does not end the run, though the program ends on errors
    bool awaitsNoKey = false;            ///< a system error is shown without waiting for a key
};

/// How the floors below the utilities behave while one runs, by subject. The utility frame sets it from one table of
/// its own, so that no lower floor needs to know the utilities by their numbers. The defaults are a program's.
struct UtilityPolicy {
    UtilityKeys keys;
    EditorTakeover editor;
    UtilityDisplay display;
    UtilityStorage storage;
    UtilityAnswers answers;
    UtilityErrors errors;
};

struct RunState {
    RunStatus status = RunStatus::Running;
    Utility utility = Utility::None;
    UtilityPolicy policy;
    int threadNumber = kMainThreadNumber;  ///< 1 the thread manager, 2 to 9 workers, from 11 editors
    int lastError = 0;                     ///< number of the error reported last
    int savedResult = 0;                   ///< what handleRuntimeError answered last
    int inputKind = kPlainInputKind;       ///< what the last prompt asked for
    bool errorPending = false;             ///< an error was shown; cleared by whoever acts on it
    bool returnOnError = false;            ///< handleRuntimeError leaves Error in place of SystemError
    bool numberOverflowed = false;         ///< set by arithmetic, cleared by whoever wants to know
    bool utilityGaveUp = false;            ///< the utility left its work undone at the user's word: no error, but
                                           ///< its end status is that of a failure
};

}  // namespace tuvak::inline runtime
