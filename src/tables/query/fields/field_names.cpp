/*
 * Reads a field name from the input and finds the item it stands for. The first word may be
 * replaced by a substitution; the name is then split into state, qualifier, groups, name and
 * index, and sought in the tables of a FieldScope in the order they were added. Substitutions are
 * shared by the whole process and guarded by a mutex. The plain lookup is silent about an unknown
 * name, and the wrappers around it choose the error.
 */
#include "tables/query/fields/field_names.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "interp/context.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "tables/format/group_entries.h"
#include "tables/process_state.h"
#include "tables/query/fields/answer_cursor.h"
#include "tables/storage/layout.h"

namespace tuvak::inline tables {
namespace {

constexpr std::size_t kLongestQualifier = 20;

}  // namespace

struct FieldSubstitutions {
    std::mutex mutex;
    // Lets a lookup skip the lock while no substitution exists. It is written with the mutex held,
    // as byWord is.
    std::atomic<bool> any = false;
    std::map<std::string, std::string> byWord;
};

namespace {

FieldSubstitutions& substitutions() { return tablesProcess().fieldSubstitutions.get(); }

std::optional<std::string> findSubstitution(std::string_view word) {
    FieldSubstitutions& list = substitutions();
    if (!list.any) return std::nullopt;
    const std::lock_guard lock(list.mutex);
    const auto found = list.byWord.find(toLowerCz(word));
    // Handed out as a copy, because another thread may clear the map once the lock is gone.
    return found == list.byWord.end() ? std::nullopt : std::optional(found->second);
}

[[nodiscard]] bool startsName(char c) { return isLetter(c) || c == '_' || c == '#'; }

std::string_view wordAt(std::string_view text) {
    if (text.empty() || !startsName(text.front())) return {};
    std::size_t length = 1;
    while (length < text.size() && (isLetter(text[length]) || isDecimalDigit(text[length]) || text[length] == '_')) {
        ++length;
    }
    return text.substr(0, length);
}

std::string readWord(AnswerCursor& cursor) {
    std::string word(wordAt(cursor.rest()));
    cursor.advance(word.size());
    return word;
}

// Takes the mark only if a name follows directly. In "a,b." the last point is therefore left for
// the list reader as its end mark.
[[nodiscard]] bool acceptBeforeName(AnswerCursor& cursor, char mark) {
    return startsName(cursor.peek(1)) && cursor.accept(mark);
}

// Answers 0 and goes back to the bracket unless it holds a plain number above 0: "[3]" gives 3,
// while "[0]" and "[n]" stay unread.
int readPlainIndex(AnswerCursor& cursor) {
    const std::size_t start = cursor.position();
    if (cursor.accept('[')) {
        const std::optional<int> index = cursor.readCount();
        if (index > 0 && cursor.accept(']')) return *index;
    }
    cursor.seek(start);
    return 0;
}

const ItemDescriptor* findByPath(const RelationDefinition& definition, const std::vector<std::string>& groups,
                                 std::string_view name) {
    if (groups.empty()) return definition.findItem(name);
    if (!definition.grouped) return nullptr;
    const GroupEntry* entry = findGroupByName(definition, groups.front());
    for (std::size_t i = 1; entry && i < groups.size(); ++i) entry = findGroupMember(definition, *entry, groups[i]);
    if (entry) entry = findGroupMember(definition, *entry, name);
    return entry ? itemOf(definition, *entry) : nullptr;
}

const ItemDescriptor* findInMember(const FieldScope::Member& member, const FieldName& name) {
    const RelationDefinition& definition = *member.definition;
    // A qualifier that is neither alias nor table name is taken as the outermost group: "x.y" then
    // means member y of group x.
    if (name.qualifier.empty() || equalsNoCase(name.qualifier, member.alias) ||
        equalsNoCase(name.qualifier, definition.name)) {
        return findByPath(definition, name.groups, name.name);
    }
    std::vector<std::string> groups = name.groups;
    groups.insert(groups.begin(), name.qualifier);
    return findByPath(definition, groups, name.name);
}

[[nodiscard]] bool namesRecordVariable(std::string_view name) {
    InterpreterContext* context = currentContext();
    const Variable* variable = context ? context->variables.findVariable(toLowerCz(name)) : nullptr;
    return variable && variable->isRecord();
}

}  // namespace

FieldScope::FieldScope(const Layout& first) {
    for (const Layout* layout = &first; layout; layout = layout->next.get()) {
        add(*layout->definition, layout->shift, layout->alias);
    }
}

// Keeps a pointer to the definition, which must outlive the scope.
void FieldScope::add(const RelationDefinition& definition, int shift, std::string alias) {
    members_.push_back({&definition, std::move(alias), shift});
}

bool FieldScope::hasGroups() const {
    return std::ranges::any_of(members_, [](const Member& member) { return member.definition->grouped; });
}

std::optional<ItemDescriptor> FieldScope::find(const FieldName& name) const {
    // The first table that has the name wins. The shift is added to a copy, so the definition
    // stays as it is.
    for (const Member& member : members_) {
        if (const ItemDescriptor* found = findInMember(member, name)) {
            ItemDescriptor item = *found;
            item.shift += member.shift;
            return item;
        }
    }
    return std::nullopt;
}

std::vector<ItemDescriptor> FieldScope::items() const {
    std::vector<ItemDescriptor> all;
    for (const Member& member : members_) {
        for (const ItemDescriptor& item : member.definition->ownItems()) all.emplace_back(item).shift += member.shift;
    }
    return all;
}

std::optional<FieldName> replaceNameBySubstitution(ArgumentScanner& arguments, const FieldScope& scope) {
    AnswerCursor cursor(arguments);
    cursor.skipBlanks();
    const std::string_view first = wordAt(cursor.rest());
    // The replacement is written into the input and read from there, so it may bring a qualifier
    // or groups of its own. Only the first word is looked up, and the replacement is not looked up
    // again.
    if (const auto replacement = findSubstitution(first))
        arguments.replace(cursor.position(), first.size(), *replacement);

    FieldName name;
    name.name = readWord(cursor);
    if (name.name.empty()) return name;
    // Without a point and a name behind it, "old" or "new" is an ordinary field name.
    const bool old = equalsNoCase(name.name, "old");
    if ((old || equalsNoCase(name.name, "new")) && acceptBeforeName(cursor, '.')) {
        name.state = old ? FieldName::State::Old : FieldName::State::New;
        name.name = readWord(cursor);
    }
    // The word read so far turns out to be a prefix, and the word behind it becomes the name. With
    // a grouped table in scope, "old.t.g\f[2]" gives state Old, qualifier t, group g, name f and
    // index 2.
    if (acceptBeforeName(cursor, '.')) name.qualifier = std::exchange(name.name, readWord(cursor));
    while (scope.hasGroups() && acceptBeforeName(cursor, '\\')) {
        name.groups.push_back(std::exchange(name.name, readWord(cursor)));
    }
    if (name.qualifier.size() > kLongestQualifier || name.name.size() > kGroupedNameWidth) {
        return rejectAnswer(Error::NameTooLong);
    }
    // The bracket behind "q" belongs to a slot reference and stays unread.
    if (!equalsNoCase(name.name, "q")) name.index = readPlainIndex(cursor);
    return name;
}

std::optional<ItemDescriptor> resolveQualifiedName(const FieldScope& scope, const FieldName& name) {
    std::optional<ItemDescriptor> item = scope.find(name);
    // The name of a record variable in front of the field is dropped, and the rest is sought in
    // the scope.
    if (!item && !name.qualifier.empty() && namesRecordVariable(name.qualifier)) {
        item = scope.find({.groups = name.groups, .name = name.name});
    }
    if (!item || name.index == 0 || item->arrayCount == 0) return item;
    if (name.index > item->arrayCount) return rejectAnswer(Error::IndexAboveCount);
    return itemElement(*item, name.index);
}

// The widest table in the scope sets the limit, so a name is too long only when it fits none of
// them.
bool exceedsNameWidth(const FieldScope& scope, const FieldName& name) {
    int width = kItemNameWidth;
    for (const FieldScope::Member& member : scope.members()) width = std::max(width, member.definition->nameWidth);
    return std::ssize(name.name) > width;
}

std::optional<ItemDescriptor> resolveQualifiedNameOrFail(const FieldScope& scope, const FieldName& name) {
    if (auto item = resolveQualifiedName(scope, name)) return item;
    return rejectAnswer(exceedsNameWidth(scope, name) ? Error::NameTooLong : Error::UnknownField);
}

std::optional<ItemDescriptor> readField(ArgumentScanner& arguments, const FieldScope& scope) {
    const auto name = replaceNameBySubstitution(arguments, scope);
    return name ? resolveQualifiedNameOrFail(scope, *name) : std::nullopt;
}

std::optional<ItemDescriptor> resolveUpdateTarget(ArgumentScanner& arguments, const FieldScope& scope) {
    AnswerCursor cursor(arguments);
    cursor.skipBlanks();
    // An empty result from here means that no target follows and reports nothing, unlike the
    // unknown name below.
    if (cursor.atLineEnd() || cursor.atOneOf(":;")) return std::nullopt;
    const auto name = replaceNameBySubstitution(arguments, scope);
    if (!name) return std::nullopt;
    if (auto item = resolveQualifiedName(scope, *name)) return item;
    return rejectAnswer(Error::UnknownKeyField);
}

void addNameSubstitution(std::string_view word, std::string_view replacement) {
    if (word.empty()) return;
    FieldSubstitutions& list = substitutions();
    const std::lock_guard lock(list.mutex);
    // An existing entry is kept, so the first replacement for a word holds until the list is
    // cleared.
    list.byWord.emplace(toLowerCz(word), trim(replacement));
    list.any = true;
}

bool anyNameSubstitutions() { return substitutions().any; }

void clearNameSubstitutions() {
    FieldSubstitutions& list = substitutions();
    const std::lock_guard lock(list.mutex);
    list.byWord.clear();
    list.any = false;
}

}  // namespace tuvak::inline tables
