#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/format/definition.h"

namespace tuvak::inline interp {
class ArgumentScanner;
}

namespace tuvak::inline tables {

struct Layout;

/// A field as a program names it: `[old.|new.][qualifier.]name[\member...][[index]]`.
struct FieldName {
    enum class State : std::uint8_t { Current, Old, New };

    State state = State::Current;
    /// A table of the chain, a group, or a data-file variable.
    std::string qualifier;
    /// The groups in front of the name, from the outside in.
    std::vector<std::string> groups;
    /// Empty when no name stands at the read position.
    std::string name;
    /// The array element, from 1; 0 when none is named.
    int index = 0;
};

/// The tables whose fields a text may name: one definition, or those of a joined record. The definitions must outlive
/// the scope, but not what is compiled with it.
class FieldScope {
public:
    struct Member {
        const RelationDefinition* definition = nullptr;
        std::string alias;
        int shift = 0;  ///< of the table's record in the joined one
    };

    FieldScope() = default;
    FieldScope(const RelationDefinition& definition) { add(definition); }
    /// The chain that starts with `first`.
    FieldScope(const Layout& first);

    void add(const RelationDefinition& definition, int shift = 0, std::string alias = {});
    const std::vector<Member>& members() const { return members_; }
    [[nodiscard]] bool hasGroups() const;

    /// The first field of that name in the tables in turn, with its shift, and with the index not yet applied. A
    /// qualifier that is neither table nor group finds nothing. Reports nothing.
    [[nodiscard]] std::optional<ItemDescriptor> find(const FieldName& name) const;
    /// The items of all tables, with their shifts and without those of the trailers.
    std::vector<ItemDescriptor> items() const;

private:
    std::vector<Member> members_;
};

/// Reads a field name behind any blanks and stops at the character that ends it. A word of the substitution list is
/// first replaced in the line. "[" stays unread unless it holds just a number and follows another name than "q".
/// Error 102 for a name that is too long.
[[nodiscard]] std::optional<FieldName> replaceNameBySubstitution(ArgumentScanner& arguments, const FieldScope& scope);

/// The field, or the element that the name's index selects. A data-file variable as the qualifier is passed over.
/// Nothing, silently, for an unknown name; nothing after error 363 for an index beyond the array.
[[nodiscard]] std::optional<ItemDescriptor> resolveQualifiedName(const FieldScope& scope, const FieldName& name);

/// Whether the name is longer than any table of the scope allows. Such a name is error 102 rather than unknown.
[[nodiscard]] bool exceedsNameWidth(const FieldScope& scope, const FieldName& name);

/// `resolveQualifiedName`, but an unknown name is error 69.
[[nodiscard]] std::optional<ItemDescriptor> resolveQualifiedNameOrFail(const FieldScope& scope, const FieldName& name);

/// Reads and resolves a name; error 69 when it is unknown.
[[nodiscard]] std::optional<ItemDescriptor> readField(ArgumentScanner& arguments, const FieldScope& scope);

/// The target of an assignment of the update utilities. Nothing, silently, at the ":" or ";" that ends their list
/// (which stays unread) and at the end of the line; error 151 for an unknown name.
[[nodiscard]] std::optional<ItemDescriptor> resolveUpdateTarget(ArgumentScanner& arguments, const FieldScope& scope);

/// The substitution list of `.assign`, shared by all threads: where a field name is expected, `word` stands for
/// `replacement`.
void addNameSubstitution(std::string_view word, std::string_view replacement);
void clearNameSubstitutions();
/// Whether the substitution list holds any word.
[[nodiscard]] bool anyNameSubstitutions();

}  // namespace tuvak::inline tables
