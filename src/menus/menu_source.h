#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuvak::inline menus {

/// What follows it in an entry is a hint, and is not shown.
constexpr char kMenuDelimiter = '~';
/// For entries in which a tilde is text.
constexpr char kNoMenuDelimiter = '\x1C';
/// In a menu with marking, an entry's first character is this or a blank.
constexpr char kMenuMark = '\x10';

/// Where a menu of any kind gets its entries, which count from 0.
class MenuSource {
public:
    virtual ~MenuSource() = default;

    virtual std::string_view title() const = 0;
    virtual std::string_view footer() const = 0;
    virtual int count() const = 0;
    /// Valid until the source is changed.
    virtual std::string_view text(int index) const = 0;
    virtual void setMarked(int index, bool marked) = 0;
    /// A source that keeps its marks apart marks or unmarks every entry at once, without the list visiting each; false
    /// leaves it to the list.
    [[nodiscard]] virtual bool setAllMarked(bool /*marked*/) { return false; }
    /// The number of marked entries, where the source knows it without the list reading every entry.
    [[nodiscard]] virtual std::optional<int> markedCount() const { return std::nullopt; }

    /// A source in the order of a key finds the first entry that begins with a typed text itself, without the list
    /// reading every entry; nothing when it has none or leaves the search to the list.
    [[nodiscard]] virtual std::optional<std::optional<int>> findTyped(std::string_view /*typed*/) const {
        return std::nullopt;
    }
    /// Whether the list is to be as wide as asked, without measuring every entry first.
    virtual bool hasFixedWidth() const { return false; }
    /// Whether an entry can carry a mark at all. A list that marks by its kind marks only such entries.
    virtual bool takesMarks() const { return true; }
};

class MenuTexts final : public MenuSource {
public:
    std::string_view title() const override { return heading; }
    std::string_view footer() const override { return bottomText; }
    int count() const override { return static_cast<int>(entries.size()); }
    std::string_view text(int index) const override { return entries[index]; }
    /// An entry that has no room for a mark gets it.
    void setMarked(int index, bool marked) override;

    /// Into Czech order, by what the entries show.
    void sort();

    std::string heading;
    std::string bottomText;
    std::vector<std::string> entries;
};

/// An entry, taken apart. One that begins with the colour 0 cannot be chosen; with a line character next it is a rule.
struct MenuEntry {
    enum class Kind { Active, Inactive, Rule };
    Kind kind = Kind::Active;
    bool marked = false;
    std::string_view shown;  ///< without the mark, with its attribute codes
    std::string_view hint;
};

enum class MarkColumn { Absent, Present };
MenuEntry parseMenuEntry(std::string_view text, char delimiter = kMenuDelimiter, MarkColumn marks = MarkColumn::Absent);

/// Without attribute codes and switches, and with a blank for the mark.
std::string plainMenuText(std::string_view text);

/// What a question takes as its answer: the shown text without the blanks around it.
std::string menuAnswerText(std::string_view plainText);

}  // namespace tuvak::inline menus
