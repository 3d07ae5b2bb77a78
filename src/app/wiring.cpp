#include "app/wiring.h"

#include "commands/statements.h"
#include "editor/help_viewer.h"
#include "forms/form_functions.h"
#include "forms/form_utility.h"
#include "forms/grid/grid_viewer.h"
#include "host/system.h"
#include "interp/context.h"
#include "interp/flow.h"
#include "interp/functions/builtins.h"
#include "interp/program/actions.h"
#include "menus/desk/calculator.h"
#include "menus/desk/desk_functions.h"
#include "menus/desk/screen_keyboards.h"
#include "menus/system_menus.h"
#include "print/picture_records.h"
#include "print/print_job.h"
#include "print/printer_menu.h"
#include "print/screen_print.h"
#include "print/shown_pictures.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_operations.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "runtime/shell.h"
#include "screen/input_client.h"
#include "screen/line_pictures.h"
#include "screen/main_window.h"
#include "screen/window_record.h"
#include "tables/odbc/odbc_table.h"
#include "tables/query/table_functions.h"
#include "tables/values/field_walker.h"
#include "utilities/formatter/formatter.h"
#include "utilities/reports/reports.h"
#include "utilities/threads/workers.h"
#include "utilities/utilities.h"

namespace tuvak::inline app {

namespace {

void openCommandShell(const InputSettings& input) {
    const std::string& configured = input.shellCommand;
    if (!configured.empty()) {
        runShellCommand(configured);
    } else if (showsCells()) {
        // The screen is in a terminal: the user's own shell takes it over until it ends.
        runShellCommand("exec \"${SHELL:-/bin/sh}\"");
    } else if (hasDesktopWindow()) {
        runShellCommand("x-terminal-emulator");
    }
}

/// The system's own help: in the current directory, else beside the program.
std::string systemHelpFile() {
    constexpr std::string_view kSystemHelp = "dok588.xhl";
    if (fileExists(kSystemHelp)) return std::string(kSystemHelp);
    return fromHostName(host::programDirectory()) + '\\' + std::string(kSystemHelp);
}

/// F1 shows the program's help at its current number, or without a number the start of the system's help; Ctrl+F1
/// only the program's. Alt+F1 opens the system's manual, F12 the index of the program's help, else of the system's.
bool showHelpForKey(const Settings& live, HelpTopic topic) {
    constexpr int kFirstTopic = 1;
    constexpr int kManualTopic = 549;
    const std::string& file = live.paths.helpFile;
    const int number = live.run.helpNumber;
    switch (topic) {
        case HelpTopic::Current:
            if (number == 0) return showHelp(systemHelpFile(), kFirstTopic) >= 0;
            [[fallthrough]];
        case HelpTopic::Program: return !file.empty() && showHelp(file, number) >= 0;
        case HelpTopic::Manual: return showHelp(systemHelpFile(), kManualTopic) >= 0;
        case HelpTopic::Index: return showHelpIndex(file.empty() ? systemHelpFile() : file) >= 0;
    }
    return false;
}

/// Keys are only ever read by a thread that runs statements.
void wireInput() {
    InputClient& client = inputClient();
    // The break key can be read while the start picture waits, before the first context is made; nothing runs then
    // that it could break.
    client.breakHandler = [](KeyCode cause) {
        if (const InterpreterContext* context = currentContext()) breakHandler(context->settings().run, cause);
    };
    client.chooseLine = chooseLine;
    client.runCommandShell = [] { openCommandShell(currentContext()->settings().input); };
    client.printScreen = graphicPrintScreen;
    client.runPrinterCommand = [](PrinterCommand command) {
        switch (command) {
            case PrinterCommand::Setup: leaveToRunState(runWithSavedContext(*currentContext(), ".setprnd")); return;
            case PrinterCommand::Parameters: showPrintParameters(currentContext()->settings().print); return;
            case PrinterCommand::TestPage: printTestPage(); return;
        }
    };
    client.runCalculator = [] { static_cast<void>(calculator({}, 0, false, true)); };
    client.showScreenKeyboard = [](ScreenKeyboard kind) {
        // At the bottom of the screen, out of the way of most inputs.
        const Point corner{currentWindowRecord().screenSize.height, 0};
        kind == ScreenKeyboard::Text ? textKeyboard(corner, false) : numericKeypad(corner, 0);
    };
    client.showCallNesting = [] { showCallNesting(*currentContext()); };
    client.showHelp = [](HelpTopic topic) { return showHelpForKey(currentContext()->settings(), topic); };
    client.runButtonAction = [](std::string_view action, bool inList) {
        callProgramAction(*currentContext(), action, inList ? ActionCalls::Refused : ActionCalls::Allowed);
    };
    client.runMenuStatement = [](std::string_view statement) {
        leaveToRunState(runWithSavedContext(*currentContext(), statement));
    };
    client.setMenuVariable = [](std::string_view text) {
        leaveToRunState(currentContext()->variables.assignVariable("$grdmen", std::string(text)));
    };
}

}  // namespace

void wireFloors() {
    wireInput();
    registerStatements(statementRegistry());
    registerUtilities(utilityRegistry());
    registerFormUtilities(utilityRegistry());
    registerGridUtility(utilityRegistry());
    registerBuiltinFunctions();
    registerFormFunctions();
    registerTableFunctions();
    registerWrapFunction();
    registerDeskTools();
    registerHtmlFunction();
    outputChannels().printer = printChannelWrite;
    pictureFieldText() = printedPictureField;
    linePictureDrawer() = drawLinePicture;
    setFileClient(&threadFileClient());
    registerOdbcTables();
}

}  // namespace tuvak::inline app
