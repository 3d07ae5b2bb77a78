// The questions of %tbn.

#include <fmt/core.h>

#include <algorithm>

#include "interp/line_source.h"
#include "interp/options.h"
#include "interp/output_options.h"
#include "interp/parameter_sources.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_ranges.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "tables/query/fields/field_part.h"
#include "utilities/relation_dialogue.h"
#include "utilities/reports/report.h"
#include "utilities/reports/report_questions.h"
#include "utilities/reports/reports.h"

namespace tuvak::inline utilities {
namespace {

// Two characters to a code, with nothing between them: nl, uv, hs and so on. Each enumerator below
// has its code in this list, so keep the two in step.
constexpr std::string_view kOptionCodes = "nluvhsdavisunspopthllpvmarstzkthzsxuq6zntmtglmex";

enum class ReportOption : OptionCode {
    ToScreen = optionCode("lp"),              ///< prints on the screen
    Echoes = optionCode("zk"),                ///< shows the answers, and tells the memory needed
    FieldMark = optionCode("zn"),             ///< from 2 the code of the field mark
    Columns = optionCode("vi"),               ///< asks for the columns
    Tags = optionCode("tg"),                  ///< odd: asks for the tags
    LinesWithoutSubtotal = optionCode("su"),  ///< the lines printed without a subtotal
    OuterLevelsOnly = optionCode("xu"),       ///< prints only the outer levels
    PublishesLevel = optionCode("q6"),        ///< programs see the level being summed
    NoFurniture = optionCode("hs"),           ///< no page furniture; 1 asks for the page length
    FirstPage = optionCode("st"),             ///< asks for the first page to print
    DatedAndRepeated = optionCode("da"),      ///< dates the title, and asks for the number of copies
    Headings = optionCode("hl"),              ///< asks for further headings
    Unpaged = optionCode("ns"),               ///< pages of no length
    KeepsBlankLines = optionCode("lm"),       ///< keeps blank lines
    NoLineSkip = optionCode("nl"),            ///< keeps blank lines too
    Programs = optionCode("ar"),              ///< asks for the programs around each line
    Introduction = optionCode("th"),          ///< asks for an introduction to the condition at the terminal
    AtTerminal = optionCode("pt"),            ///< asks for a condition at the terminal
    Selection = optionCode("po"),             ///< asks for a condition; 2 also at the terminal
    ProgramFirst = optionCode("uv"),          ///< runs the program before the condition
    TakesDeleted = optionCode("vm"),          ///< takes the deleted records too
    PageBlocks = optionCode("zs"),            ///< bit 0 asks for a page head, bit 1 for a page foot
    DecimalComma = optionCode("ex"),          ///< odd: a decimal comma
};

constexpr std::string_view kBlockHelp = "<podmíněný tiskový blok>";
constexpr std::string_view kProgramHelp = "<podmíněný aritmetický blok>";
constexpr Question kPageLengthQuestion{"Řádků na stránce? ", ""};
constexpr Question kPageBlockQuestion{"PTB pro nadpis stránky? ", kBlockHelp};
constexpr int kDateMessage = 123;
constexpr int kMemoryMessage = 136;
constexpr int kMostKeys = 97;

/// The date of the title comes from the file "datum.dat" or else from the keyboard.
std::string readTitleDate(bool fromFile) {
    constexpr std::size_t kLongestDate = 12;
    std::string date;
    // A found file settles the date, even with an empty line. Otherwise only the main thread asks
    // at the keyboard; on another thread the date stays empty.
    if (FileBlock file; fromFile && findOnSearchPath(file, "datum.dat")) {
        date = files::readLine(file).value_or("");
    } else if (runState().threadNumber == kMainThreadNumber) {
        writeLineToChannel(unsilenced(channel::kScreen), msgTextPadded(kDateMessage));
        terminalSource().readLine(date);
    }
    return std::string(trim(date).substr(0, kLongestDate));
}

/// Texts in quotes, parted by commas.
std::vector<std::string> splitQuoted(std::string_view list) {
    constexpr std::string_view kQuotes = "\"\xB0";
    std::vector<std::string> texts;
    // Either mark may open a text and only the same mark closes it, so the other one may stand
    // inside. Whatever lies between two texts is skipped, not just commas.
    for (std::size_t start = list.find_first_of(kQuotes); start != list.npos; start = list.find_first_of(kQuotes)) {
        // A text without its closing mark runs to the end of the list. For "ab","c" the first
        // round finds 0 and 3, takes ab and leaves ,"c" for the next.
        const std::size_t end = std::min(list.find(list[start], start + 1), list.size());
        texts.emplace_back(list.substr(start + 1, end - start - 1));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return texts;
}

// Asks for everything a report consists of, in a fixed order that the supplied answers must
// follow, and fills in the report as it goes. Later questions lean on earlier ones: print blocks
// are read with the registers that askGrouping sets up, and askPageBlocks needs the page length
// that askPage has settled. The context, relation and options are held by reference and must
// outlive the dialogue.
class ReportDialogue {
public:
    ReportDialogue(InterpreterContext& context, const Layout& relation, const Options<ReportOption>& options)
        : context_(context),
          relation_(relation),
          scope_(relation),
          options_(options),
          report_(reportChannel(!options.has(ReportOption::ToScreen))) {}

    std::optional<Report> ask() {
        std::optional<EchoedAnswers> echo;
        if (options_.has(ReportOption::Echoes)) {
            echo.emplace(context_.arguments);
            formats_.echoChannel = unsilenced(channel::kScreen);
        }
        if (options_.value(ReportOption::FieldMark) > 1)
            formats_.fieldMark = static_cast<char>(options_.value(ReportOption::FieldMark));
        if (options_.has(ReportOption::Columns))
            leaveToRunState(askFields(context_, Question{"Sloupce: ", "<seznam položek>"}, scope_));
        if (options_.value(ReportOption::Tags) % 2 != 0)
            formats_.tags = splitQuoted(askLine(context_, Question{}).value_or(""));
        askPage();
        askGrouping();
        askSelection();
        askPageBlocks();
        askLevels();
        report_.linesWithoutSubtotal = options_.value(ReportOption::LinesWithoutSubtotal);
        report_.outerLevelsOnly = options_.has(ReportOption::OuterLevelsOnly);
        report_.publishesLevel = options_.has(ReportOption::PublishesLevel);
        // After an error the remaining questions fall through as if answered with nothing, so the
        // failure is checked once, here. The report is moved out, which makes ask a method to call
        // once.
        return context_.aborted() ? std::nullopt : std::optional(std::move(report_));
    }

private:
    int number(const Question& question, int whenEmpty = 0) { return askNumber(context_, question, whenEmpty); }

    PrintBlock block(const Question& question) {
        const auto read = [&](ArgumentScanner& answer) { return scanPrintBlock(answer, scope_, formats_); };
        return askAndRead(context_, question, read).value_or(PrintBlock());
    }

    void askPage() {
        PageLayout& page = report_.page;
        if (options_.value(ReportOption::NoFurniture) == 1) page.length = number(kPageLengthQuestion, page.length);
        std::string title = askLine(context_, Question{"Nadpis? ", "<hlavní nadpis>"}).value_or("");
        page.leftMargin += std::max(number({"Okraj? ", ""}), 0);
        page.ruleWidth = page.width = askWidth(context_, page.width);
        if (options_.has(ReportOption::FirstPage)) {
            // The answer is read even when the output options already give a range, which then
            // takes precedence, so that the following answers still meet their questions.
            const int first = number({"Tisknout od stránky? ", "<číslo stránky>"}, 1);
            if (outputOptions().page.range[0] == 0) page.firstPage = first;
        }
        // A closing exclamation mark refuses the date: Sklad! prints as Sklad. The mark is
        // dropped, and neither the file nor the keyboard is consulted.
        if (title.ends_with('!')) {
            title.pop_back();
        } else if (!options_.has(ReportOption::NoFurniture) && !context_.aborted()) {
            title += ' ' + readTitleDate(options_.has(ReportOption::DatedAndRepeated));
        }
        page.title = {title};
        page.ruleCharacter = context_.settings().numbers.lineChar;
        // The option does not change in here, so the loop ends only with a line that begins with $
        // or when there is no further answer.
        while (options_.has(ReportOption::Headings)) {
            const auto heading = askRawLine(context_, {"Vedlejší nadpis? ", ""});
            if (!heading || heading->starts_with('$')) break;
            page.headings.push_back(*heading);
        }
        if (options_.has(ReportOption::NoFurniture)) page.furniture = Furniture::None;
        // Comes after the length question so that it overrides the answer; askPageBlocks takes 0
        // to mean that there is no foot.
        if (options_.has(ReportOption::Unpaged)) page.length = 0;
        page.keepsBlankLines = options_.has(ReportOption::KeepsBlankLines) || options_.has(ReportOption::NoLineSkip);
    }

    void askGrouping() {
        report_.printsEachRecord = number({"Tisknout každou větu? ", ""}) == 1;
        const int keyCount = std::clamp(number({"Počet agregačních klíčů? ", ""}), 0, kMostKeys);
        // The auxiliary variables need no declaration.
        if (options_.has(ReportOption::Programs)) number({"Počet pomocných proměnných? ", ""});
        if (options_.has(ReportOption::DatedAndRepeated))
            report_.copies = number({"Počet opakování výpisu? ", "<počet opakování výpisu>"}, 1);
        if (report_.copies < 1) handleRuntimeError(Error::ZeroRepeatCount);

        const Question summedQuestion{"Sčítat položky? ",
                                      "<seznam položek>                                              ! nic nesčítat"};
        report_.summed = askFields(context_, summedQuestion, scope_).value_or(FieldList()).fields;
        if (keyCount > 0) {
            const Question keysQuestion{"Agregační klíče? ", "<seznam agregačních klíčů>"};
            report_.keys = askKeys(context_, keysQuestion, scope_).value_or(KeyList());
            if (report_.keys.empty()) handleRuntimeError(Error::NoAggregationKey);
            // Surplus keys are cut from the inner end: with a count of 2, the keys a, b, c leave a
            // and b.
            if (std::ssize(report_.keys.keys) > keyCount) report_.keys.keys.resize(keyCount);
        }
        // One level for each key and one for the whole report, plus the record's own when it is
        // printed: two keys make 3 levels or 4. There is at least one, so size() - 1 is valid
        // wherever the outermost level is taken.
        report_.levels.resize(keyCount + (report_.printsEachRecord ? 2 : 1));

        formats_.counter = registerItem(Report::kCountRegister, 0, 0);
        for (const ItemDescriptor& field : report_.summed) {
            // The size before the insertion is the index of the field, so the first sum sits in
            // register -2 and the next in -3. The order must match report_.summed, because
            // sumOrField uses one index for both.
            formats_.sums.push_back(
                registerItem(Report::sumRegister(formats_.sums.size()), valueDecimals(field), field.display.widthCode));
        }
    }

    void askSelection() {
        RecordSelection& selection = report_.selection;
        const PrintBlock introduction =
            options_.has(ReportOption::Introduction) ? block({"NTB před výběrovým výrazem? ", ""}) : PrintBlock();
        // An introduction is there to help with a question at the terminal, so th implies one, and
        // so does po with the value 2.
        const bool atTerminal = options_.has(ReportOption::AtTerminal) || options_.has(ReportOption::Introduction) ||
                                options_.value(ReportOption::Selection) == 2;
        if (options_.has(ReportOption::Selection) && atTerminal)
            selection.conditions.push_back(askSelectionCondition(context_, scope_));
        if (atTerminal && !context_.aborted()) selection.conditions.push_back(askAtTerminal(introduction));
        if (options_.has(ReportOption::Programs)) {
            // This program belongs to the selection and runs at most once a record. The one before
            // printing runs again for each block that is printed, with the count and sums already
            // in their registers.
            selection.program =
                askProgram(context_, Question{"PAB nad řádkem? ", kProgramHelp}, scope_).value_or(ItemProgram());
            report_.beforePrinting =
                askProgram(context_, Question{"PAB před tiskem? ", kProgramHelp}, scope_).value_or(ItemProgram());
        }
        selection.programFirst = options_.has(ReportOption::ProgramFirst);
        if (options_.has(ReportOption::TakesDeleted)) selection.deleted = DeletedRecords::Take;
    }

    /// The user narrows the report, helped by the introduction or else by the names of the fields.
    ConditionList askAtTerminal(const PrintBlock& introduction) {
        OutputLine line(channelOutput(channel::kScreen), windowLineStyle(channel::kScreen, context_.settings().screen));
        if (options_.has(ReportOption::Introduction)) {
            // No record has been read yet, so the introduction is printed over an empty one of the
            // relation's shape.
            Record empty = newJoinedRecord(relation_);
            walkFieldConditionList(line, introduction, empty);
            line.flush();
        } else {
            printLayoutNames(line, *relation_.definition);
        }
        // Made only after the introduction and kept to the end of the function, so just this one
        // question is answered at the keyboard.
        const TerminalAnswers typed(context_);
        return askSelectionCondition(context_, scope_);
    }

    void askPageBlocks() {
        constexpr int kWithHead = 1;
        constexpr int kWithFoot = 2;
        if ((options_.value(ReportOption::PageBlocks) & kWithHead) != 0) report_.pageHead = block(kPageBlockQuestion);
        if ((options_.value(ReportOption::PageBlocks) & kWithFoot) == 0) return;
        // All three answers are taken before the length is looked at, so an unpaged report
        // consumes just as many as a paged one.
        const int footLines = number(kPageLengthQuestion);
        PrintBlock foot = block(kPageBlockQuestion);
        report_.pageFiller = block(kPageBlockQuestion);
        if (report_.page.length == 0) return;
        // The foot takes its lines from the page: 60 with a foot of 4 leaves 56, and a foot as
        // long as the page or longer still leaves 1.
        report_.page.length = std::max(report_.page.length - footLines, 1);
        report_.pageFoot = std::move(foot);
    }

    PrintBlock levelBlock(std::string_view label, std::size_t level) {
        // The innermost key is called level 2 in both cases, 1 + 1 when the record has a level of
        // its own and 0 + 2 when it has not. The slot that publishes the changed level counts the
        // same way.
        const std::string text = fmt::format("{} {:2}. úrovně? ", label, level + (report_.printsEachRecord ? 1 : 2));
        return block({text, kBlockHelp});
    }

    void askLevels() {
        std::vector<ReportLevel>& levels = report_.levels;
        // Heads are asked from the outside in, the way they are printed, and level 0 has none. The
        // feet follow from the inside out.
        for (std::size_t level = levels.size() - 1; level > 0; --level)
            levels[level].head = levelBlock("Záhlaví", level);
        for (std::size_t level = 0; level < levels.size(); ++level) {
            // From the first group level on, summed fields in a block turn into their sums. The
            // heads and the foot of the single record have been read by then and show the fields
            // themselves. The setting stays on, so the feet must be the last blocks asked.
            if (level > 0 || !report_.printsEachRecord)
                formats_.substitute = [this](auto& field) { return sumOrField(field); };
            levels[level].foot = levelBlock("Závěr", level);
        }
    }

    /// In the foot of a group a summed field prints its sum, even one that the field could not hold.
    ItemDescriptor sumOrField(const ItemDescriptor& field) const {
        for (std::size_t i = 0; i < report_.summed.size(); ++i) {
            if (FieldPart{report_.summed[i]}.sameAs({field}) && !field.isTimeOfDay()) return formats_.sums[i];
        }
        return field;
    }

    InterpreterContext& context_;
    const Layout& relation_;
    FieldScope scope_;
    const Options<ReportOption>& options_;
    FormatContext formats_;
    Report report_;
};

/// The words that the report keeps while it runs: the record and the one before it, and the sums of each level.
void tellMemoryNeeded(const Report& report, const Layout& relation) {
    constexpr int kNumberWidth = 8;
    // Shown halved, as words of two bytes. With records of 100 bytes, 3 levels, 2 summed fields
    // and 16 bytes to a NumericValue, that would be (200 + 96) / 2 = 148.
    const std::size_t bytes =
        2 * newJoinedRecord(relation).size() + report.levels.size() * report.summed.size() * sizeof(NumericValue);
    writeLineToChannel(unsilenced(channel::kScreen),
                       msgText(kMemoryMessage) + intToDec(std::int64_t(bytes / 2), kNumberWidth));
}

}  // namespace

void reportGeneratorUtility(InterpreterContext& context) {
    const std::unique_ptr<Layout> relation = askRelation(context, kRelationQuestion);
    Options<ReportOption> options(kOptionCodes, {ReportOption::DatedAndRepeated, ReportOption::ToScreen});
    if (!relation || !parseOptions(context, options)) return;
    const std::optional<Report> report = ReportDialogue(context, *relation, options).ask();
    if (!report) return;
    if (options.has(ReportOption::Echoes)) tellMemoryNeeded(*report, *relation);

    // Set only after the dialogue, so the questions are answered under the usual decimal point,
    // and held until the function returns, so it covers all copies. An odd value such as 1 or 3
    // turns it on, 2 does not.
    std::optional<ScopedValue<char>> decimalComma;
    if (options.value(ReportOption::DecimalComma) % 2 != 0)
        decimalComma.emplace(context.settings().numbers.decimalPoint, ',');
    printReport(*report, *relation);
}

}  // namespace tuvak::inline utilities
