/*
 * Keeps the variables of all open call levels and finds them by name. Each name has one Symbol,
 * which heads a chain of its variables from the innermost level outwards, linked by `hidden`,
 * while levels_ owns the variables level by level; attach and detach keep the two in step. A shape
 * stamp changes whenever a name might lead to another variable, or a variable gets another kind or
 * object, and closing a level brings the earlier stamp back if nothing further out has changed.
 * Variables of a closed level may be emptied and kept for the next level of the same depth.
 */
#include "interp/variables.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <unordered_map>

#include "interp/parameter_list.h"
#include "interp/process_state.h"
#include "interp/system_variables.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "screen/dialogs.h"

namespace tuvak::inline interp {
namespace {

// Sets the kind along with the value and drops any object the variable held. A text is cut to
// kMaxTextLength. Nothing is checked or stamped here; that is up to the caller.
void store(Variable& variable, Value&& value) {
    if (const auto* number = std::get_if<NumericValue>(&value)) {
        variable.kind = VariableKind::Number;
        variable.number = *number;
    } else if (auto* text = std::get_if<std::string>(&value)) {
        variable.kind = VariableKind::Text;
        variable.text = std::move(*text);
        variable.textChanged();
        if (variable.text.size() > kMaxTextLength) variable.text.resize(kMaxTextLength);
    } else {
        variable.kind = VariableKind::Flag;
        variable.flag = std::get<bool>(value) ? Flag::Yes : Flag::No;
    }
    variable.object.reset();
}

/// The variable of a name on `level` or the nearest one further out.
Variable* visibleFrom(const Symbol& symbol, int level) {
    // The chain runs from the highest level down, so the first variable that is not above `level`
    // is the nearest.
    Variable* variable = symbol.innermost;
    while (variable && variable->level > level) variable = variable->hidden;
    return variable;
}

Variable* followReferences(Variable* variable) {
    while (variable && variable->kind == VariableKind::Reference) {
        if (!variable->referred) return nullptr;
        // The search starts at least one level below the reference itself. So a reference to its
        // own name cannot find itself, and as every step goes to a lower level, the loop ends.
        variable = visibleFrom(*variable->referred, std::min(variable->referredLevel, variable->level - 1));
    }
    return variable;
}

}  // namespace

// The serial tells objects apart even if a new one gets the address of one that was freed.
VariableObject::VariableObject() { serial_ = ++interpreterProcess().variableSerial; }

// Each symbol has an allocation of its own, so neither its address nor the name that its key views
// moves when the table grows.
struct Variables::SymbolTable {
    /// The keys are the names inside the symbols.
    std::unordered_map<std::string_view, std::unique_ptr<Symbol>> byName;

    Symbol* find(std::string_view name) const {
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : found->second.get();
    }
};

// The counter belongs to the process, so a new stamp differs from any handed out before. Only that
// uniqueness matters, which is why the relaxed order is enough.
void Variables::reshape() { shape_ = interpreterProcess().shapeStamp.fetch_add(1, std::memory_order_relaxed) + 1; }

void Variables::reshapeAt(int level) {
    reshape();
    // The entry at index n holds the stamp from when level n was the current one. A change on
    // level 1 while level 3 is open spoils entries 1 and 2, but not entry 0, as level 0 cannot see
    // level 1.
    for (int open = std::max(level, 0); open < level_; ++open)
        openedShapes_[static_cast<std::size_t>(open)].restorable = false;
}

Variables::Variables() : symbols_(std::make_unique<SymbolTable>()), levels_(1) {
    reshape();
    // The system variables are created before all others and so stand at the front of level 0,
    // where clearLevel counts on finding them. system_ follows the order of the definitions, as
    // does initSystemVariables.
    for (std::size_t index = 0; const auto& definition : systemVariableDefinitions()) {
        Variable& variable = create(intern(definition.name), 0);
        variable.system = variable.global = true;
        variable.computed = definition.computed;
        system_[index++] = &variable;
    }
    initSystemVariables();
}

Variables::~Variables() {
    closeLevelsAbove(0);
    clearLevel();
}

Symbol& Variables::intern(std::string_view name) {
    if (Symbol* known = symbols_->find(name)) return *known;
    auto symbol = std::make_unique<Symbol>();
    symbol->name = name;
    // The key has to view the name inside the symbol, as the argument may not outlive this call.
    // It is taken before the symbol is moved away.
    const std::string_view key = symbol->name;
    return *symbols_->byName.emplace(key, std::move(symbol)).first->second;
}

Variable* Variables::findVariable(std::string_view name) {
    if (Symbol* symbol = symbols_->find(name)) return findVariable(*symbol);
    // A name is interned only if it has a constant value, so asking for unknown names does not
    // fill the table.
    return constantValue(name) ? findVariable(intern(name)) : nullptr;
}

Variable* Variables::findSpecial(Symbol& symbol) {
    if (symbol.innermost) {
        Variable* variable = followReferences(symbol.innermost);
        // A computed variable is refreshed at each such lookup, just before it is handed out.
        if (variable && variable->computed) store(*variable, clockValue(variable->name()));
        return variable;
    }
    auto value = constantValue(symbol.name);
    // A parameter value takes precedence over a constant of the same name.
    if (const auto parameter = parameterValueNamed(symbol.name)) value = *parameter;
    if (!value) return nullptr;
    // The symbol owns this variable, and no level holds it. Later lookups write into the same one,
    // so a pointer to it sees the newest value.
    if (!symbol.constant) symbol.constant.reset(new Variable{.system = true, .symbol = &symbol});
    store(*symbol.constant, std::move(*value));
    return symbol.constant.get();
}

Variable* Variables::findVariableOrInsertPoint(std::string_view name) {
    Symbol* symbol = symbols_->find(name);
    return symbol ? findVariableOrInsertPoint(*symbol) : nullptr;
}

// Nothing is answered when the name has no variable that may be written from here, or when a
// reference leads nowhere.
Variable* Variables::findAssignable(Symbol& symbol) {
    Variable* variable = symbol.innermost;
    // A variable of a caller that is not global hides a global one from readers, so it does from writers too.
    if (!variable || (variable->level != level_ && !variable->global)) return nullptr;
    return followReferences(variable);
}

// A variable that exists but is unset counts as not defined.
bool Variables::isDefined(std::string_view name) {
    const Variable* variable = findVariable(name);
    return variable && !variable->isUnset();
}

bool Variables::assignVariable(Symbol& symbol, Value value) {
    Variable* variable = findVariableOrInsertPoint(symbol);
    // A colour is assigned only if no variable of that name is found, so a variable takes
    // precedence.
    if (!variable && isColourName(symbol.name)) return assignColour(symbol.name, value);
    return assignTo(variable ? *variable : create(symbol, level_), std::move(value));
}

bool Variables::assignTo(Variable& variable, Value value) {
    if (variable.kind == VariableKind::Table) {
        raiseRuntimeError(Error::WrongVariableKind);
        return false;
    }
    if (variable.system && !fitSystemValue(variable, value)) return false;
    const VariableKind kind = variable.kind;
    // An object that is about to be freed needs a new stamp even if the kind stays the same. A
    // mere change of value gets none.
    if (variable.object) reshapeAt(variable.level);
    store(variable, std::move(value));
    if (variable.kind != kind) reshapeAt(variable.level);
    // Assigning Strlen also sets Key to the single character with that code: 65 makes it the one
    // byte 65.
    if (&variable == &system(SystemVariable::Strlen)) {
        Variable& key = system(SystemVariable::Key);
        key.text.assign(1, static_cast<char>(number::toInt(variable.number)));
        key.textChanged();
    }
    if (assignsGlobals) variable.global = true;
    // The watcher is called last and so sees the variable with its new value.
    if (watcher) watcher(variable);
    return true;
}

// Takes over the object. If the variable is a system one or a table, it raises an error, answers
// null and the object is destroyed.
Variable* Variables::assignObject(Symbol& symbol, VariableKind kind, std::unique_ptr<VariableObject> object) {
    Variable* variable = findVariableOrInsertPoint(symbol);
    if (variable && (variable->system || variable->kind == VariableKind::Table)) {
        raiseRuntimeError(variable->system ? Error::SystemVariableSize : Error::WrongVariableKind);
        return nullptr;
    }
    if (!variable) variable = &create(symbol, level_);
    variable->kind = kind;
    variable->object = std::move(object);
    reshapeAt(variable->level);
    if (assignsGlobals) variable->global = true;
    return variable;
}

void Variables::defineParameter(std::string_view name, Value value) {
    // The parameter goes on the current level even if an outer variable has the same name, which
    // it then hides until the level closes.
    store(create(intern(name), level_), std::move(value));
    // If the level held the variable already, create has not changed the stamp, yet the kind may
    // be another now. The current level has no entry in openedShapes_, so a plain reshape is
    // enough.
    reshape();
}

// A null `referred` is allowed and makes followReferences answer null. `level` is the highest
// level on which the target is looked for.
void Variables::defineReference(std::string_view name, Symbol* referred, int level) {
    Variable& variable = create(intern(name), level_);
    reshape();
    variable.kind = VariableKind::Reference;
    variable.object.reset();
    variable.referred = referred;
    variable.referredLevel = level;
}

Variable& Variables::defineUnset(Symbol& symbol) {
    Variable& variable = create(symbol, level_);
    reshape();
    variable.kind = VariableKind::Flag;
    variable.flag = Flag::Unset;
    return variable;
}

/// Answers the variable that the level holds already, if it holds one.
Variable& Variables::create(Symbol& symbol, int level) {
    // visibleFrom may answer a variable from further out, which does not count here, so the level
    // is compared as well.
    if (Variable* existing = visibleFrom(symbol, level); existing && existing->level == level) return *existing;
    std::unique_ptr<Variable> variable = takeKept(symbol, level);
    if (!variable) variable = std::make_unique<Variable>();
    Variable& created = *variable;
    created.symbol = &symbol;
    attach(std::move(variable), level);
    return created;
}

// Hands over the variable that a closed level of the same depth left for this symbol. Level 0
// keeps none.
std::unique_ptr<Variable> Variables::takeKept(const Symbol& symbol, int level) {
    if (level <= 0 || static_cast<std::size_t>(level) >= kept_.size()) return nullptr;
    auto& kept = kept_[static_cast<std::size_t>(level)];
    const auto found =
        std::find_if(kept.rbegin(), kept.rend(), [&](const auto& variable) { return variable->symbol == &symbol; });
    if (found == kept.rend()) return nullptr;
    std::unique_ptr<Variable> variable = std::move(*found);
    // The base of a reverse iterator points one element further on, so the next one's base is the
    // element itself.
    kept.erase(std::next(found).base());
    variable->kept = false;
    return variable;
}

// Puts a kept variable back on the current level as a number, a shortcut for an assignment that
// would do nothing but create it. It is refused when globals are being made, a watcher listens,
// the name already leads to a variable or it is a colour. The number itself is not set here.
bool Variables::makeKeptNumber(Variable& variable) {
    Symbol& symbol = *variable.symbol;
    if (assignsGlobals || watcher || findVariableOrInsertPoint(symbol) || isColourName(symbol.name)) return false;
    if (level_ <= 0 || static_cast<std::size_t>(level_) >= kept_.size()) return false;
    auto& kept = kept_[static_cast<std::size_t>(level_)];
    // Being kept is not enough: the variable must be among those of the current depth.
    const auto found = std::ranges::find_if(kept, [&](const auto& held) { return held.get() == &variable; });
    if (found == kept.end()) return false;
    std::unique_ptr<Variable> owned = std::move(*found);
    kept.erase(found);
    owned->kept = false;
    owned->kind = VariableKind::Number;
    attach(std::move(owned), level_);
    return true;
}

// Links the variable in front of the first one on the same or a lower level, which keeps the chain
// sorted. The level must not hold the name yet; create and moveVariableToLevel see to that.
void Variables::attach(std::unique_ptr<Variable> variable, int level) {
    reshapeAt(level);
    Variable** link = &variable->symbol->innermost;
    while (*link && (*link)->level > level) link = &(*link)->hidden;
    variable->level = level;
    variable->hidden = *link;
    *link = variable.get();
    levels_[static_cast<std::size_t>(level)].push_back(std::move(variable));
}

// Unlinks the variable and passes its ownership to the caller. It must be attached, as both
// searches expect to find it.
std::unique_ptr<Variable> Variables::detach(Variable& variable) {
    reshapeAt(variable.level);
    Variable** link = &variable.symbol->innermost;
    while (*link != &variable) link = &(*link)->hidden;
    *link = variable.hidden;

    auto& members = levels_[static_cast<std::size_t>(variable.level)];
    // Searching from the back finds it at once when clearLevel takes the last one.
    const auto place =
        std::find_if(members.rbegin(), members.rend(), [&](const auto& member) { return member.get() == &variable; });
    std::unique_ptr<Variable> owned = std::move(*place);
    members.erase(std::next(place).base());
    return owned;
}

void Variables::remove(Variable& variable) {
    // The answer of detach is not kept, which destroys the variable.
    if (!variable.system) detach(variable);
}

bool Variables::moveVariableToLevel(Variable& variable, int level) {
    // Only a variable of the current level can move, and only outwards.
    if (variable.system || variable.level < level_ || level < 0 || level > level_) {
        raiseRuntimeError(Error::VariableBelowLevel);
        return false;
    }
    if (level == variable.level) return true;
    if (Variable* other = visibleFrom(*variable.symbol, level); other && other->level == level) {
        // An unset variable of the same name gives way, while one with a value stops the move. It
        // is removed before attaching, so that the level never holds the name twice.
        if (!other->isUnset()) {
            raiseRuntimeError(Error::ExportedNameExists);
            return false;
        }
        remove(*other);
    }
    attach(detach(variable), level);
    return true;
}

void Variables::openLevel() {
    // The stamp is saved before it changes, so that closeLevel can return to it.
    openedShapes_.push_back({.shape = shape_});
    reshape();
    ++level_;
    // The list of a closed level stays, emptied, and serves the next level of that depth.
    if (levels_.size() <= static_cast<std::size_t>(level_)) levels_.emplace_back();
}

// Empties the current level from the back. On level 0 it stops at the system variables and keeps
// nothing; on other levels up to kMostKept variables stay behind, emptied, in kept_.
void Variables::clearLevel() {
    const std::size_t system = level_ == 0 ? kSystemVariableCount : 0;
    const auto current = static_cast<std::size_t>(level_);
    if (kept_.size() <= current) kept_.resize(current + 1);
    auto& kept = kept_[current];
    while (levels_[current].size() > system) {
        std::unique_ptr<Variable> variable = detach(*levels_[current].back());
        if (level_ == 0 || kept.size() >= kMostKept) continue;
        // What it owns goes with its level; only its place stays.
        Symbol* symbol = variable->symbol;
        // The text is moved out around the reset and back again, so that its buffer can serve the
        // next value.
        std::string text = std::move(variable->text);
        text.clear();
        *variable = Variable{};
        variable->symbol = symbol;
        variable->text = std::move(text);
        // One kept variable per symbol is enough; a second one is destroyed at the end of this
        // round.
        if (std::ranges::any_of(kept, [&](const auto& held) { return held->symbol == symbol; })) continue;
        variable->kept = true;
        variable->level = level_;
        kept.push_back(std::move(variable));
    }
}

void Variables::closeLevel() {
    if (level_ == 0) return;
    reshape();
    // clearLevel works on level_, so it has to run before the count goes down. It changes this
    // level alone and thus leaves the saved stamp restorable.
    clearLevel();
    --level_;
    const OpenedShape opened = openedShapes_.back();
    openedShapes_.pop_back();
    // If level 2 was opened at stamp 40, closing it brings 40 back, and whatever was remembered
    // under 40 holds again. After a change on level 1 or 0 the new stamp stays.
    if (opened.restorable) shape_ = opened.shape;
}

// A negative level counts as 0. closeLevel does nothing on level 0, so without the maximum the
// loop would not end.
void Variables::closeLevelsAbove(int level) {
    while (level_ > std::max(level, 0)) closeLevel();
}

// Goes back to the state at the start: other levels closed, all but the system variables gone, and
// those set to their initial values. store is called directly, so neither fitSystemValue nor the
// watcher takes part.
void Variables::initSystemVariables() {
    closeLevelsAbove(0);
    clearLevel();
    assignsGlobals = false;
    for (std::size_t index = 0; auto& definition : systemVariableDefinitions()) {
        store(*system_[index++], std::move(definition.initial));
    }
    reshape();
}

// A level that is not open gives an empty list. The pointers do not own the variables and last
// only as long as those stay on the level.
std::vector<Variable*> Variables::variablesOf(int level) const {
    std::vector<Variable*> variables;
    if (level < 0 || level > level_) return variables;
    for (const auto& variable : levels_[static_cast<std::size_t>(level)]) variables.push_back(variable.get());
    return variables;
}

// Writes the number alone, without touching the kind or calling the watcher, so it suits only
// variables that are numbers already.
void Variables::setNumber(SystemVariable which, std::int64_t value) { system(which).number = number::fromInt(value); }

// An unset flag reads as false, and a kind without a plain value as an empty text.
Value valueOf(const Variable& variable) {
    switch (variable.kind) {
        case VariableKind::Flag: return variable.flag == Flag::Yes;
        case VariableKind::Number: return variable.number;
        case VariableKind::Text: return variable.text;
        default: return std::string();
    }
}

void reportUndefinedVariable(std::string_view name) {
    // After an abort no box is shown.
    if (!aborted()) showInfoBox(fromUtf8("Nedefinovaná proměnná!"), name);
}

}  // namespace tuvak::inline interp
