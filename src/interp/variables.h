#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "runtime/number.h"

namespace tuvak::inline runtime {
struct FileSettings;
}

namespace tuvak::inline interp {

/// The longest text that a variable holds.
inline constexpr std::size_t kMaxTextLength = 32767;

/// What can be assigned: a flag, a number or a text.
using Value = std::variant<bool, NumericValue, std::string>;

enum class VariableKind : std::uint8_t {
    Flag,
    Text,
    Number,
    /// An open table with its current record. Its object is a RecordAccess.
    Table,
    /// A further record with the layout of a table variable. Its object is a RecordAccess.
    Record,
    /// A parameter that stands for a variable of the caller. Look-ups follow it, so they never answer one.
    Reference,
    /// Its object is a MemoryFile.
    MemoryFile,
    /// The object of these three is an Array.
    FlagArray,
    TextArray,
    NumberArray,
};

/// The states of a flag. A name that was passed to a call before it had a value is a flag in the state Unset.
enum class Flag : char { Yes = 'y', No = 'n', Unset = 'f' };

/// What a table, a record, a memory file or an array variable owns. It is destroyed with the variable, when the
/// variable is given another value, and when its level ends.
class VariableObject {
public:
    VariableObject();
    virtual ~VariableObject() = default;
    VariableObject(const VariableObject&) = delete;
    VariableObject& operator=(const VariableObject&) = delete;

    /// A number that no other object has had, by which what was looked up in this one is known to be valid still.
    std::uint64_t serial() const { return serial_; }

private:
    std::uint64_t serial_;
};

struct Symbol;

/// A variable stays at its address until it is removed or its level ends.
struct Variable {
    VariableKind kind = VariableKind::Flag;
    /// Assignments on deeper levels reach a global variable; any other they would hide.
    bool global = false;
    bool system = false;
    /// The value is computed when the variable is looked up, as the time is.
    bool computed = false;
    Flag flag = Flag::Unset;
    int level = 0;
    NumericValue number;
    /// Whoever changes it in place calls textChanged().
    std::string text;
    std::unique_ptr<VariableObject> object;

    Symbol* symbol = nullptr;
    /// The variable of the same name on the nearest level further out.
    Variable* hidden = nullptr;
    /// For a reference: the name it stands for (null if the caller gave no argument) and the level that holds it.
    Symbol* referred = nullptr;
    int referredLevel = 0;

    const std::string& name() const;
    /// Whether the text holds a NUL byte, which a reader must turn into a blank. Looked for once after each change.
    [[nodiscard]] bool textHoldsNul() const {
        if (textWithoutNul) return false;
        textWithoutNul = text.find('\0') == std::string::npos;
        return !textWithoutNul;
    }
    void textChanged() { textWithoutNul = false; }
    [[nodiscard]] bool isRecord() const { return kind == VariableKind::Table || kind == VariableKind::Record; }
    [[nodiscard]] bool isArray() const { return kind >= VariableKind::FlagArray; }
    [[nodiscard]] bool isUnset() const { return kind == VariableKind::Flag && flag == Flag::Unset; }
    /// The object, if the variable holds one of that class.
    template <typename Object>
    Object* objectAs() const {
        // A class that nothing derives from is told by its type alone, which costs less than a cast's search.
        if constexpr (std::is_final_v<Object>) {
            VariableObject* held = object.get();
            return held && typeid(*held) == typeid(Object) ? static_cast<Object*>(held) : nullptr;
        } else {
            return dynamic_cast<Object*>(object.get());
        }
    }

    /// The text has been found to hold no NUL since it last changed; kept by the two above.
    mutable bool textWithoutNul = false;
    /// It is kept by its level, which has closed (Variables::isKept); `level` says which.
    bool kept = false;
};

/// A name, entered once and never removed, so that a parsed expression reaches its variables without searching.
struct Symbol {
    std::string name;
    Variable* innermost = nullptr;
    /// Holds the value of a "$" name that is stored nowhere, such as the name of a key.
    std::unique_ptr<Variable> constant;
};

inline const std::string& Variable::name() const { return symbol->name; }

enum class SystemVariable {
    Strlen,
    Filerr,
    Eof,
    Time,
    Date,
    Poc1,
    Poc2,
    Nul,
    Stav,
    Exstat,
    Key,
    Symtyp,
    Alphan,
    Number,
    Cxx,
    Wxx,
    User,
    D2000,
    Veta,
    Form,
    Vstpol,
    Vstsou,
    Vstmys,
    Uxx,
    Vstpod,
};
inline constexpr std::size_t kSystemVariableCount = 25;

/// All variables, in levels. Level 0 holds the system variables; each called program and each .call opens a further
/// one. Reading sees every level, the innermost first. Assigning sees only the current level and the global variables,
/// and otherwise makes a new variable on the current level. Names are given in lower case.
/// A function that answers false or null has raised an error, unless it only looks something up.
class Variables {
public:
    Variables();
    ~Variables();
    Variables(const Variables&) = delete;
    Variables& operator=(const Variables&) = delete;

    Symbol& intern(std::string_view name);

    /// The variable that reading this name finds, or null.
    Variable* findVariable(std::string_view name);
    Variable* findVariable(Symbol& symbol) {
        Variable* variable = symbol.innermost;
        if (variable && variable->kind != VariableKind::Reference && !variable->computed) return variable;
        return findSpecial(symbol);
    }
    /// The variable that assigning to this name would change, or null if it would make a new one.
    Variable* findVariableOrInsertPoint(std::string_view name);
    Variable* findVariableOrInsertPoint(Symbol& symbol) {
        Variable* variable = symbol.innermost;
        if (variable && variable->level == level_ && variable->kind != VariableKind::Reference) return variable;
        return findAssignable(symbol);
    }
    /// Whether the name has a value, as .ifdf asks.
    [[nodiscard]] bool isDefined(std::string_view name);

    /// Gives a variable a value of any kind, making the variable if need be. A table variable takes none, and a system
    /// variable keeps its kind and the length of its text.
    [[nodiscard]] bool assignVariable(std::string_view name, Value value) {
        return assignVariable(intern(name), std::move(value));
    }
    [[nodiscard]] bool assignVariable(Symbol& symbol, Value value);
    /// Assigns to a variable that has been looked up.
    [[nodiscard]] bool assignTo(Variable& variable, Value value);
    /// Makes a variable the owner of an object.
    Variable* assignObject(Symbol& symbol, VariableKind kind, std::unique_ptr<VariableObject> object);

    /// Makes a parameter on the current level, whatever the levels further out hold.
    void defineParameter(std::string_view name, Value value);
    /// Makes a parameter that stands for the variable `referred` of `level`, or for nothing if that is null.
    void defineReference(std::string_view name, Symbol* referred, int level);

    /// Makes a flag in the state Unset on the current level, for a name that has no variable.
    Variable& defineUnset(Symbol& symbol);

    void remove(Variable& variable);
    /// Moves a variable to a level further out, which must not hold one of that name.
    [[nodiscard]] bool moveVariableToLevel(Variable& variable, int level);

    int level() const { return level_; }
    void openLevel();
    /// Drops the current level with its variables. Level 0 stays.
    void closeLevel();
    void closeLevelsAbove(int level);
    /// Drops the variables of the current level, which stays open.
    void clearLevel();
    /// Drops every level and variable, and gives the system variables their first values.
    void initSystemVariables();

    /// The variables of a level, in the order they were made; references among them are not followed.
    std::vector<Variable*> variablesOf(int level) const;
    /// How many variables the level holds, and the one made `index`th.
    [[nodiscard]] std::size_t countOf(int level) const { return levels_[static_cast<std::size_t>(level)].size(); }
    [[nodiscard]] Variable* memberOf(int level, std::size_t index) const {
        return levels_[static_cast<std::size_t>(level)][index].get();
    }

    /// The variables of a level that has closed are kept for the next that opens at that depth, each of which takes
    /// the one of its name back when it makes a variable of that name, at the same address.
    [[nodiscard]] static bool isKept(const Variable& variable, int level) {
        return variable.kept && variable.level == level;
    }
    /// Makes `variable`, one kept so, a number on the current level with the value that it holds, as an assignment
    /// to its name would make it there; false, with nothing changed, where that assignment would not make it.
    [[nodiscard]] bool makeKeptNumber(Variable& variable);

    Variable& system(SystemVariable which) { return *system_[static_cast<std::size_t>(which)]; }
    void setNumber(SystemVariable which, std::int64_t value);
    void setFlag(SystemVariable which, bool value) { system(which).flag = value ? Flag::Yes : Flag::No; }
    void setText(SystemVariable which, std::string_view value) {
        Variable& variable = system(which);
        variable.text = value;
        variable.textChanged();
    }

    /// Sets $logdev and $loguic from the current directory.
    void setCurrentDirVariables(const FileSettings& files);

    /// Changes whenever what findVariable() finds for a name may have changed: a variable made, removed or moved, or
    /// given another kind or object. No two sets of variables share a stamp.
    std::uint64_t shape() const { return shape_; }

    /// Between .bglobal and .eglobal: every variable that is assigned becomes global.
    bool assignsGlobals = false;
    /// Is told of every variable that a program assigns, while it is set; for the debugger.
    void (*watcher)(const Variable& variable) = nullptr;

private:
    struct SymbolTable;

    void reshape();
    /// reshape(), for a change to a variable of `level`. A change further out than the current level keeps the levels
    /// within from giving their shape back when they close.
    void reshapeAt(int level);
    Variable* findSpecial(Symbol& symbol);
    Variable* findAssignable(Symbol& symbol);
    Variable& create(Symbol& symbol, int level);
    std::unique_ptr<Variable> detach(Variable& variable);
    void attach(std::unique_ptr<Variable> variable, int level);

    /// Takes back the variable of the symbol that `level` kept, or null.
    std::unique_ptr<Variable> takeKept(const Symbol& symbol, int level);

    std::unique_ptr<SymbolTable> symbols_;
    std::vector<std::vector<std::unique_ptr<Variable>>> levels_;
    /// Of each level above 0: the variables that it held when it last closed, at most kMostKept.
    std::vector<std::vector<std::unique_ptr<Variable>>> kept_;
    static constexpr std::size_t kMostKept = 64;
    int level_ = 0;
    std::array<Variable*, kSystemVariableCount> system_{};
    std::uint64_t shape_ = 0;
    /// For each open level above 0: the shape when it was opened, which closing it gives back where nothing further
    /// out has changed meanwhile, since every name then finds again what it found then. So a loop that calls a
    /// procedure keeps what it has compiled.
    struct OpenedShape {
        std::uint64_t shape = 0;
        bool restorable = true;
    };
    std::vector<OpenedShape> openedShapes_;
};

/// The value of a flag, text or number variable; an empty text for any other.
Value valueOf(const Variable& variable);

/// Shows the box "Nedefinovaná proměnná!" with the name, unless an error is pending.
void reportUndefinedVariable(std::string_view name);

}  // namespace tuvak::inline interp
