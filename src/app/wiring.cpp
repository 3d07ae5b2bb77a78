#include "app/wiring.h"

#include "commands/statements.h"
#include "editor/help_viewer.h"
#include "forms/form_utility.h"
#include "interp/context.h"
#include "interp/flow.h"
#include "interp/functions/builtins.h"
#include "interp/program/actions.h"
#include "menus/system_menus.h"
#include "print/print_job.h"
#include "print/screen_print.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "runtime/shell.h"
#include "screen/input_client.h"
#include "screen/main_window.h"
#include "tables/odbc/odbc_table.h"
#include "tables/query/table_functions.h"
#include "utilities/reports/reports.h"
#include "utilities/threads/workers.h"
#include "utilities/utilities.h"

namespace tuvak::inline app {

namespace {

void openCommandShell() {
    const std::string& configured = settings().input.shellCommand;
    if (!configured.empty() || hasDesktopWindow())
        runShellCommand(configured.empty() ? "x-terminal-emulator" : configured);
}

/// Keys are only ever read by a thread that runs statements.
void wireInput() {
    InputClient& client = inputClient();
    client.breakHandler = breakHandler;
    client.chooseLine = chooseLine;
    client.runCommandShell = openCommandShell;
    client.printScreen = graphicPrintScreen;
    client.showCallNesting = [] { showCallNesting(*currentContext()); };
    client.showHelp = [](HelpTopic topic) {
        const std::string& file = settings().paths.helpFile;
        if (file.empty() || (topic != HelpTopic::Current && topic != HelpTopic::Program)) return false;
        return showHelp(file, settings().run.helpNumber) >= 0;
    };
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
    registerBuiltinFunctions();
    registerTableFunctions();
    registerWrapFunction();
    outputChannels().printer = printChannelWrite;
    setFileClient(&threadFileClient());
    registerOdbcTables();
}

}  // namespace tuvak::inline app
