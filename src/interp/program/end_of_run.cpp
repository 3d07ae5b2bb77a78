/*
 * Puts a thread's programs back to an empty state, in two depths. endProgramRun() wipes the run
 * data and closes the variable levels, then either releases the resources alone, when the system
 * is left, or goes on through endProgramReset(). That reset keeps an order: flow fields, resources
 * and variables, screen and input, and last the settings, from which the directory variables are
 * set.
 */
#include "interp/program/end_of_run.h"

#include "interp/program/flow_state.h"
#include "interp/registries.h"
#include "runtime/code_page.h"
#include "runtime/files/directory.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/input.h"
#include "screen/main_window.h"
#include "screen/text_window.h"

namespace tuvak::inline interp {
namespace {

void releaseProgramResources(InterpreterContext& context) {
    resetRegistry().run(context);
    context.variables.initSystemVariables();
    dirSearchCloseAll();
}

void resetScreenAndInput() {
    showTextWindowStack();
    closeAllTextWindows();
    flushScreenUpdate();
    closeKeyInputFile();
    setRunTimeLimit(0);
    setProgramKeys({});
    setClock({});
    inputState() = {};
    updateMenuEnabling(MenuEnabling::Reset);
}

void restoreSettingsBlock(InterpreterContext& context) {
    context.settings() = configuredSettings();
    selectCodePage(context.settings().text.codePage);
}

}  // namespace

void endProgramReset(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    flow.errorHandler.clear();
    flow.closeHandler.clear();
    flow.statementsAreTimed = false;
    flow.loops.clear();
    flow.definedNames.clear();
    flow.macros.clear();
    flow.inclusionAllowed = false;

    // Noted before the release, so that levels lost in it can be opened again: a reset begun at
    // level 2 goes on at no less than 2.
    const int level = context.variables.level();
    releaseProgramResources(context);
    while (context.variables.level() < level) context.variables.openLevel();
    resetScreenAndInput();
    restoreSettingsBlock(context);
    context.variables.setCurrentDirVariables(context.settings().files);
}

void endProgramRun(InterpreterContext& context, Afterwards afterwards) {
    FlowState& flow = *context.flow;
    context.runState().status = RunStatus::Running;
    context.runState().utility = Utility::None;
    context.runState().policy = {};
    context.line.load({});
    // Assigns the RunData base alone, so the flow's source and its links to the context survive.
    // The files lie outside that base and are cleared separately.
    static_cast<RunData&>(flow) = {};
    flow.files.clear();
    context.variables.closeLevelsAbove(0);
    if (afterwards == Afterwards::Leave) return releaseProgramResources(context);
    endProgramReset(context);
    context.runState().status = RunStatus::Running;
    context.runState().errorPending = false;
}

}  // namespace tuvak::inline interp
