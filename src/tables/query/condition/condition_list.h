#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "tables/query/fields/field_names.h"
#include "tables/query/fields/field_part.h"

namespace tuvak::inline runtime {
struct LanguageSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline tables {

class RecordExpression;
class RecordFrame;

/// What a condition demands of one field in any case, and so what a search by key can go by.
struct KeyBound {
    FieldPart field;
    /// For a field that is no text: the lowest and the highest value.
    NumericValue low;
    NumericValue high;
    /// For a text: what it equals or, with `prefixOnly`, begins with.
    std::string text;
    bool prefixOnly = false;
};

/// The keyword that a condition stood behind.
enum class ConditionBlock : std::uint8_t { Plain, If, Select };

/// A compiled selection condition. A default one takes every record.
struct ConditionList {
    /// Null: always met.
    std::shared_ptr<const RecordExpression> test;
    std::vector<KeyBound> bounds;
    ConditionBlock block = ConditionBlock::Plain;
    /// The program has asked for a search by bisection, and so vouches for the order of the table.
    bool binary = false;
    /// It ended with ":".
    bool endedByColon = false;
};

/// Compiles a condition: bare up to ";", ":" or the end of the line, or in the parentheses of ".if", ".ifnot", ".se",
/// ".sb", ".select" or ".select_binary". It goes on in the next line while a parenthesis is open or a connector
/// waits. An empty text is always met. In the old syntax a leading blank has a meaning, so start at the condition.
[[nodiscard]] std::optional<ConditionList> evalSelectCondition(ArgumentScanner& arguments, const FieldScope& scope);

/// The same for a condition that is the whole answer to a prompt. It only compiles.
[[nodiscard]] std::optional<ConditionList> evalConditionClean(ArgumentScanner& arguments, const FieldScope& scope);

/// The condition of a statement. The lines behind it are statements too, so one is fetched only while a parenthesis is
/// open or a connector waits.
[[nodiscard]] std::optional<ConditionList> compileStatementCondition(ArgumentScanner& arguments,
                                                                     const FieldScope& scope);

/// The conditions of statements that compare one field of a table chain with a number ("id == 17"), as they were
/// compiled last. Substitution puts a new number into such a statement each time it runs; the same text with another
/// number then compiles only its comparison, because the field that the name stands for cannot have changed while the
/// chain, its definitions and the substitution list of `.assign` stay as they were.
class ConditionShapes {
public:
    ConditionShapes();
    ~ConditionShapes();
    ConditionShapes(const ConditionShapes&) = delete;
    ConditionShapes& operator=(const ConditionShapes&) = delete;

    /// `compileStatementCondition` over the fields of `chain`; null after an error. The list of a shape is kept and
    /// changed in place by the next statement of that shape, unless the list is still held then. Shapes are found only
    /// in the syntax of version 3 of the language.
    [[nodiscard]] std::shared_ptr<const ConditionList> compile(ArgumentScanner& arguments, const Layout& chain,
                                                               const LanguageSettings& language);

    /// The same for a condition text that stands alone, where it is of a kept shape that takes the number in it; null
    /// for any other, which `compile` is then asked for.
    [[nodiscard]] std::shared_ptr<const ConditionList> compileKept(std::string_view text, const Layout& chain,
                                                                   const LanguageSettings& language);

    struct Shape;
    struct NamedShape;
    struct JoinedShape;
    struct JoinedPart;

private:
    /// What `find` learnt of a text: its shape, where it has one, and the kept one of that shape.
    struct Found {
        std::optional<std::string_view> prefix;
        bool negative = false;
        bool decimals = false;
        Shape* kept = nullptr;
        /// The number, where the kept shape takes it as it stands.
        std::optional<NumericValue> number;
    };

    /// Forgets the shapes when the chain is no longer the one they were found in.
    void follow(const Layout& chain);
    /// Finds the kept shape of a text, which goes first.
    Found find(std::string_view text, const LanguageSettings& language);
    /// The condition of a kept comparison with a variable in brackets that the text compiles to alike, with the bound
    /// that the variable gives now; the shape then goes first. Null for any other.
    std::shared_ptr<const ConditionList> compileNamed(std::string_view text, const LanguageSettings& language);
    /// Whether the text is a joined condition, whose form it then reads into the scratch below.
    bool isJoined(std::string_view text, const LanguageSettings& language);
    /// The condition of the joined form just read, where a kept shape has it; null for any other.
    std::shared_ptr<const ConditionList> compileJoined(const LanguageSettings& language);
    /// Keeps the shape of the joined form just read, as the compiler found its comparisons.
    void keepJoined(std::vector<JoinedPart> parts, const LanguageSettings& language);

    /// The definitions that the shapes were found in, held so that none can be replaced by another at its address.
    std::vector<std::shared_ptr<const RelationDefinition>> definitions_;
    std::vector<std::string> aliases_;
    std::vector<int> shifts_;
    FieldScope scope_;
    std::vector<Shape> shapes_;              ///< the one used last first
    std::vector<NamedShape> namedShapes_;    ///< the one used last first
    std::vector<JoinedShape> joinedShapes_;  ///< the one used last first
    /// What `isJoined` read last: the text with its numbers marked, the numbers, which comparisons are of numbers, and
    /// the variables in brackets.
    std::string marked_;
    std::vector<std::string_view> numbers_;
    std::vector<bool> stated_;
    std::vector<std::string_view> names_;
};

/// TRUE when the record meets the condition.
[[nodiscard]] bool evalRecordConditions(RecordView record, const ConditionList& condition);
[[nodiscard]] bool evalRecordConditions(RecordFrame& frame, const ConditionList& condition);

}  // namespace tuvak::inline tables
