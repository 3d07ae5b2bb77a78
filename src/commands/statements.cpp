/*
 * Fills the given registry by passing it through the register functions of the command families,
 * one after the other. Some of these also hook into state shared by the process, so a second pass
 * would do more than enter the same names again: registerConsoleStatements, for one, would add
 * another reset handler.
 */
#include "commands/statements.h"
#include "commands/data_files/data_file_statements.h"

#include "commands/binary_files.h"
#include "commands/crypto_statements.h"
#include "commands/directory_statements.h"
#include "commands/document_statements.h"
#include "commands/file_commands.h"
#include "commands/masks/mask_statements.h"
#include "commands/menus/menu_statements.h"
#include "commands/network_statements.h"
#include "commands/picker_statements.h"
#include "commands/program/program_statements.h"
#include "commands/serial_statements.h"
#include "commands/settings/settings_statements.h"
#include "commands/system/system_statements.h"
#include "commands/text_files.h"
#include "commands/text_tests.h"
#include "commands/variable_statements.h"
#include "commands/windows/window_statements.h"

namespace tuvak::inline commands {

void registerStatements(StatementRegistry& statements) {
    registerFlowStatements(statements);
    registerCallStatements(statements);
    registerSwitchStatements(statements);
    registerMacroStatements(statements);
    registerTextStatements(statements);
    registerTextFileStatements(statements);
    registerBinaryFileStatements(statements);
    registerSerialStatements(statements);
    registerFileCommands(statements);
    registerDirectoryStatements(statements);
    registerPickerStatements(statements);
    registerWindowStatements(statements);
    registerPositionedStatements(statements);
    registerPointerAndColourStatements(statements);
    registerBarStatements(statements);
    registerPanelStatement(statements);
    registerCompilerStatements(statements);
    registerShellStatements(statements);
    registerConsoleStatements(statements);
    registerEditorStatements(statements);
    registerThreadStatements(statements);
    // Besides its statements this connects the trace hooks, the input client and the dbg function
    // to the Debugger of the process. Its reset handler goes in with addFirst, ahead of the one
    // that registerConsoleStatements has added by then.
    registerDebugger(statements);
    registerTextTestStatements(statements);
    registerVariableStatements(statements);
    registerQuestionStatements(statements);
    registerMenuStatements(statements);
    registerDataFileStatements(statements);
    // Stands for a whole group: options, variable lists, the calendar, printing and the other
    // settings families have register functions of their own, which are not called from here.
    registerSettingsStatements(statements);
    registerDocumentStatements(statements);
    registerMaskStatements(statements);
    registerCryptoStatements(statements);
    registerNetworkStatements(statements);
    registerDdeStatements(statements);
}

}  // namespace tuvak::inline commands
