/*
 * Compiles the text of a print format into a list of entries. `compile` goes by the opening word
 * either to the layout form, which also opens its window, or to `readItems`, which reads up to the
 * closing bracket and comes back to itself through `readGroup`. An item is tried as a group, a
 * format word, a field and a register, in that order, and its parameters are applied to the entry
 * just appended. FormatContext carries separators and open tags on to later formats that are given
 * the same one. After a rejected answer the entries read so far are dropped.
 */
#include "print/print_format.h"

#include <algorithm>
#include <array>

#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "screen/channels.h"
#include "screen/frames.h"
#include "screen/translation.h"
#include "screen/window_record.h"
#include "tables/query/condition/condition_list.h"
#include "tables/query/expression/operands.h"
#include "tables/query/expression/registers.h"
#include "tables/query/fields/answer_cursor.h"

namespace tuvak::inline print {
namespace {

using Kind = PrintEntry::Kind;

constexpr int kLastSlot = 19;
// Highest number of a sum or register level; larger ones are clamped to it.
constexpr int kLevelCount = 30;
// Bounds the recursion of `readGroup` and `readItems`; a name with a bracket below this depth is
// read as a field.
constexpr int kDeepestGroup = 50;
constexpr int kLongestRun = 32767;
constexpr std::int16_t kRegisterWidth = 12;
constexpr std::int16_t kCounterWidth = 5;

/// What may follow an item's word, in this order.
struct Parameters {
    std::optional<std::uint16_t> separator;
    int letterCode = 0;
    std::optional<int> width;
    std::optional<int> placesAndStart;  ///< places * 100 + the first character
    std::optional<int> length;
    std::optional<int> column;
};

// Parameters that were not given leave the entry as it is. The item must already be filled in,
// because its type decides what the numbers mean.
void applyParameters(const Parameters& given, PrintEntry& entry) {
    ItemDescriptor& item = entry.item;
    if (given.separator) item.display.separator = *given.separator;
    // A length stands in for a missing width. A letter alone keeps the item's own width: with "n"
    // and an own width of 8 the code is 20000 + 8 = 20008.
    if (const auto width = given.width ? given.width : given.length; width || given.letterCode != 0) {
        const int own = splitWidthCode(item.display.widthCode, static_cast<int>(item.type)).width;
        item.display.widthCode = static_cast<std::int16_t>(given.letterCode + width.value_or(own));
    }
    // The part of a text is counted in characters, so that one the code page lacks is never cut.
    const bool isText = item.type == ItemType::Text && item.holdsText();
    // The same number means different things: 203 makes a text skip 3 characters and gives a
    // number 2 decimals, while a period takes the undivided value. Negative values are passed
    // over.
    if (const auto value = given.placesAndStart; value && *value >= 0) {
        if (isText) {
            entry.slice.skipped = *value % 100;
        } else if (!item.holdsText()) {
            item.decimals = std::min(item.holdsPeriod() ? *value : *value / 100, kMaxPowerOfTen);
        }
    }
    if (given.length && isText) {
        entry.slice.kept = std::max(*given.length, 0);
    } else if (given.length && item.type == ItemType::Text) {
        item.length = std::clamp(*given.length, 0, item.length);
    }
    if (given.column) entry.column = std::clamp(*given.column, 0, kLongestRun);
}

/// An item's word with the parameters that it was given, each behind its label.
std::string describeItem(std::string word, const Parameters& given) {
    constexpr int kItemMessage = 199;
    constexpr std::size_t kWordWidth = 12;
    static constexpr int kValueWidth = 5;
    const auto shown = [](std::optional<int> value) {
        return value ? intToDec(*value, kValueWidth) : std::string(kValueWidth, ' ');
    };
    const bool hasCode = given.width || given.letterCode != 0;
    const std::string code = hasCode ? shown(given.letterCode + given.width.value_or(0)) : shown(std::nullopt);
    const auto& both = given.placesAndStart;
    word.resize(std::max(word.size(), kWordWidth), ' ');
    return msgTextPadded(kItemMessage) + word + " ODD" + shown(given.separator) + " FOR" + code +
           shown(both ? std::optional(*both / 100) : both) + ".D.M POS" +
           shown(both ? std::optional(*both % 100) : both) + fromUtf8(" DÉLKA") + shown(given.length);
}

// An empty text with a separator is how line breaks and bare separators get into a format.
PrintEntry textEntry(std::string text, std::uint16_t separator = 0) {
    return {.kind = Kind::Text, .item = {.display = {.separator = separator}}, .text = std::move(text)};
}

PrintEntry controlEntry(std::string text) { return {.kind = Kind::Control, .text = std::move(text)}; }

/// What the layout form says of its window.
struct LayoutWindow {
    int colour = 0;
    int scheme = 0;
    bool keepsAspect = false;
    int frameCode = 0;
    std::array<int, 4> frame{};  ///< x, y, width, height in tenths of a cell
    std::string title;
};

/// The frame that a frame code draws: 101 the plain one, 102 to 104 a style of their own; 100 and none draw none.
unsigned layoutFrameFlags(int frameCode) {
    using namespace window_flag;
    switch (frameCode) {
        case 101: return kAllSides;
        case 102: return kAllSides | kSingleFrame;
        case 103: return kAllSides | kBarFrame;
        case 104: return kAllSides | kDoubleFrame;
        default: return 0;
    }
}

/// One side of the window: the frame's, in tenths of a cell, when one was given, else the whole screen; never more
/// than the screen.
int layoutExtent(int tenthsOfCell, int cell, int screen) {
    constexpr int kTenthsPerCell = 10;
    const int given = tenthsOfCell > 0 ? tenthsOfCell * cell / kTenthsPerCell : screen;
    // At least one cell. The inner maximum keeps the upper bound from falling below the lower one,
    // which std::clamp requires, when the screen is smaller than a cell.
    return std::clamp(roundedDown(given, cell), cell, std::max(cell, roundedDown(screen, cell)));
}

/// Opens the window of a layout, centred on the screen on whole cells, with its frame and title.
void openLayoutWindow(const LayoutWindow& layout) {
    const CellMetrics& cell = screenState().cell;
    const Size screen = currentWindowRecord().screenSize;
    const Size size{layoutExtent(layout.frame[3], cell.height, screen.height),
                    layoutExtent(layout.frame[2], cell.width, screen.width)};
    // With a screen height of 600, a window of 480 and cells of 16, half the rest is 60 and the
    // window starts at 48.
    const Point corner{roundedDown((screen.height - size.height) / 2, cell.height),
                       roundedDown((screen.width - size.width) / 2, cell.width)};
    const auto colour = static_cast<CellAttribute>(layout.colour);
    // Without a free window the user has been told and the compilation is aborted.
    static_cast<void>(showTextWindow({.area = Rect::at(corner, size),
                                      .attribute = colour,
                                      .flags = layoutFrameFlags(layout.frameCode),
                                      .frameAttribute = colour,
                                      .title = layout.title}));
}

// One object compiles one format. The readers append to the format they are given and leave the
// cursor behind what they took; after a rejection they may return without having added an entry.
class FormatCompiler {
public:
    FormatCompiler(ArgumentScanner& arguments, const FieldScope& scope, FormatContext& context)
        : cursor_(arguments), scope_(scope), context_(context) {}

    std::optional<PrintFormat> compile() {
        cursor_.skipBlanks();
        if (cursor_.accept(".gpl(")) {
            PrintFormat layout;
            readLayout(layout);
            return aborted() ? std::nullopt : std::optional(std::move(layout));
        }
        reduced_ = cursor_.accept(".gpr(");
        // The opening word may be missing; the text is then read as bare items.
        if (!reduced_ && !cursor_.accept(".pr(")) cursor_.accept(".print(");
        // The format is read as the members of an outer group, so one loop serves both. At depth 0
        // this group cannot get a condition.
        PrintEntry whole;
        readItems(whole, 0);
        return aborted() ? std::nullopt : std::optional(std::move(whole.members));
    }

private:
    using Reader = void (FormatCompiler::*)(PrintFormat&);

    bool acceptFormatEnd() { return cursor_.accept(')') || cursor_.accept('$') || (reduced_ && cursor_.accept('.')); }
    bool atItemEnd() const { return cursor_.atLineEnd() || cursor_.atOneOf(reduced_ ? ";)$,." : ";)$"); }

    void readItems(PrintEntry& group, int depth) {
        while (!aborted()) {
            // Line ends between items are crossed here; input that runs out before the closing
            // bracket is an error.
            if (!cursor_.skipToContent()) rejectAnswer(Error::BadSeparator);
            if (aborted() || acceptFormatEnd()) return;
            // Separators in a row are skipped, so ";;" adds no empty item.
            if (cursor_.accept(';') || (reduced_ && cursor_.accept(','))) continue;
            if (depth > 0 && cursor_.at(".se(")) {
                readGroupCondition(group);
            } else if (!readGroup(group.members, depth)) {
                readEchoedItem(group.members);
                cursor_.skipBlanks();
                // Plain items need a separator or the end behind them. A group has ended with its
                // own bracket, so the next item may follow it at once.
                if (!aborted() && !atItemEnd()) rejectAnswer(Error::BadSeparator);
            }
        }
    }

    std::string_view wordAhead() const {
        const std::string_view rest = cursor_.rest();
        return {rest.begin(),
                std::ranges::find_if(rest, [](char c) { return !isIdentChar(c) || c == '$' || c == '#'; })};
    }

    /// name(...) prints its items for every occurrence of that group.
    bool readGroup(PrintFormat& format, int depth) {
        // The first entry with this name wins, without regard to case. When nothing matches the
        // cursor has not moved, and the caller reads the word as an item.
        const std::string_view word = wordAhead();
        if (reduced_ || depth >= kDeepestGroup || cursor_.peek(word.size()) != '(') return false;
        for (const FieldScope::Member& member : scope_.members()) {
            for (const GroupEntry& entry : member.definition->entries) {
                if (!equalsNoCase(entry.name, word)) continue;
                cursor_.advance(word.size() + 1);
                PrintEntry group{.kind = Kind::Group, .groupId = entry.id};
                readItems(group, depth + 1);
                format.push_back(std::move(group));
                return true;
            }
        }
        return false;
    }

    // The condition moves into the function, so it lives as long as the format. A second ".se(" in
    // the same group replaces the first.
    void readGroupCondition(PrintEntry& group) {
        if (auto condition = evalSelectCondition(cursor_.arguments(), scope_)) {
            group.takes = [test = std::move(*condition)](RecordView node) { return evalRecordConditions(node, test); };
        }
    }

    void readEchoedItem(PrintFormat& format) {
        const std::string word(wordAhead());
        // Cleared because some items, such as xo, take no parameters and would otherwise be echoed
        // with those of the item before.
        lastGiven_ = {};
        readItem(format);
        if (context_.echoChannel.number != channel::kNone && !aborted())
            writeLineToChannel(context_.echoChannel, trimRight(describeItem(word, lastGiven_)));
    }

    // Words are looked up before fields, so a field with the name of a word is hidden by it. In
    // the reduced form a word outside the set is not refused here but read as a field name.
    void readItem(PrintFormat& format) {
        struct Word {
            std::string_view name;
            Reader read;
            bool inReducedSet;
        };
        static constexpr Word kWords[] = {
            {"xa", &FormatCompiler::readSelection, true},   {"xc", &FormatCompiler::readCounter, true},
            {"xe", &FormatCompiler::readElement, false},    {"xf", &FormatCompiler::readRepeatedText, false},
            {"xg", &FormatCompiler::readLevels, true},      {"xh", &FormatCompiler::readColumnMove, false},
            {"xl", &FormatCompiler::readDrawnLine, false},  {"xm", &FormatCompiler::readPlacement, false},
            {"xn", &FormatCompiler::readValueList, true},   {"xo", &FormatCompiler::readPlacement, false},
            {"xp", &FormatCompiler::readNextLevel, true},   {"xs", &FormatCompiler::readNumberedLevel, true},
            {"xt", &FormatCompiler::readTextOrTag, false},  {"xx", &FormatCompiler::readExactText, false},
            {"xy", &FormatCompiler::readPlacedText, false}, {"xz", &FormatCompiler::readCharacters, false}};
        for (const Word& word : kWords) {
            if (!equalsNoCase(wordAhead(), word.name) || (reduced_ && !word.inReducedSet)) continue;
            cursor_.advance(word.name.size());
            return (this->*word.read)(format);
        }
        readField(format);
    }

    // Parameters

    std::optional<int> readNumber() {
        // A minus without a digit behind it is not taken and stays for the caller.
        const bool negative = cursor_.peek() == '-' && isDecimalDigit(cursor_.peek(1));
        if (negative) cursor_.advance();
        const auto count = cursor_.readCount();
        // Capped before the sign is applied: 70000 becomes 65535 and -70000 becomes -65535.
        return count ? std::optional(std::min(*count, 2 * kLongestRun + 1) * (negative ? -1 : 1)) : std::nullopt;
    }

    /// A number behind blanks, a comma or a colon; 0 when there is none.
    int readListedNumber() {
        while (cursor_.atOneOf(" ,:")) cursor_.advance();
        return readNumber().value_or(0);
    }

    std::size_t digitsAhead() const {
        return std::min(cursor_.rest().find_first_not_of("0123456789"), cursor_.rest().size());
    }

    /// A character, "r" for the end of the line, or a code and "d".
    std::uint16_t readSeparator() {
        // One digit alone is the character itself, so "5" is the character 5, while "5d" and "13"
        // are codes. A code keeps its low 8 bits: 300 becomes 44.
        if (const std::size_t digits = digitsAhead();
            digits > 1 || (digits == 1 && toLowerCz(cursor_.peek(1)) == 'd')) {
            const int code = readNumber().value_or(0);
            cursor_.accept("d");
            return static_cast<unsigned char>(code);
        }
        const char c = cursor_.peek();
        cursor_.advance();
        return toLowerCz(c) == 'r' ? kNewLineSeparator : static_cast<unsigned char>(c);
    }

    /// A width with a letter on either side.
    void readWidth(Parameters& given) {
        // "n10" and "10n" give the same. With letters on both sides the second one counts, even
        // when it has no code and sets 0.
        const auto readLetter = [&] {
            if (!isLetter(cursor_.peek())) return;
            given.letterCode = formatLetterCode(cursor_.peek());
            cursor_.advance();
        };
        readLetter();
        given.width = readNumber();
        readLetter();
    }

    void readFurtherParameters(Parameters& given, char lead) {
        const auto another = [&] {
            // In the colon form two colons in a row leave a parameter out. A run of blanks counts
            // as a single lead, so in that form nothing can be left out, and blanks before the end
            // of the item start no parameter.
            if (lead == ' ' ? cursor_.peek() != ' ' : !cursor_.accept(lead)) return false;
            return lead != ' ' || (cursor_.skipBlanks(), !atItemEnd());
        };
        if (!another()) return;
        readWidth(given);
        for (std::optional<int>* value : {&given.placesAndStart, &given.length, &given.column}) {
            if (!another()) return;
            *value = readNumber();
        }
        if (another()) rejectAnswer(Error::BadFormatParameters);
    }

    // ":;:10:203::5" gives the separator ";", width 10, 203 for places and start, no length, and
    // column 5.
    Parameters readColonParameters() {
        Parameters given;
        if (!cursor_.accept(':')) return given;
        // A ";" here may also end the item, so it is a separator only with ":" or ";" behind it. A
        // second ":" means that the separator was left out.
        const bool isSeparator = cursor_.peek() == ';' ? cursor_.peek(1) == ':' || cursor_.peek(1) == ';'
                                                       : cursor_.peek() != ':' && cursor_.peek() != ')';
        if (isSeparator && !cursor_.atLineEnd()) given.separator = readSeparator();
        readFurtherParameters(given, ':');
        return given;
    }

    /// In either form: ":sep:width..." or " sep width ...".
    Parameters readParameters() {
        if (cursor_.peek() == ':') return readColonParameters();
        Parameters given;
        if (!cursor_.accept(' ') && !(reduced_ && cursor_.accept('('))) return given;
        // The first blank has been taken. In "name ; 10" the ";" is the separator and 10 the
        // width; in "name ; other" it ends the item.
        const bool semicolonSeparates =
            cursor_.peek(1) == ';' || (cursor_.peek(1) == ' ' && isDecimalDigit(cursor_.peek(2)));
        const std::size_t digits = digitsAhead();
        if (cursor_.peek() == ' ') {
            given.separator = kBlankSeparator;
        } else if (digits > 0 && toLowerCz(cursor_.peek(digits)) != 'd') {
            // "name 10" is a width without a separator, and no further parameter may follow it;
            // "name 10d 5" is the code 10 and the width 5.
            readWidth(given);
            return given;
        } else if (cursor_.peek() == ';' ? semicolonSeparates : !atItemEnd()) {
            given.separator = readSeparator();
        }
        readFurtherParameters(given, ' ');
        return given;
    }

    // Values

    void addValue(PrintFormat& format, ItemDescriptor item, std::uint16_t separator, const Parameters& given) {
        // The default goes in first and the parameters are applied to the pushed entry, so a given
        // separator wins over it.
        item.display.separator = separator;
        item.display.attribute = 0;
        item.display.widthCode =
            item.display.widthCode < 0 && item.holdsText() ? -item.display.widthCode : item.display.widthCode;
        format.push_back({.item = std::move(item)});
        applyParameters(given, format.back());
        lastGiven_ = given;
    }

    void readField(PrintFormat& format) {
        const auto name = replaceNameBySubstitution(cursor_.arguments(), scope_);
        if (!name) return;
        if (const auto field = resolveQualifiedName(scope_, *name)) {
            const ItemDescriptor item = itemElement(*field, field->arrayCount > 0 ? 1 : 0);
            return addValue(format, context_.substitute ? context_.substitute(item) : item, kBlankSeparator,
                            readParameters());
        }
        const std::string word = toLowerCz(name->name);
        // A field with such a name has already been found above. "qc" is level 3 and shares its
        // remembered separator with xs 3.
        if (word.size() == 2 && word[0] == 'q' && word[1] >= 'a' && word[1] <= 'z') {
            return addLevel(format, word[1] - 'a' + 1, registerItem(word[1] - 'a' + 1, 0, kRegisterWidth),
                            readParameters());
        }
        // "q7" and "q[" are slots. A number above 19 is not looked up, so "q20" ends in
        // BadSlotItem.
        const bool isSlot = word == "q" ? cursor_.peek() == '[' : word.starts_with('q') && isDecimalDigit(word[1]);
        const bool tooHigh = isSlot && std::atoi(word.c_str() + 1) > kLastSlot;
        if (const auto item = tooHigh ? std::nullopt : readRegisterItem(cursor_.arguments(), *name)) {
            return addValue(format, *item, kBlankSeparator, readParameters());
        }
        if (!aborted()) rejectAnswer(isSlot ? Error::BadSlotItem : Error::UnknownNameInFormat);
    }

    /// A sum or a register ends its line, until a format gives it another separator.
    void addLevel(PrintFormat& format, int number, const ItemDescriptor& item, const Parameters& given) {
        // The separator is remembered by number in the context. Once level 3 has been given a
        // comma, later uses without a separator get the comma too.
        std::uint16_t& separator = context_.separators.try_emplace(number, kNewLineSeparator).first->second;
        separator = given.separator.value_or(separator);
        addValue(format, item, separator, given);
    }

    void addNumberedLevel(PrintFormat& format, int number, const Parameters& given) {
        lastLevel_ = std::clamp(number, 1, kLevelCount);
        // Numbers up to the count of sums are sums, the rest registers: with two sums, level 2 is
        // sums[1] and level 3 is register 3.
        const bool isSum = lastLevel_ <= std::ssize(context_.sums);
        addLevel(format, lastLevel_,
                 isSum ? context_.sums[lastLevel_ - 1] : registerItem(lastLevel_, 0, kRegisterWidth), given);
    }

    void readNextLevel(PrintFormat& format) { addNumberedLevel(format, lastLevel_ + 1, readParameters()); }

    void readNumberedLevel(PrintFormat& format) {
        // Must be read before the parameters, which would take the number for a width.
        const int number = readListedNumber();
        addNumberedLevel(format, number, readParameters());
    }

    /// xg[:first] count
    void readLevels(PrintFormat& format) {
        // "xg:5 3" sets the last level to 4 and then adds levels 5, 6 and 7 with the same
        // parameters. A count of 0 or less adds nothing.
        if (cursor_.peek() == ':') lastLevel_ = readListedNumber() - 1;
        const int count = std::min(readListedNumber(), kLevelCount);
        const Parameters given = readParameters();
        for (int done = 0; done < count; ++done) addNumberedLevel(format, lastLevel_ + 1, given);
    }

    void readCounter(PrintFormat& format) {
        ItemDescriptor item = context_.counter.value_or(registerItem(0, 0, 0));
        item.display.widthCode = kCounterWidth;
        addValue(format, item, kBlankSeparator, readParameters());
    }

    /// xn width code text,code text,... gives the item before it texts in place of its numbers.
    void readValueList(PrintFormat& format) {
        // The list changes the entry before it, which has to be a field. A text is accepted only
        // if it already has a list; dates and periods are refused. No entry may be added while
        // this pointer is in use, as that could move the entries.
        ItemDescriptor* item = format.empty() || format.back().kind != Kind::Field ? nullptr : &format.back().item;
        if (!item || item->holdsDate() || item->holdsPeriod() || (item->holdsText() && !item->values)) {
            rejectAnswer(Error::ValueListNotAllowedHere);
            return;
        }
        // "xn 8 1 yes,2 no" gives width 8 and the texts "yes" for 1 and "no" for 2.
        auto list = std::make_shared<ValueList>();
        list->width = std::max(readListedNumber(), 0);
        while (cursor_.skipBlanks(), !atItemEnd()) {
            const auto code = static_cast<std::uint16_t>(readListedNumber());
            if (cursor_.atOneOf(" ,")) cursor_.advance();
            const std::string_view text = cursor_.rest().substr(0, findOutsideTokens(cursor_.rest(), ",;)"));
            list->entries.push_back({code, std::string(text)});
            cursor_.advance(text.size());
            cursor_.accept(',');
        }
        item->display.widthCode = static_cast<std::int16_t>(list->width);
        item->codePage = static_cast<int>(internalCodePage());
        item->values = std::move(list);
    }

    // Texts

    /// A blank, then everything up to the ";" or, on a line without one, its last ")".
    std::string readText() {
        if (!cursor_.accept(' ')) rejectAnswer(Error::BadTextItemFormat);
        const std::string_view rest = cursor_.rest();
        // The search moves by whole coded units, so that a ";" inside one does not end the text.
        std::size_t end = 0;
        while (end < rest.size() && rest[end] != ';') end += codedSizeAt(rest, end);
        // The last bracket is taken so that the text may hold brackets itself: "a (b))" gives "a
        // (b)". Without a bracket the text runs to the end of the line.
        if (end >= rest.size()) end = std::min(rest.rfind(')'), rest.size());
        std::string text = translateText(rest.substr(0, end));
        // Counted in the typed text, since the translation can have another length.
        cursor_.advance(end);
        expandCodeTags(text);
        return text;
    }

    void addText(PrintFormat& format, std::string text, std::uint16_t separator, const Parameters& given) {
        // Padding goes by display width, not bytes, and a longer text is not cut: "abc" with width
        // 5 gets two blanks.
        const int spare = given.width.value_or(given.length.value_or(0)) - static_cast<int>(displayWidth(text));
        if (spare > 0) text.append(static_cast<std::size_t>(spare), ' ');
        format.push_back(textEntry(std::move(text), separator));
        // Width and length are spent on the padding and are not handed on.
        applyParameters({.separator = given.separator, .column = given.column}, format.back());
        lastGiven_ = given;
    }

    std::string readTrimmedText() {
        std::string text = readText();
        std::size_t end = 0;
        for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
            if (text[at] != ' ') end = at + codedSizeAt(text, at);
        }
        return text.substr(0, end);
    }

    void readTextOrTag(PrintFormat& format) {
        if (cursor_.atOneOf("+-") || cursor_.atQuote()) return readTag(format);
        const Parameters given = readColonParameters();
        addText(format, readTrimmedText(), kBlankSeparator, given);
    }

    void readExactText(PrintFormat& format) {
        const Parameters given = readColonParameters();
        addText(format, readText(), 0, given);
    }

    /// xt"name" and xt+n open a tag, xt-n closes that one, and xt- the one opened last.
    void readTag(PrintFormat& format) {
        const char lead = cursor_.peek();
        cursor_.advance();
        std::optional<std::string> name;
        if (lead != '+' && lead != '-') {
            name = cursor_.rest().substr(0, cursor_.rest().find(lead));
            cursor_.advance(name->size() + 1);
            // Only the quoted form is remembered, so a plain xt- closes a quoted tag, and a tag
            // opened by number is closed by its number. The list is in the context, so a later
            // format can close the tag.
            context_.openTags.push_back(*name);
        } else if (const auto number = cursor_.readCount()) {
            // Numbers start at 1: xt+2 is tags[1]. One out of range leaves the name unset, which
            // is rejected below.
            if (*number >= 1 && *number <= std::ssize(context_.tags)) name = context_.tags[*number - 1];
        } else if (lead == '-' && !context_.openTags.empty()) {
            name = std::move(context_.openTags.back());
            context_.openTags.pop_back();
        }
        if (!name) {
            rejectAnswer(Error::BadConditionalValue);
            return;
        }
        format.push_back(controlEntry(lead == '-' ? "</" + name->substr(0, name->find(' ')) + '>' : '<' + *name + '>'));
        addSeparator(format, readParameters());
    }

    /// xf:sep:count text
    void readRepeatedText(PrintFormat& format) {
        while (cursor_.accept('!')) continue;
        const Parameters given = readColonParameters();
        // The width is a count here, so it is kept from `addText`, which would pad the text with
        // it.
        addText(format, readText(), 0, {.separator = given.separator, .column = given.column});
        // "xf::20 -" repeats the "-" 20 times: the number in the place of the width counts when
        // there is no length, and 1 is used when both are missing.
        format.back().count = std::clamp(given.length.value_or(given.width.value_or(1)), 0, kLongestRun);
    }

    /// xy lines,column text; with "#" behind either number it is a position for the screen.
    void readPlacedText(PrintFormat& format) {
        cursor_.accept('!');
        const int first = readListedNumber();
        bool isPosition = cursor_.accept('#');
        const int second = readListedNumber();
        isPosition |= cursor_.accept('#');
        if (isPosition) return format.push_back(controlEntry(positionCommand(first, second)));
        format.push_back({.kind = Kind::Advance, .count = first});
        // An empty text still gets its entry, as it carries the column. A column of 0 means none,
        // and a negative one loses its sign.
        addText(format, atItemEnd() ? "" : readTrimmedText(), 0,
                {.column = second != 0 ? std::optional(std::abs(second)) : std::nullopt});
    }

    /// xz with one or two characters, of which "r" ends the line.
    void readCharacters(PrintFormat& format) {
        // Each character becomes an empty text with that separator. A third one is refused.
        for (int count = 0; cursor_.atOneOf(" :") && (cursor_.advance(), !atItemEnd()); ++count) {
            if (count == 2) rejectAnswer(Error::TooManyFormatValues);
            if (aborted()) return;
            format.push_back(textEntry({}, readSeparator()));
        }
    }

    /// "1/3,5": how many ranges and single positions it names. Nothing after an error.
    std::optional<int> readPositionList() {
        constexpr int kLastPosition = 128;
        const char quote = cursor_.peek();
        if (!cursor_.atQuote() && quote != '@') return rejectAnswer(Error::BadFormatParameters);
        cursor_.advance();
        int count = 0;
        // A range counts as one: "1/3,5" gives 2. A missing number reads as 0 and is refused, like
        // "5/3" or a position above 128.
        do {
            cursor_.skipBlanks();
            const int first = cursor_.readCount().value_or(0);
            const int last = cursor_.accept('/') ? cursor_.readCount().value_or(0) : first;
            if (first < 1 || last < first || last > kLastPosition) return rejectAnswer(Error::BadConditionalValue);
            ++count;
        } while (cursor_.accept(','));
        if (!cursor_.accept(quote)) return rejectAnswer(Error::BadFormatParameters);
        return count;
    }

    /// xa[,"positions"]: on paper its text, without the marks of the positions that a form lets the user pick.
    void readSelection(PrintFormat& format) {
        const Parameters given = readColonParameters();
        const std::optional<int> positions = cursor_.accept(',') ? readPositionList() : std::nullopt;
        std::string text = aborted() || (positions && atItemEnd()) ? "" : readTrimmedText();
        // Erased before `addText` pads, so the width applies to the text as printed. A text
        // without marks goes with any position list.
        const auto marks = static_cast<int>(std::erase(text, context_.fieldMark));
        if (positions && marks > 0 && marks != *positions) rejectAnswer(Error::SelectionMarksDiffer);
        addText(format, std::move(text), kBlankSeparator, given);
    }

    // Commands for the screen and for graphic printers

    void addSeparator(PrintFormat& format, const Parameters& given) {
        if (given.separator) format.push_back(textEntry({}, *given.separator));
    }

    /// xo and xm place the following items on a graphic page. Lines of text have no use for them.
    void readPlacement(PrintFormat&) {
        while (!atItemEnd()) cursor_.advance();
    }

    void readColumnMove(PrintFormat& format) {
        // The sign is taken off before the number is read, so "+5" and "-5" both give 5 with their
        // direction, and a plain 5 goes with "=".
        const char direction = (cursor_.skipBlanks(), cursor_.atOneOf("+-")) ? cursor_.peek() : '=';
        if (direction != '=') cursor_.advance();
        format.push_back(controlEntry(columnCommand(direction, readListedNumber())));
    }

    DrawingCommand readDrawingNumbers() {
        constexpr std::size_t kCoordinates = 4;
        DrawingCommand command;
        if (cursor_.skipBlanks(), cursor_.accept('!')) command.marks[kCoordinates] = 'A';
        for (std::size_t i = 0; i < command.numbers.size(); ++i) {
            command.numbers[i] = readListedNumber();
            if (i < kCoordinates && cursor_.accept('#')) command.marks[i] = 'P';
        }
        return command;
    }

    void readDrawnLine(PrintFormat& format) { format.push_back(controlEntry(drawingCommand(readDrawingNumbers()))); }

    void readElement(PrintFormat& format) {
        DrawingCommand command = readDrawingNumbers();
        // The text needs the full set of numbers before it: reading a missing one skips the blank
        // that `readText` asks for.
        command.text = atItemEnd() ? "" : readTrimmedText();
        format.push_back(controlEntry(drawingCommand(command)));
    }

    // The layout form: a window with captions and fields placed in it

    /// A width in brackets behind an element; "u" behind its number adds the code of that letter.
    std::optional<int> readBracketedWidth() {
        if (cursor_.skipBlanks(), !cursor_.accept('(')) return std::nullopt;
        int width = readListedNumber();
        if (toLowerCz(cursor_.peek()) == 'u') {
            // "(12u)" gives 12 + 30000 = 30012.
            width += formatLetterCode('u');
            cursor_.advance();
        }
        if (!cursor_.accept(')')) return rejectAnswer(Error::BadSeparator);
        return width;
    }

    /// The text of codes 1 and 2: column, row, the colour, and the width (code 1) or height (code 2).
    std::string layoutCaption(int code, const std::array<int, 4>& place) const {
        const auto digits = [](int value) {
            std::string text = intToDec(std::clamp(value, 0, 999), 3);
            std::ranges::replace(text, ' ', '0');
            return text;
        };
        const bool across = code == 1;
        return digits(place[0]) + ',' + digits(place[1]) + ',' + (across ? 'y' : 'x') + digits(layout_.colour) + '<' +
               digits(across ? place[2] : place[3]) + ">j@";
    }

    void readLayoutElement(PrintFormat& format, int code) {
        std::array<int, 4> place{};
        for (int& value : place) value = readListedNumber();
        const std::optional<int> width = readBracketedWidth();
        if (aborted()) return;
        if (code == 1 || code == 2 || (code >= kFirstFieldElement && code <= kLastFieldElement)) {
            // Rows only go forward: elements in rows 2 and 5 get two breaks and then three more,
            // while one in an earlier row lands on the current line.
            for (; layoutRow_ < place[1]; ++layoutRow_) format.push_back(textEntry({}, kNewLineSeparator));
        }
        if (code == 1 || code == 2) {
            format.push_back(textEntry(layoutCaption(code, place)));
            format.back().column = std::clamp(place[0], 0, kLongestRun);
        } else if (code >= kFirstFieldElement && code <= kLastFieldElement) {
            while (cursor_.atOneOf(" ,")) cursor_.advance();
            const std::size_t bar = cursor_.rest().find('|');
            if (bar == std::string_view::npos) {
                rejectAnswer(Error::BadTextItemFormat);
                return;
            }
            format.push_back(textEntry(translateText(cursor_.rest().substr(0, bar))));
            format.back().column = std::clamp(place[0], 0, kLongestRun);
            cursor_.advance(bar + 1);
            readField(format);
            // Written last, so it overrides a width from the field's own parameters. The abort
            // test matters because without a field the last entry is the caption.
            if (width && !aborted()) format.back().item.display.widthCode = static_cast<std::int16_t>(*width);
        }
    }

    /// A frame code: its rectangle in tenths of a cell and the title up to ",".
    void readLayoutFrame(int code) {
        layout_.frameCode = code;
        for (int& value : layout_.frame) value = readListedNumber();
        while (cursor_.atOneOf(" ,")) cursor_.advance();
        const std::string_view rest = cursor_.rest();
        const std::size_t end = std::min(rest.find(','), rest.size());
        layout_.title = translateText(rest.substr(0, end));
        cursor_.advance(end);
    }

    /// .gpl(colour,a,b,c,aspect, code x,y,width,height ..., 0)
    void readLayout(PrintFormat& format) {
        const int colours = readListedNumber();
        // The low byte is the colour and the rest the scheme: 263 gives colour 7 and scheme 1.
        layout_.colour = colours & 0xFF;
        layout_.scheme = colours >> 8;
        for (int skipped = 0; skipped < 3; ++skipped) readListedNumber();
        layout_.keepsAspect = readListedNumber() < 0;
        while (!aborted()) {
            while (cursor_.atOneOf(" ,;")) cursor_.advance();
            // A line end is no digit and is refused too, so the list of elements cannot go on in
            // the next line.
            if (!isDecimalDigit(cursor_.peek())) {
                rejectAnswer(Error::BadSeparator);
                return;
            }
            const int code = readListedNumber();
            if (code == 0) {
                cursor_.skipBlanks();
                if (!cursor_.accept(')')) rejectAnswer(Error::BadSeparator);
                if (!format.empty()) format.push_back(textEntry({}, kNewLineSeparator));
                // The window opens after the closing bracket has been read, so a faulty layout
                // opens none.
                if (!aborted()) openLayoutWindow(layout_);
                return;
            }
            if (code < kFirstFrameElement) {
                readLayoutElement(format, code);
            } else if (code <= kLastFrameElement) {
                readLayoutFrame(code);
            } else {
                rejectAnswer(Error::BadFormatParameters);
            }
        }
    }

    static constexpr int kFirstFieldElement = 4;
    static constexpr int kLastFieldElement = 6;
    static constexpr int kFirstFrameElement = 100;
    static constexpr int kLastFrameElement = 104;

    AnswerCursor cursor_;
    const FieldScope& scope_;
    FormatContext& context_;
    // Set by ".gpr(": fewer words and no groups, "," also separates items and "." also ends the
    // format.
    bool reduced_ = false;
    // Number of the last sum or register level, 0 before the first; xp and xg go on from it.
    int lastLevel_ = 0;
    Parameters lastGiven_;
    LayoutWindow layout_;
    int layoutRow_ = 0;  ///< the row of the layout that the last element stands on
};

}  // namespace

// The test uses a cursor of its own and accepts nothing. A format without its opening word is not
// recognised here, though `compile` would read it.
bool atPrintFormat(ArgumentScanner& arguments) {
    const AnswerCursor cursor(arguments);
    return cursor.at(".pr(") || cursor.at(".print(") || cursor.at(".gpr(") || cursor.at(".gpl(");
}

std::optional<PrintFormat> printFormatCommands(ArgumentScanner& arguments, const FieldScope& scope,
                                               FormatContext& context) {
    return FormatCompiler(arguments, scope, context).compile();
}

// The codes leave the lower digits free for a width, so the two can be added: "z" and 12 give
// 10012. A letter without a code gives 0.
int formatLetterCode(char letter) {
    switch (toLowerCz(letter)) {
        case 'z': return 10000;
        case 'n': return 20000;
        case 't':
        case 'u': return 30000;
        case 'k': return 40000;
        case 'd': return 50000;
        case 'o': return 60000;
        case 'c': return 61000;
        case 'h': return 62000;
        default: return 0;
    }
}

// The formula is a single register operand, so the item holds the number of the register and not
// its value.
ItemDescriptor registerItem(int number, int decimals, std::int16_t widthCode) {
    return {.type = ItemType::Computed,
            .subtype = ComputedKind::Number,
            .decimals = decimals,
            .display = {.widthCode = widthCode},
            .formula = {.compiled = makeRegisterOperand(number, kNaturalDecimals)}};
}

}  // namespace tuvak::inline print
