/*
 * Runs a dialog panel from its opening to its end: runPanel builds it, hands it to PanelRun and
 * cleans up afterwards. The loop draws the focus, waits for a key and passes it to a handler,
 * which may edit a value, move the focus or ask to end. The statement texts of the panel and its
 * controls take part through the protocol values, which are set before a text runs and read after
 * it. A text refuses or redirects by changing the answer, so the answer has to be reset before a
 * run whose verdict counts.
 */
#include <algorithm>

#include "editor/editor_file.h"
#include "editor/text_editor.h"
#include "forms/panels/panel.h"
#include "forms/panels/panel_drawing.h"
#include "forms/panels/panel_values.h"
#include "forms/panels/record_lists.h"
#include "interp/context.h"
#include "interp/variable_objects.h"
#include "interp/variables.h"
#include "menus/choice_list.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "runtime/utility_frame.h"
#include "screen/cursor.h"
#include "screen/hint_box.h"
#include "screen/input.h"
#include "screen/line_editor.h"
#include "screen/mouse.h"
#include "screen/text_window.h"

namespace tuvak::inline panels {
namespace {

// Set before a text runs; when it is still there afterwards, the text has raised no objection.
constexpr int kNoAnswer = Protocol::kNoAnswer;

enum class Event { Entered = 1, Left = 2, Changed = 3 };

/// How a change came about, which decides where the focus goes after it.
struct Change {
    KeyCode endingKey = key::kNone;
    bool byMouse = false;
};

[[nodiscard]] bool isPassive(const PanelControl& control) {
    return control.type == ControlType::PictureSlot || control.type == ControlType::OutputWindow;
}

[[nodiscard]] bool opensList(const PanelControl& control) {
    return control.type == ControlType::Choice || control.type == ControlType::Memo ||
           control.type == ControlType::RecordChoice || control.type == ControlType::RecordList;
}

[[nodiscard]] bool isRecordList(const PanelControl& control) {
    return control.type == ControlType::RecordChoice || control.type == ControlType::RecordList;
}

[[nodiscard]] bool acceptsTyping(const PanelControl& control) {
    return control.isField() || ((control.type == ControlType::Choice || isRecordList(control)) && control.typable);
}

/// The panel while it runs: the focus, the keys and the mouse, and the protocol of the statement texts.
class PanelRun {
public:
    PanelRun(InterpreterContext& context, Panel& panel) : context_(context), panel_(panel) {}

    // The panel's own text comes first, as it may set variables and choose the first control; the
    // output windows follow, then the first control's text, and after that the keys.
    void run() {
        setState(context_, static_cast<int>(Event::Entered));
        setAnswer(context_, kNoAnswer);
        if (!runText(panel_.ownStatement)) return;
        const int first = readProtocol(context_).answer;
        // The opening text may name the first control by its number; with five controls 3 is taken
        // and 9 falls back to 1.
        if (first != kNoAnswer) focus_ = first >= 1 && first <= count() ? first : 1;
        for (const PanelControl& control : panel_.controls) {
            if (control.type == ControlType::OutputWindow) runOutputWindow(context_, control, 0);
        }
        if (context_.aborted()) return;
        if (count() > 0) {
            // When there are only passive controls this gives 0, and the loop then serves just
            // Escape and the mouse.
            focus_ = firstActive(focus_, 1);
            if (focus_ > 0) enter(focus_, 0);
        }
        while (!ended_ && !context_.aborted()) {
            // The handlers redraw with the normal look, so the focus mark is painted anew before
            // each key.
            showFocus();
            const KeyCode code = getKey();
            if (context_.aborted()) return;
            handleKey(code);
        }
    }

private:
    int count() const { return panel_.focusCount(); }
    PanelControl& control(int index) { return panel_.focusControl(index); }
    [[nodiscard]] bool hasFocus() const { return focus_ >= 1 && focus_ <= count(); }

    [[nodiscard]] bool runText(std::string_view text) { return runControlText(context_, text); }

    // The count is added because the remainder of a negative number is not positive in C++: with
    // five controls 0 becomes 5 and 6 becomes 1. Callers make sure of at least one control, as a
    // count of 0 would divide by zero.
    int wrapped(int index) const { return ((index - 1) % count() + count()) % count() + 1; }

    /// The first control from `index` on, in the direction, that can keep the focus; 0 when none can.
    int firstActive(int index, int direction) {
        for (int tried = 0; tried < count(); ++tried, index = wrapped(index + direction)) {
            if (!isPassive(control(index))) return index;
        }
        return 0;
    }

    void showFocus() {
        if (hasFocus()) drawControl(context_, panel_, control(focus_), ControlLook::Focused);
    }

    void redraw(int index) { drawControl(context_, panel_, control(index), ControlLook::Normal); }

    void redrawOthers() {
        for (int index = 1; index <= count(); ++index) {
            // The focused control is left to showFocus in the loop. An output window needs its
            // text run again, because drawing it clears the field.
            if (index == focus_) continue;
            redraw(index);
            if (control(index).type == ControlType::OutputWindow) runOutputWindow(context_, control(index), 0);
        }
    }

    void enter(int index, int step) {
        PanelControl& entered = control(index);
        // Set before the text runs, so the focus stays here when the text fails or the control is
        // passive.
        focus_ = index;
        if (isPassive(entered)) return;
        setState(context_, static_cast<int>(Event::Entered));
        setStep(context_, step);
        setAnswer(context_, kNoAnswer);
        if (!runText(entered.statement)) return;
        // The state was set to Entered, so a 0 comes from the text and asks for the mouse pointer
        // in the middle of the control.
        if (readProtocol(context_).state == 0) {
            const Rect area = entered.area;
            mousePositionEvent({area.top + area.height / 2, area.left + area.width / 2});
        }
        const int answer = readProtocol(context_).answer;
        // The answer is a distance: from control 2 an answer of 2 leads to 4, limited to the last
        // control. The text of the control reached this way does not run here.
        if (answer != 0 && answer != kNoAnswer) focus_ = firstActive(std::clamp(index + answer, 1, count()), 1);
    }

    /// Moves the focus, asking the control that loses it first.
    void moveFocus(int target, KeyCode by = key::kNone) {
        if (!hasFocus() || count() == 0) return;
        // Taken before wrapping, so that a step past the last control goes on searching forwards
        // from the first.
        const int direction = target < focus_ ? -1 : 1;
        target = firstActive(wrapped(target), direction);
        if (target == 0 || target == focus_) return;
        const int old = focus_;
        PanelControl& leaving = control(old);
        if (leaving.type != ControlType::OutputWindow) {
            setState(context_, static_cast<int>(Event::Left));
            // The text sees the signed distance; from control 4 of 4 to 1 it is -3.
            setStep(context_, target - old);
            setAnswer(context_, kNoAnswer);
            if (!runText(leaving.statement)) return;
            const int answer = readProtocol(context_).answer;
            // An answer of 0 holds the focus, except on a button that is left by next().
            if (answer == 0 && !(leaving.type == ControlType::Button && by == key::kTab)) return;
            // A positive answer sends the focus further: target 3 with answer 2 becomes 5, and
            // past the end it stops at the last control instead of wrapping.
            if (answer != kNoAnswer && answer >= 1) target = std::min(target + answer, count());
        }
        redraw(old);
        enter(target, target - old);
    }

    void next() { moveFocus(focus_ + 1, key::kTab); }
    void previous() { moveFocus(focus_ - 1); }

    // ---- Ending

    void tryToEnd() {
        setState(context_, static_cast<int>(Event::Left));
        setAnswer(context_, kNoAnswer);
        if (!runText(panel_.ownStatement)) return;
        ended_ = readProtocol(context_).answer == kNoAnswer;
    }

    void press(PanelControl& button) {
        setEndingKey(context_, 0);
        setState(context_, static_cast<int>(Event::Changed));
        setAnswer(context_, kNoAnswer);
        if (!runText(button.statement)) return;
        const bool accepted = readProtocol(context_).answer == kNoAnswer;
        // The variable records whether the text accepted the press, and has to be set before
        // tryToEnd, whose text may read it.
        if (!context_.variables.assignVariable(button.variable, accepted)) return;
        if (accepted) tryToEnd();
    }

    // ---- Changes

    void changed(PanelControl& changedControl, Change change, int event = static_cast<int>(Event::Changed)) {
        setState(context_, event);
        setAnswer(context_, kNoAnswer);
        if (!runText(changedControl.statement)) return;
        const Protocol protocol = readProtocol(context_);
        setAnswer(context_, kNoAnswer);
        // A text that has altered other controls' variables sets the state to kNoAnswer to have
        // them drawn again.
        if (protocol.state == kNoAnswer) redrawOthers();
        // Arrow keys and clicks choose inside a group, so a change there keeps the focus.
        if (changedControl.isGroup() || protocol.answer == 0) return;
        if (protocol.answer != kNoAnswer) {
            moveFocus(std::clamp(focus_ + protocol.answer, 1, count()));
            return;
        }
        if (change.byMouse) return;
        switch (change.endingKey) {
            case key::kEscape: tryToEnd(); break;
            case key::kTab:
            case key::kDown: next(); break;
            case key::kShiftTab:
            case key::kUp: previous(); break;
            default:
                // Enter and other keys stop at the last control, where Tab wraps round to the
                // first.
                if (focus_ < count()) next();
        }
    }

    void editField(PanelControl& field, KeyCode first) {
        std::string text = isRecordList(field) ? recordFieldText(context_, field) : loadControlValue(context_, field);
        const EditField editing{.position = {field.field.top + currentTextWindow().cell.ascent(), field.field.left},
                                .visibleWidth = field.fieldLength,
                                .maxLength = static_cast<std::size_t>(field.fieldLength),
                                .attribute = panel_.colours.focusedField,
                                .firstKey = first};
        setCursorChar(kDefaultCaret);
        const OnExit hideCaret([] { setCursorChar(kNoCaret); });
        const int length = editTextField(text, editing);
        if (context_.aborted()) return;
        const KeyCode ending = inputState().lastKey;
        // A negative length means the edit was given up: nothing is stored, and the redraw brings
        // the variable's value back.
        if (length < 0) {
            redraw(focus_);
            if (ending == key::kEscape) {
                setEndingKey(context_, key::kEscape);
                tryToEnd();
            }
            return;
        }
        // Storing comes before the control's text, which thus finds the new value; when it fails,
        // neither the text runs nor the focus moves.
        if (!(isRecordList(field) ? storeRecordField(context_, field, text)
                                  : storeControlValue(context_, field, text))) {
            return;
        }
        setEndingKey(context_, ending);
        redraw(focus_);
        changed(field, {.endingKey = ending});
    }

    void stepItem(PanelControl& group, int direction) {
        const int items = static_cast<int>(group.items.size());
        for (int tried = 1; tried <= items; ++tried) {
            // Wraps in both directions: in a group of four, one step down from index 3 gives 0.
            // The last try returns to the current item, so a group with one usable item chooses it
            // again.
            const int candidate = ((group.current + direction * tried) % items + items) % items;
            if (group.items[static_cast<std::size_t>(candidate)].dimmed) continue;
            group.current = candidate;
            // Moving within a radio group is already a choice; in check boxes it only shifts the
            // mark, and Space switches the item.
            if (group.type == ControlType::RadioGroup) {
                if (!assignNumber(context_, group, candidate + 1)) return;
                redraw(focus_);
                changed(group, {});
            }
            return;
        }
    }

    void toggleItem(PanelControl& boxes, int item, Change change = {}) {
        if (item >= static_cast<int>(boxes.items.size()) || boxes.items[static_cast<std::size_t>(item)].dimmed) return;
        std::string states = textOf(context_, boxes);
        // A short string gets a character for each item before one is changed: "1" with four boxes
        // becomes "1000", and switching index 2 gives "1010".
        if (states.size() < boxes.items.size()) states.resize(boxes.items.size(), '0');
        char& state = states[static_cast<std::size_t>(item)];
        state = state == '1' || state == '3' ? '0' : '1';
        if (!assignText(context_, boxes, states)) return;
        redraw(focus_);
        changed(boxes, change);
    }

    void chooseItem(PanelControl& group, int item, Change change) {
        if (group.items[static_cast<std::size_t>(item)].dimmed) return;
        group.current = item;
        if (group.type == ControlType::CheckBoxes) return toggleItem(group, item, change);
        if (!assignNumber(context_, group, item + 1)) return;
        redraw(focus_);
        changed(group, change);
    }

    /// Where choice lists are configured, the items are shown as those of a pop-up menu (see `choiceItemValue`).
    void openChoice(PanelControl& choice) {
        MenuTexts texts;
        const std::string current(trimRight(textOf(context_, choice)));
        int preselected = 1;
        for (const GroupItem& item : choice.items) {
            texts.entries.push_back(item.caption);
            // The variable holds the stored form of an item, which may differ from the caption
            // shown, so the comparison goes through choiceItemValue. When several items match, the
            // last is preselected; when none does, the first.
            if (choiceItemValue(context_.settings().screen, item.caption) == current)
                preselected = static_cast<int>(texts.entries.size());
        }
        MenuRequest request{.style = systemMenuStyle(),
                            .colours = {.normal = panel_.colours.list, .current = panel_.colours.focusedList},
                            .place = {.corner = {choice.field.bottom(), choice.field.left},
                                      .vertical = MenuPlace::Align::Corner,
                                      .horizontal = MenuPlace::Align::Corner},
                            .preselected = preselected};
        const MenuOutcome outcome = showChoiceList(
            request, texts, 0, context_.settings().screen.choiceLists ? ChoiceMode::PopupItems : ChoiceMode::Menu);
        if (context_.aborted()) return;
        setEndingKey(context_, outcome.key);
        if (outcome.choice < 1 || outcome.key == key::kEscape) return;
        const std::string& chosen = texts.entries[static_cast<std::size_t>(outcome.choice - 1)];
        if (!assignText(context_, choice, choiceItemValue(context_.settings().screen, chosen))) return;
        redraw(focus_);
        // Enter is reported whatever key closed the list, so the focus moves on to the next
        // control.
        changed(choice, {.endingKey = key::kEnter});
    }

    void openMemo(PanelControl& memo) {
        Variable* variable = controlVariable(context_, memo);
        auto* file = variable ? variable->objectAs<MemoryFile>() : nullptr;
        if (!file) return;
        TextEncoding encoding;
        GapBuffer buffer(decodeStoredText(file->bytes, encoding));
        // Carries the edited text out of the block below; the memo's bytes are replaced only when
        // the editor's window is gone.
        std::optional<std::string> kept;
        {
            const int panelWindow = currentTextWindowIndex();
            if (!openTextWindow(memo.field, panel_.colours.field, 0, WindowFit::Exact)) return;
            // The panel's window must be current again before the redraw and the control's text,
            // hence the inner block, whose end runs this.
            const OnExit back([panelWindow] {
                closeWindow();
                selectTextWindow(panelWindow);
            });
            const UtilityFrame utility = UtilityFrame::inside(Utility::TextEditor);
            const EditorOptions options{.mode = EditorMode::Edit,
                                        .line = 0,
                                        .colours = std::nullopt,
                                        .title = memo.caption,
                                        .save = [&](const GapBuffer& edited) {
                                            kept = encodeEditedText(edited.text(), encoding);
                                            return true;
                                        }};
            const EditorResult result = runTextEditor(buffer, options);
            // A text saved from within the editor is kept however the editor ends; otherwise it
            // counts only when changed and accepted.
            if (!kept && result.changed && result.exit == EditorExit::Accepted) {
                kept = encodeEditedText(buffer.text(), encoding);
            }
        }
        if (context_.aborted() || !kept) return;
        file->bytes = std::move(*kept);
        // The old reading position may lie past the end of the new bytes.
        file->rewind();
        redraw(focus_);
        changed(memo, {.endingKey = key::kEnter});
    }

    void openRecords(PanelControl& list) {
        const RecordChoice choice = chooseRecord(context_, list, panel_.colours);
        if (context_.aborted()) return;
        const bool byKey = choice.key == key::kEnter || choice.key == key::kTab;
        const bool listMode = list.type == ControlType::RecordList;
        // Enter and Tab are reported alike: as Tab for a record list and as 0 for a record choice.
        setEndingKey(context_, byKey ? (listMode ? key::kTab : 0) : choice.key);
        if (!choice.chosen) return redraw(focus_);
        redraw(focus_);
        // Only Enter and Tab lead on to the next control; another way of choosing counts as a
        // mouse change and keeps the focus unless the text asks for a move.
        changed(list, {.endingKey = byKey ? key::kTab : key::kNone, .byMouse = !byKey}, byKey ? 3 : 2);
    }

    void open(PanelControl& opened) {
        switch (opened.type) {
            case ControlType::Choice: return openChoice(opened);
            case ControlType::Memo: return openMemo(opened);
            default: return openRecords(opened);
        }
    }

    // ---- Keys

    /// The control whose hot key or hot letter this is; 0 for none.
    int hotControl(KeyCode code, bool buttonsOnly) {
        for (int index = 1; index <= count(); ++index) {
            const PanelControl& candidate = control(index);
            if (buttonsOnly && candidate.type != ControlType::Button) continue;
            // A hot letter may be held by several controls; the first in focus order wins. With
            // buttonsOnly the bare letter counts, so 's' matches S without Alt.
            const bool matches =
                buttonsOnly ? candidate.hot.letter != 0 && candidate.hot.letter == toUpperCz(static_cast<char>(code))
                            : candidate.hot.key != key::kNone && candidate.hot.key == code;
            if (matches) return index;
        }
        return 0;
    }

    void focusAndPress(int index) {
        if (index != focus_) moveFocus(index);
        // The focus is checked again because a text may have refused the move or sent it
        // elsewhere; only a button that really has it is pressed.
        if (focus_ == index && control(index).type == ControlType::Button) press(control(index));
    }

    void handleKey(KeyCode code) {
        if (code == key::kEscape) {
            setEndingKey(context_, key::kEscape);
            return tryToEnd();
        }
        if ((code & key::kMouseFlag) != 0 || (code >= key::kLeftPress && code <= key::kRightDrag)) {
            return handleMouse(code & ~key::kMouseFlag);
        }
        // Escape and the mouse come before this test, so a panel without a focused control can
        // still be ended.
        if (!hasFocus()) return;
        PanelControl& current = control(focus_);
        switch (code) {
            case key::kTab:
            case key::kRight: return next();
            case key::kShiftTab:
            case key::kLeft: return previous();
            case key::kDown:
                if (current.isGroup()) return stepItem(current, 1);
                if (opensList(current)) return open(current);
                return next();
            case key::kUp:
                if (current.isGroup()) return stepItem(current, -1);
                return previous();
            case key::function(4):
                if (opensList(current)) open(current);
                return;
            case key::kSpace:
                if (current.type == ControlType::CheckBoxes) return toggleItem(current, current.current);
                break;
            case key::kEnter:
                if (current.type == ControlType::Button) return press(current);
                return next();
            default: break;
        }
        if (code >= key::kExtended) {
            if (const int index = hotControl(code, false)) focusAndPress(index);
            return;
        }
        // A button takes no typing, so a bare letter there looks for a button to press.
        if (current.type == ControlType::Button) {
            if (const int index = hotControl(code, true)) focusAndPress(index);
            return;
        }
        if (code >= key::kSpace && acceptsTyping(current)) editField(current, code);
    }

    // ---- The mouse

    int controlAt(Point point) {
        for (int index = 1; index <= count(); ++index) {
            if (control(index).area.contains(point)) return index;
        }
        return 0;
    }

    void handleMouse(KeyCode code) {
        if (code != key::kLeftPress && code != key::kLeftRelease && code != key::kRightPress) return;
        const Point pointer = mouseState().position;
        const int index = controlAt(pointer);
        if (index == 0) return;
        PanelControl& clicked = control(index);
        if (clicked.type == ControlType::OutputWindow) {
            if (code == key::kLeftRelease) return;
            // A press and, once the button is up again, its release; the release may ask for a redraw.
            const bool left = code == key::kLeftPress;
            runOutputWindow(context_, clicked, left ? 1 : 3);
            // The second run overwrites the state, so the one left by the press is kept for the
            // end.
            const int pressed = readProtocol(context_).state;
            waitWhileBusy();
            runOutputWindow(context_, clicked, left ? 2 : 4);
            const bool redraws = readProtocol(context_).state == kNoAnswer;
            setState(context_, redraws ? kNoAnswer : pressed);
            if (redraws) redrawOthers();
            return;
        }
        if (code == key::kLeftPress && clicked.type == ControlType::Button && index == focus_) {
            drawControl(context_, panel_, clicked, ControlLook::Pressed);
        }
        if (code != key::kLeftRelease) return;
        if (index != focus_) moveFocus(index);
        // The old control's text may have held the focus, and the click is then dropped.
        if (focus_ != index) return;
        const Change byMouse{.byMouse = true};
        if (clicked.isGroup()) {
            for (std::size_t item = 0; item < clicked.items.size(); ++item) {
                if (clicked.items[item].area.contains(pointer))
                    return chooseItem(clicked, static_cast<int>(item), byMouse);
            }
            return;
        }
        if (clicked.type == ControlType::Button) return press(clicked);
        // A memo opens from a click anywhere in its area, a list only from one at or beyond the
        // right edge of its field, where the arrow is.
        if (opensList(clicked) && (clicked.type == ControlType::Memo || pointer.column >= clicked.field.right())) {
            open(clicked);
        }
    }

    InterpreterContext& context_;
    Panel& panel_;
    // Counts from 1; 0 when no control can keep the focus.
    int focus_ = 1;
    bool ended_ = false;
};

}  // namespace

PanelEnd runPanel(InterpreterContext& context, const PanelRequest& request) {
    Variables& variables = context.variables;
    const Protocol saved = readProtocol(context);
    // Texts run in the panel overwrite the protocol values, so the caller's are put back on each
    // way out. Declared first, this runs last, after the window is closed.
    const OnExit restore([&] {
        variables.setNumber(SystemVariable::Stav, saved.state);
        variables.setNumber(SystemVariable::Poc1, saved.step);
        variables.setNumber(SystemVariable::Exstat, saved.answer);
    });
    hideHintBox();
    const ScopedValue mouseKeys(inputState().mouseKeyMode, MouseKeyMode::Buttons);

    Panel panel;
    switch (buildPanel(context, request, panel)) {
        case BuildOutcome::ProgramEnded: return PanelEnd::ProgramEnded;
        case BuildOutcome::Failed: return PanelEnd::Ended;
        case BuildOutcome::Built: break;
    }
    // Declared after the build, so the early returns above close nothing; a failed build leaves no
    // window open.
    const OnExit close([&] {
        if (request.keepsPicture) textWindow(panel.window).state = WindowState::Detached;
        selectTextWindow(panel.window);
        closeWindow();
    });
    PanelRun(context, panel).run();
    return PanelEnd::Ended;
}

}  // namespace tuvak::inline panels
