/*
 * Turns an indented definition into a flat list of linked nodes, converts that list to and from
 * one block of bytes, and follows or marks the chosen path in it. A menu is a header node with its
 * items chained behind it through `nextInMenu`; an item opens a further menu by pointing to its
 * header through `subMenu`. The links are node indices in memory and byte distances in the image.
 * They point forward only: compiling appends nodes in order, reading rejects other links, and the
 * walks from the top down rely on it to come to an end.
 */
#include "menus/menu_file.h"

#include <algorithm>
#include <map>

#include "runtime/bytes.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"

// Compiling a cascade menu, and the bytes of its file.

namespace tuvak::inline menus {
namespace {

// Made up of 4 bytes with the value's length among them, the 22 option bytes, 2 unused bytes, 2 of
// flags, 2 single-byte markers and three distances of 4 bytes.
constexpr std::size_t kNodeHeader = 44;
constexpr std::size_t kLargestNodeBlock = 256000;
constexpr std::string_view kCommentStart = "<*";
constexpr std::string_view kCommentLine = ".;";
constexpr char kAlternateQuote = '\xAC';
constexpr std::uint16_t kTicked = 1 << 9;
constexpr std::uint16_t kSelected = 1 << 10;
constexpr int kLevelShift = 11;
// The level takes the top five bits of the 16-bit flag word, above the ticked and selected bits,
// so 31 is the largest that fits.
constexpr int kMostLevels = 31;
constexpr std::size_t kPlacingByte = 19;
constexpr std::uint8_t kTopPlacing = 14;
constexpr std::uint8_t kFirstLevelPlacing = 12;
constexpr std::size_t kMarkingBytes[] = {9, 15};
constexpr std::uint8_t kHiddenPrefixLimit = 32;

bool isQuote(char c) { return c == '"' || c == kAlternateQuote; }

/// A definition line taken apart.
struct DefinitionLine {
    std::size_t indent = 0;  ///< of the opening quote
    std::string text;
    std::string value;
    bool ticked = false;
    bool selected = false;
};

// The text and the hint behind the delimiter are trimmed separately. Code tags are expanded
// afterwards, so blanks that they produce are not trimmed away.
std::string shownText(std::string_view quoted) {
    const std::size_t tilde = quoted.find(kMenuDelimiter);
    std::string text = tilde == std::string_view::npos ? std::string(trim(quoted))
                                                       : std::string(trim(quoted.substr(0, tilde))) + kMenuDelimiter +
                                                             std::string(trim(quoted.substr(tilde + 1)));
    expandCodeTags(text);
    return text;
}

// Takes a line apart from left to right: a quoted text, markers up to the first comma, then a
// quoted value. The line `  "Print" +, "P"` gives indent 2, the text Print, a tick and the value
// P. On failure `error` says why.
std::optional<DefinitionLine> parseLine(std::string_view line, Error& error) {
    const std::size_t open = std::ranges::find_if(line, isQuote) - line.begin();
    // Either quote may open a text, but the same one has to close it, so the other can stand
    // inside. A line without quotes fails the same way as one that is never closed.
    const std::size_t close = open < line.size() ? line.find(line[open], open + 1) : std::string_view::npos;
    if (close == std::string_view::npos) {
        error = Error::MenuLineWithoutText;
        return std::nullopt;
    }
    DefinitionLine parsed{.indent = open, .text = shownText(line.substr(open + 1, close - open - 1))};
    std::string_view rest = line.substr(close + 1);
    // Markers count only before the comma; other characters here are skipped, even a quoted value
    // that no comma precedes.
    for (; !rest.empty() && rest.front() != ','; rest.remove_prefix(1)) {
        if (rest.front() == '+') parsed.ticked = true;
        if (rest.front() == '*') parsed.selected = true;
    }
    if (rest.empty()) return parsed;
    const std::size_t valueOpen = std::ranges::find_if(rest, isQuote) - rest.begin();
    if (valueOpen == rest.size()) return parsed;
    const std::size_t valueClose = rest.find(rest[valueOpen], valueOpen + 1);
    if (valueClose == std::string_view::npos) {
        error = Error::UnterminatedMenuValue;
        return std::nullopt;
    }
    parsed.value = std::string(rest.substr(valueOpen + 1, valueClose - valueOpen - 1));
    if (parsed.value.size() > kLongestMenuValue) {
        error = Error::MenuValueTooLong;
        return std::nullopt;
    }
    return parsed;
}

// Has to agree with what `menuFileImage` writes for a node, final NUL included, because the
// distances in the image are computed from it.
std::size_t nodeSize(const MenuNode& node) { return kNodeHeader + node.value.size() + node.text.size() + 1; }

bool marks(const MenuNode& header) {
    return std::ranges::any_of(kMarkingBytes, [&](std::size_t at) { return header.options[at] != 0; });
}

/// The items of the menu under a header.
std::vector<int> itemsOf(const MenuFile& file, int header) {
    std::vector<int> items;
    // The chain starts at the header, which is not an item itself, and ends at -1.
    for (int at = file.nodes[header].nextInMenu; at >= 0; at = file.nodes[at].nextInMenu) items.push_back(at);
    return items;
}

}  // namespace

// Nodes have no link back to their menu, so each menu is searched in turn. An item found in none
// of them yields 0, the top header.
int headerOf(const MenuFile& file, int item) {
    for (int header = 0; header < std::ssize(file.nodes); ++header) {
        if (!file.nodes[header].header) continue;
        const std::vector<int> items = itemsOf(file, header);
        if (std::ranges::find(items, item) != items.end()) return header;
    }
    return 0;
}

std::vector<int> itemsOfMenu(const MenuFile& file, int header) { return itemsOf(file, header); }

// Builds the nodes in one pass, with a stack of open menus that has one entry for each level. On
// failure `fault` holds the error and the number of the line, with skipped lines counted as well.
std::optional<MenuFile> compileMenuFile(const std::vector<std::string>& lines, MenuFileFault& fault) {
    MenuFile file;
    MenuNode top{.level = 0, .header = true};
    top.options[kPlacingByte] = kTopPlacing;
    file.nodes.push_back(top);
    std::vector<int> lastInMenu{0};  ///< for each open level
    // Runs parallel to `lastInMenu`, and the two must grow and shrink together. A menu's header is
    // also its first last node, so the first item is linked just like the later ones.
    std::vector<int> headers{0};
    std::optional<std::size_t> firstIndent;
    std::size_t bytes = nodeSize(top);
    int number = 0;
    for (const std::string& whole : lines) {
        ++number;
        // Comments are cut off before quotes are looked at, so a comment start inside a quoted
        // text ends the line too.
        const std::string_view line = std::string_view(whole).substr(0, whole.find(kCommentStart));
        if (line.starts_with(kCommentLine) || trim(line).empty()) continue;
        Error error = Error::None;
        auto parsed = parseLine(line, error);
        if (!parsed) return fault = {error, number}, std::nullopt;
        if (!firstIndent) firstIndent = parsed->indent;
        // The unsigned difference wraps for a line further left than the first, and the cast turns
        // it negative.
        const std::ptrdiff_t distance = static_cast<std::ptrdiff_t>(parsed->indent - *firstIndent);
        // Two columns make a level and an odd one is rounded down, so a distance of 3 is level 1.
        // A distance of -1 would round to 0, which is why the sign is tested separately.
        const int level = static_cast<int>(distance / 2);
        const int depth = static_cast<int>(lastInMenu.size()) - 1;
        // A line may go one level deeper than the item before it, but return to any level above.
        // With the first item at indent 4, a second at indent 8 would be level 2 while only level
        // 0 is open, and fails.
        if (distance < 0 || level > depth + 1 || level > kMostLevels) {
            return fault = {Error::BadMenuIndent, number}, std::nullopt;
        }
        if (level == depth + 1) {
            // The last node is the item of the previous line, and this deeper line makes it open a
            // menu.
            const int parent = static_cast<int>(file.nodes.size()) - 1;
            // The new header takes its options from the enclosing menu and its title from the item
            // that opens it. Bytes 6 and 8 are not inherited and start at 0.
            MenuNode header{.options = file.nodes[headers.back()].options,
                            .level = level,
                            .header = true,
                            .text = file.nodes[parent].text};
            header.options[6] = header.options[8] = 0;
            // Only level 1 has to replace the top menu's placing; deeper menus inherit the new one
            // through the copied options.
            header.options[kPlacingByte] = level == 1 ? kFirstLevelPlacing : header.options[kPlacingByte];
            file.nodes[parent].subMenu = static_cast<int>(file.nodes.size());
            lastInMenu.push_back(static_cast<int>(file.nodes.size()));
            headers.push_back(static_cast<int>(file.nodes.size()));
            bytes += nodeSize(header);
            file.nodes.push_back(std::move(header));
        }
        // Closes the menus deeper than this item. A later line at such a level then starts a new
        // menu instead of continuing the old one.
        lastInMenu.resize(static_cast<std::size_t>(level) + 1);
        headers.resize(static_cast<std::size_t>(level) + 1);
        MenuNode item{.level = level,
                      .ticked = parsed->ticked,
                      .selected = parsed->selected,
                      .value = std::move(parsed->value),
                      .text = std::move(parsed->text)};
        // This reference holds only until the `push_back` below, which may move the nodes.
        const MenuNode& header = file.nodes[headers.back()];
        if (marks(header)) item.text += item.ticked ? kMenuMark : ' ';
        // True for the first item of a menu at level 1, while the header is still the last node
        // there. It must be worked out before `lastInMenu` moves on.
        item.stopsPath = level == 1 && lastInMenu.back() == headers.back();
        file.nodes[lastInMenu.back()].nextInMenu = static_cast<int>(file.nodes.size());
        lastInMenu.back() = static_cast<int>(file.nodes.size());
        bytes += nodeSize(item);
        if (bytes > kLargestNodeBlock) return fault = {Error::OutOfMemory, number}, std::nullopt;
        file.nodes.push_back(std::move(item));
    }
    return file;
}

std::string menuFileImage(const MenuFile& file) {
    // The offsets need a pass of their own, since links point to nodes that are not written yet.
    std::vector<std::size_t> offsets;
    std::size_t total = 0;
    for (const MenuNode& node : file.nodes) {
        offsets.push_back(total);
        total += nodeSize(node);
    }
    // Distances count from the start of the node that holds the link. No node links to itself, so
    // 0 is free to mean no link.
    const auto distance = [&](std::size_t from, int to) {
        return to < 0 ? 0 : static_cast<std::int32_t>(offsets[static_cast<std::size_t>(to)] - offsets[from]);
    };
    ByteWriter out;
    // The length does not count its own four bytes; reading insists that it equals exactly what
    // follows.
    out.u32(static_cast<std::uint32_t>(total));
    for (std::size_t i = 0; i < file.nodes.size(); ++i) {
        const MenuNode& node = file.nodes[i];
        const std::string stored = node.value + node.text;
        out.u8(stored.size() > 0 ? static_cast<std::uint8_t>(stored[0]) : 0);
        out.u8(stored.size() > 1 ? static_cast<std::uint8_t>(stored[1]) : 0);
        // Value and text are stored without a gap, so this length is what separates them again.
        out.u8(static_cast<std::uint8_t>(node.value.size())).u8(0);
        for (const std::uint8_t byte : node.options) out.u8(byte);
        out.u16(0);
        // A ticked item at level 2 gives 512 + 4096 = 4608.
        const std::uint16_t flags = (node.ticked ? kTicked : 0) | (node.selected ? kSelected : 0) |
                                    static_cast<std::uint16_t>(node.level << kLevelShift);
        out.u16(flags).u8(node.stopsPath ? 1 : 0).u8(node.header ? 1 : 0);
        out.i32(distance(i, node.nextInMenu)).i32(distance(i, node.subMenu));
        out.i32(i + 1 < file.nodes.size() ? distance(i, static_cast<int>(i + 1)) : 0);
        out.bytes(stored).u8(0);
    }
    return out.take();
}

// Reads all nodes first and keeps their links as offsets, then turns the offsets into indices. One
// bad length or link rejects the whole image.
std::optional<MenuFile> menuFileFromImage(std::string_view image) {
    ByteReader in(image);
    const std::uint32_t length = in.u32();
    if (!in.ok() || length != in.remaining() || length < kNodeHeader) return std::nullopt;
    const std::string_view block = image.substr(4);
    struct Links {
        std::optional<std::int64_t> next, sub;
    };
    std::map<std::size_t, int> indexAt;
    std::vector<Links> links;
    MenuFile file;
    for (std::size_t offset = 0;;) {
        if (offset + kNodeHeader > block.size() || indexAt.contains(offset)) return std::nullopt;
        ByteReader node(block.substr(offset));
        MenuNode parsed;
        node.skip(2);
        const std::uint8_t hidden = node.u8();
        node.skip(1);
        for (std::uint8_t& byte : parsed.options) byte = node.u8();
        node.skip(2);
        const std::uint16_t flags = node.u16();
        parsed.ticked = flags & kTicked;
        parsed.selected = flags & kSelected;
        parsed.level = flags >> kLevelShift;
        parsed.stopsPath = node.u8() != 0;
        parsed.header = node.u8() != 0;
        const std::int32_t next = node.i32();
        const std::int32_t sub = node.i32();
        const std::int32_t following = node.i32();
        // The last node has no distance to a following one and reaches to the end of the block.
        const std::size_t end = following > 0 ? offset + static_cast<std::size_t>(following) : block.size();
        // At least one byte has to follow the node's header, room for the NUL of an empty text.
        if (end > block.size() || end <= offset + kNodeHeader) return std::nullopt;
        const std::string_view stored = block.substr(offset + kNodeHeader, end - offset - kNodeHeader);
        const std::string_view text = stored.substr(0, stored.find('\0'));
        const std::size_t prefix = hidden < kHiddenPrefixLimit ? std::min<std::size_t>(hidden, text.size()) : 0;
        parsed.value = std::string(text.substr(0, prefix));
        parsed.text = std::string(text.substr(prefix));
        indexAt[offset] = static_cast<int>(file.nodes.size());
        const auto target = [&](std::int32_t distance) {
            // Computed in 64 bits, so that a damaged distance cannot overflow; a negative target
            // is refused later.
            return distance ? std::optional(static_cast<std::int64_t>(offset) + distance) : std::nullopt;
        };
        links.push_back({target(next), target(sub)});
        file.nodes.push_back(std::move(parsed));
        if (following <= 0) break;
        offset = end;
    }
    const auto resolve = [&](std::optional<std::int64_t> at, int& index) {
        if (!at) return true;
        if (*at < 0) return false;
        const auto found = indexAt.find(static_cast<std::size_t>(*at));
        // A link must hit the exact start of a node, not merely some place inside the block.
        if (found == indexAt.end()) return false;
        index = found->second;
        return true;
    };
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!resolve(links[i].next, file.nodes[i].nextInMenu) || !resolve(links[i].sub, file.nodes[i].subMenu)) {
            return std::nullopt;
        }
        // A chain that runs backwards could loop for ever.
        if (file.nodes[i].nextInMenu >= 0 && file.nodes[i].nextInMenu <= static_cast<int>(i)) return std::nullopt;
        // Keeps the descent in `defaultMenuPath` finite, as each menu opened lies further on than
        // the last.
        if (file.nodes[i].subMenu >= 0 && file.nodes[i].subMenu <= static_cast<int>(i)) return std::nullopt;
    }
    // The walks start at node 0 and take it for the header of the top menu.
    if (file.nodes.empty() || !file.nodes.front().header) return std::nullopt;
    return file;
}

// The first menu that opens raises the path from -1 to 0, which is also the result when none
// opens; each further one adds 1. If the top item opens a menu whose chosen item opens another,
// and that one leads no further, the result is 1.
int defaultMenuPath(const MenuFile& file) {
    int path = -1;
    for (int menu = 0; menu >= 0;) {
        const std::vector<int> items = itemsOf(file, menu);
        if (items.empty()) break;
        // Searched from the end, so the last of several selected items wins; without one the first
        // item is taken.
        const auto chosen =
            std::ranges::find_if(items.rbegin(), items.rend(), [&](int i) { return file.nodes[i].selected; });
        const MenuNode& node = file.nodes[chosen == items.rend() ? items.front() : *chosen];
        if (node.subMenu < 0 || node.stopsPath) break;
        ++path;
        menu = node.subMenu;
    }
    return std::max(path, 0);
}

std::optional<int> selectMenuPathTo(MenuFile& file, std::string_view text) {
    // Headers are passed over because each submenu's header repeats the text of the item that
    // opens it.
    const auto found = std::ranges::find_if(file.nodes, [&](const MenuNode& node) {
        return !node.header && plainMenuText(parseMenuEntry(node.text).shown) == text;
    });
    if (found == file.nodes.end()) return std::nullopt;
    // From the item up: the item of each menu that opens the one below.
    for (int child = static_cast<int>(found - file.nodes.begin()); child > 0;) {
        const int header = headerOf(file, child);
        // Clears the other items of the menu as well, so that `defaultMenuPath` finds just this
        // one selected.
        for (const int item : itemsOf(file, header)) file.nodes[item].selected = item == child;
        // Looks for the item that opens this menu. No item opens the top menu, so the search fails
        // there and 0 ends the loop.
        const auto parent = std::ranges::find(file.nodes, header, &MenuNode::subMenu);
        child = parent == file.nodes.end() ? 0 : static_cast<int>(parent - file.nodes.begin());
    }
    // An item's level equals the number of menus below the top that lead to it, 0 for an item of
    // the top menu.
    return found->level;
}

}  // namespace tuvak::inline menus
