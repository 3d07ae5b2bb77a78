// %chm: a help project of one page for each topic, with its contents, index, aliases and map.

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "interp/line_source.h"
#include "interp/options.h"
#include "print/paged_output.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/run_state.h"
#include "runtime/system_name.h"
#include "screen/channels.h"
#include "utilities/formatter/formatter.h"
#include "utilities/formatter/formatter_dialogue.h"
#include "utilities/formatter/html_page.h"
#include "utilities/formatter/text_formatter.h"

namespace tuvak::inline utilities {
namespace {

// One pair stands twice: only its first place can be named.
constexpr std::string_view kOptionCodes = "obigkbtpnshluo00r200tikostpotrdiod";

enum class HelpOption : OptionCode {
    FirstPage = optionCode("st"),      ///< asks for the first page to print
    Copies = optionCode("po"),         ///< asks for the number of copies
    Contents = optionCode("ob"),       ///< writes the contents
    MarksTabStops = optionCode("00"),  ///< marks the tab stops
    DoubleSpaced = optionCode("r2"),   ///< double spacing
    NoBlankLines = optionCode("tr"),   ///< paragraphs without a blank line between them
    PartLetters = optionCode("di"),    ///< topic numbers begin that many characters later, behind the letter of a part
    TopicsLast = optionCode("od"),     ///< the topics are not numbered first
};

constexpr std::size_t kTitleOffset = 13;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kNumberRightAligned = 9;

/// The contents and the index name the system that made them.
std::string generatorLine() { return fmt::format(R"(<meta name="GENERATOR" content="{}">)", kSystemName); }

std::string fourDigits(int number) {
    std::string digits = std::to_string(number % 10000);
    return std::string(4 - digits.size(), '0') + digits;
}

std::string pageName(int page) { return fourDigits(page) + ".htm"; }
std::string anchorName(int number) { return "0" + fourDigits(number); }

/// The title of a topic from its heading line: from a fixed column to the line's last character, which is left out.
std::string titleOf(std::string_view headingLine) {
    if (headingLine.size() <= kTitleOffset + 1) return {};
    return std::string(headingLine.substr(kTitleOffset, headingLine.size() - kTitleOffset - 1));
}

/// A file of the project, written in UTF-8 line by line.
class ProjectFile {
public:
    explicit ProjectFile(std::string_view name) { open_ = work_.openText(name); }
    ~ProjectFile() { close(); }
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    void line(std::string_view text) {
        if (open_) open_ = files::write(work_.file(), std::string(text) + std::string(kLineEnd));
    }
    /// The file takes its name when it is whole; one that an error or an abort broke off is removed.
    void close() {
        if (std::exchange(open_, false) && !aborted() && std::uncaught_exceptions() == unwinding_)
            std::ignore = work_.commit();
        work_.discard();
    }

private:
    WorkFile work_;
    bool open_ = false;
    int unwinding_ = std::uncaught_exceptions();
};

std::string sitemapEntry(std::string_view name, int page, int number) {
    return "<li> <object type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"" + std::string(name) +
           "\">\r\n<param name=\"Local\" value=\"" + pageName(page) + "#" + anchorName(number) +
           "\">\r\n</object></li>";
}

class HelpProject {
public:
    HelpProject(const Options<HelpOption>& options, PagedOutput& defaultPage, int width)
        : options_(options), defaultPage_(defaultPage), width_(width) {}

    /// False when an include did not open.
    [[nodiscard]] bool build(FileBlock& text, std::string_view name) {
        collectAnchors(text);
        FileBlock again;
        if (!files::openText(again, name)) {
            reportFileErrorByName(name, Error::FileNotFound);
            return false;
        }
        if (options_.has(HelpOption::Contents)) openContents();
        project_.line(
            "[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=D.chm\r\nContents file=D.hhc\r\nIndex "
            "file=d.hhk\r\nDefault topic=d.htm\r\nDisplay compile progress=No\r\nFull-text search=Yes\r\n"
            "Language=0x405\r\n[FILES]\r\nd.htm\r\n[ALIAS]\r\nIDH_TOPTOP99999=d.htm");
        writeLine("<head>");
        writeLine(R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)");
        writeLine("<style>h2{font-size:11.0pt; font-family:Courier New CE;}</style>");
        writeLine("</head>");
        const bool whole = writeHtmlPage(again, setup(), [this](std::string_view line) { writeLine(line); });
        closePage();
        closeContents();
        writeIndex();
        return whole;
    }

private:
    struct Anchor {
        int number;
        int page = 0;
        std::string keyword;
    };

    Anchor& anchor(int number) {
        const auto [place, isNew] = anchorPlaces_.try_emplace(number, anchors_.size());
        if (isNew) anchors_.push_back({number});
        return anchors_[place->second];
    }
    Anchor* knownAnchor(int number) {
        const auto place = anchorPlaces_.find(number);
        return place == anchorPlaces_.end() ? nullptr : &anchors_[place->second];
    }

    /// The first pass, over the main file alone: anchors give their entries a page, links their keywords. As in the
    /// second pass, only a heading anchor with its heading line starts a topic and its page.
    void collectAnchors(FileBlock& text) {
        int topic = 0;
        std::optional<int> heading;
        for (std::string line; readSourceLine(text, line);) {
            if (const auto number = std::exchange(heading, std::nullopt); number && line.starts_with("/h,"))
                anchor(*number).page = topic = *number;
            if (const auto found = parseAnchorLine(line)) {
                if (found->isHeading && found->number != 0) heading = found->number;
                anchor(found->number).page = topic;
            } else if (const auto link = parseLinkLine(line)) {
                Anchor& entry = anchor(link->number);
                if (entry.keyword.empty()) entry.keyword = link->text;
            }
        }
    }

    HtmlPageSetup setup() {
        HtmlPageSetup setup;
        setup.width = width_;
        setup.marksTabStops = options_.has(HelpOption::MarksTabStops);
        setup.doubleSpaced = options_.has(HelpOption::DoubleSpaced);
        setup.paragraphsWithoutBlankLines = options_.has(HelpOption::NoBlankLines);
        setup.allowsIncludes = true;
        setup.justifies = false;
        setup.tags = TagTable::HelpPage;
        setup.unfilledOpening = "<h2>";
        setup.unfilledClosing = "</h2>";
        setup.startsTopic = [this](int number, std::string_view heading) { return startTopic(number, heading); };
        setup.targetAnchor = [this](int number, std::string_view line) { return targetAnchor(number, line); };
        setup.anchorName = anchorName;
        setup.linkTarget = [this](int number) {
            const Anchor* entry = knownAnchor(number);
            return pageName(entry ? entry->page : 0) + "#" + anchorName(number);
        };
        return setup;
    }

    void writeLine(std::string_view line) {
        if (page_) return page_->line(line);
        defaultPage_.outputLine(line);
    }

    void closePage() {
        if (!page_) return;
        page_->line("</BODY></HTML>");
        page_.reset();
    }

    bool startTopic(int number, std::string_view headingLine) {
        closePage();
        const std::string rawTitle = titleOf(headingLine);
        const std::string title = htmlLineText(rawTitle);
        page_.emplace(pageName(number));
        page_->line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">");
        page_->line(R"(<HTML><HEAD><META HTTP-EQUIV="Content-Type" Content="text/html; charset=utf-8">)");
        page_->line("<style>h2{font-size:11.0pt; font-family:Courier New CE;}</style>");
        page_->line("<TITLE>" + title + "</TITLE></HEAD><BODY>");
        page_->line("<A NAME=\"" + anchorName(number) + "\"></A><h3>" + title + "</h3>");
        anchor(number).page = topic_ = number;
        highestTopic_ = std::max(highestTopic_, number);
        if (options_.has(HelpOption::Contents)) addToContents(number, headingLine, htmlValueText(rawTitle));
        return true;
    }

    std::string targetAnchor(int number, std::string_view line) {
        if (Anchor* entry = knownAnchor(number)) {
            entry->page = topic_;
            return "<A NAME=\"" + anchorName(number) + "\"></A>";
        }
        // An anchor of an included file, which the first pass did not read: a link line for it to copy.
        additions_.line("<000>" + fourDigits(number) + "< " + htmlLineText(line));
        return {};
    }

    // Contents.
    void openContents() {
        contents_.emplace("d.hhc");
        contents_->line("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">");
        contents_->line("<HTML><HEAD>");
        contents_->line(generatorLine());
        contents_->line("<!-- Sitemap 1.0 -->");
        contents_->line("</HEAD><BODY>");
        contents_->line("<ul>");
    }

    /// The level of a topic: the marks in its number, one more unless the number ends in one. With "di" the number
    /// begins that many characters later, behind a letter that names a part, and a topic that begins another part
    /// stands a level higher.
    int levelOf(std::string_view headingLine) {
        const std::size_t skip = static_cast<std::size_t>(std::max(options_.value(HelpOption::PartLetters), 0));
        const char part = headingLine.size() > kTitleOffset ? headingLine[kTitleOffset] : ' ';
        const bool newPart = options_.has(HelpOption::PartLetters) && part != std::exchange(previousPart_, part);
        if (headingLine.size() <= kTitleOffset + skip) return 1;
        const std::string_view title = headingLine.substr(kTitleOffset + skip);
        const std::string_view number = title.substr(0, std::min(title.find(' '), title.size()));
        int level = static_cast<int>(std::count(number.begin(), number.end(), '.'));
        if (number.empty() || number.back() != '.') ++level;
        if (newPart) --level;
        return std::max(level, 1);
    }

    void addToContents(int number, std::string_view headingLine, const std::string& title) {
        const int level = levelOf(headingLine);
        for (; contentsLevel_ < level; ++contentsLevel_) contents_->line("<ul>");
        for (; contentsLevel_ > level; --contentsLevel_) contents_->line("</ul>");
        contents_->line(sitemapEntry(title, number, number));
    }

    void closeContents() {
        if (!contents_) return;
        for (; contentsLevel_ > 0; --contentsLevel_) contents_->line("</ul>");
        contents_->line("</BODY></HTML>");
        contents_.reset();
    }

    // The index, the aliases and the map.
    void writeIndex() {
        ProjectFile index("d.hhk");
        ProjectFile map("d.h");
        index.line("<!doctype html public \"-//ietf//dtd html//en\">\r\n<html>\r\n<head>");
        index.line(generatorLine());
        index.line(fmt::format(R"(<meta name="AUTHOR" content="{}">)", kSystemName));
        index.line("<!-- Sitemap 1.0 -->\r\n</head><body>\r\n<ul>");
        std::unordered_set<int> aliased;
        const auto alias = [&](int number, const Anchor& entry) {
            if (!aliased.insert(number).second) return;
            project_.line("X" + anchorName(number) + "=" + pageName(entry.page) + "#" + anchorName(entry.number));
            map.line("#define X" + anchorName(number) + " " + anchorName(number));
        };
        // Without "od" the topics come first, numbered from 1 for as long as each has its page, so that they have
        // their aliases even when "di" leaves the anchors without a keyword out. No number is named twice.
        if (!options_.has(HelpOption::TopicsLast)) {
            for (int topic = 1; topic <= highestTopic_; ++topic) {
                const Anchor* entry = knownAnchor(topic);
                if (!entry || entry->page == 0) break;
                alias(topic, *entry);
            }
        }
        for (const Anchor& entry : anchors_) {
            if (options_.has(HelpOption::PartLetters) && entry.keyword.empty()) continue;
            const std::string keyword = htmlValueText(entry.keyword);
            if (!entry.keyword.empty()) index.line(sitemapEntry(keyword, entry.page, entry.number));
            alias(entry.number, entry);
            if (!entry.keyword.empty() && entry.page == 0) reportMissingTarget(entry);
        }
        index.line("</ul>\r\n</body></html>");
        project_.line("\r\n[MAP]\r\n#define IDH_TOPTOP99999 99999\r\n#include d.h");
    }

    static void reportMissingTarget(const Anchor& entry) {
        writeErrorLine(channel::kMessage, entry.keyword + rightAligned(entry.number, kNumberRightAligned));
    }

    const Options<HelpOption>& options_;
    PagedOutput& defaultPage_;
    int width_;
    std::vector<Anchor> anchors_;
    std::unordered_map<int, std::size_t> anchorPlaces_;
    ProjectFile project_{"d.hhp"};
    ProjectFile additions_{"dopl.txt"};
    std::optional<ProjectFile> page_;
    std::optional<ProjectFile> contents_;
    int contentsLevel_ = 1;
    int topic_ = 0;
    int highestTopic_ = 0;
    char previousPart_ = 'A';
};

}  // namespace

void helpProjectUtility(InterpreterContext& context) {
    Options<HelpOption> options(kOptionCodes);
    FileBlock text;
    if (!parseOptions(context, options)) return;
    const auto request = askFormattedText(
        context, text, {.firstPage = options.has(HelpOption::FirstPage), .copies = options.has(HelpOption::Copies)});
    if (!request) return;
    PagedOutput output(request->startingAt(htmlPrintLayout(channel::kPrinter)));
    writeFormattedCopies(*request, output, [&] {
        HelpProject project(options, output, output.layout().width);
        return project.build(text, request->name);
    });
}

}  // namespace tuvak::inline utilities
