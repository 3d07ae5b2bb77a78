#pragma once

#include <cstdint>
#include <string_view>

/// The relations that conditions and record expressions test, and how each of them spells them.
namespace tuvak::inline interp {

/// The orderings stand together, and the two equalities that fold letters come last.
enum class Relation : std::uint8_t {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    EqualIgnoringCase,
    EqualIgnoringAccents,
};

/// Whether a comparison that gave `order` (negative, 0 or positive) satisfies the relation.
[[nodiscard]] constexpr bool satisfies(Relation relation, int order) {
    switch (relation) {
        case Relation::NotEqual: return order != 0;
        case Relation::Less: return order < 0;
        case Relation::LessOrEqual: return order <= 0;
        case Relation::Greater: return order > 0;
        case Relation::GreaterOrEqual: return order >= 0;
        default: return order == 0;
    }
}

struct RelationSpelling {
    std::string_view text;
    Relation relation;
};

// The spellings, tried in order: of two that begin alike, the longer comes first.

/// Conditions in program lines. A word is followed by a blank.
inline constexpr RelationSpelling kProgramRelations[] = {
    {"==", Relation::Equal},
    {"=", Relation::Equal},
    {"eq ", Relation::Equal},
    {"!=", Relation::NotEqual},
    {"<>", Relation::NotEqual},
    {"ne ", Relation::NotEqual},
    {"<=", Relation::LessOrEqual},
    {"le ", Relation::LessOrEqual},
    {">=", Relation::GreaterOrEqual},
    {"ge ", Relation::GreaterOrEqual},
    {"<", Relation::Less},
    {"lt ", Relation::Less},
    {">", Relation::Greater},
    {"gt ", Relation::Greater},
    {"~=", Relation::EqualIgnoringCase},
    {"~~", Relation::EqualIgnoringAccents},
};

/// Numbers in record expressions.
inline constexpr RelationSpelling kNumberRelations[] = {
    {"==", Relation::Equal},          {"!=", Relation::NotEqual}, {"<=", Relation::LessOrEqual},
    {">=", Relation::GreaterOrEqual}, {"<", Relation::Less},      {">", Relation::Greater},
};

/// Texts in record expressions.
inline constexpr RelationSpelling kTextRelations[] = {
    {"==", Relation::Equal},
    {"!=", Relation::NotEqual},
    {"=~", Relation::EqualIgnoringCase},
    {"~=", Relation::EqualIgnoringCase},
    {"~~", Relation::EqualIgnoringAccents},
};

// Conditions on records come in two dialects, chosen by the language version: since version 3 "<" and ">" are
// strict, as "<<" and ">>" always are; before it they include equality.

inline constexpr RelationSpelling kRecordRelations[] = {
    {"==", Relation::Equal},
    {"!=", Relation::NotEqual},
    {"<=", Relation::LessOrEqual},
    {">=", Relation::GreaterOrEqual},
    {"<<", Relation::Less},
    {">>", Relation::Greater},
    {"<", Relation::Less},
    {">", Relation::Greater},
    {"~=", Relation::EqualIgnoringCase},
    {"~~", Relation::EqualIgnoringAccents},
};
inline constexpr RelationSpelling kOldRecordRelations[] = {
    {"==", Relation::Equal},
    {"!=", Relation::NotEqual},
    {"<<", Relation::Less},
    {">>", Relation::Greater},
    {"<", Relation::LessOrEqual},
    {">", Relation::GreaterOrEqual},
    {"~=", Relation::EqualIgnoringCase},
    {"~~", Relation::EqualIgnoringAccents},
};

}  // namespace tuvak::inline interp
