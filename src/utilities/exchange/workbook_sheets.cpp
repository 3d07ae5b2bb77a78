#include <algorithm>
#include <functional>
#include <map>

#include "interp/context.h"
#include "interp/dialogue.h"
#include "interp/options.h"
#include "runtime/run_state.h"
#include "utilities/archive/zip_reader.h"
#include "utilities/exchange/exchange.h"
#include "utilities/exchange/xml_reader.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "11121314sh";

enum class SheetOption : OptionCode {
    Sheets = optionCode("sh"),
};

constexpr std::string_view kWorkbookPart = "xl/workbook.xml";
constexpr std::string_view kRelationsPart = "xl/_rels/workbook.xml.rels";
constexpr std::string_view kPartFolder = "xl/";
/// The relations of a part, in the transitional and the strict form of the format.
constexpr std::string_view kRelationNamespaces[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships"};
/// The workbook and its relations are read whole; a workbook of thousands of sheets takes a tenth of this, and the
/// reading of the largest takes well under 100 MB.
constexpr std::uint64_t kLargestListPart = 4 << 20;
/// A sheet part that holds no value within this many bytes is taken as filled all the same: settings alone are never
/// this long, and the scan of a hostile part stays short.
constexpr std::uint64_t kLongestCellSearch = 64 << 20;

struct Sheet {
    std::string_view name;  ///< in the workbook's own bytes
    std::string relation;
};

/// Hands each sheet to `take`, in the workbook's order, until it returns false. False then.
bool forEachSheet(std::string workbook, const std::function<bool(const Sheet&)>& take) {
    const std::string document = xmlDocumentToUtf8(std::move(workbook));
    XmlReader reader(document);
    for (auto event = reader.next(); event != XmlReader::Event::End && event != XmlReader::Event::Mismatch;
         event = reader.next()) {
        if (event != XmlReader::Event::StartTag || reader.name().local != "sheet") continue;
        Sheet sheet;
        for (const XmlAttribute& attribute : reader.attributes()) {
            const XmlName& name = attribute.name;
            if (name.prefix.empty() && name.local == "name") sheet.name = attribute.raw;
            if (!name.prefix.empty() && name.local == "id" &&
                std::ranges::find(kRelationNamespaces, reader.namespaceOf(name.prefix)) !=
                    std::end(kRelationNamespaces)) {
                sheet.relation = attribute.value;
            }
        }
        if (!take(sheet)) return false;
    }
    return true;
}

/// Looks through a sheet's part, as it is inflated, for the first cell that holds a value, an inline text or a formula.
class CellSearch {
public:
    /// False once it is found.
    bool feed(std::string_view bytes) {
        for (const char c : bytes) {
            if (c == '<') {
                inName_ = true;
                name_.clear();
            } else if (inName_ && (c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\r' || c == '\n')) {
                inName_ = false;
                if (holdsValue()) return false;
            } else if (inName_ && name_.size() < kLongestName) {
                name_ += c;
            }
        }
        searched_ += bytes.size();
        return searched_ < kLongestCellSearch;
    }

private:
    static constexpr std::size_t kLongestName = 32;

    bool holdsValue() const {
        const std::string_view local = std::string_view(name_).substr(name_.rfind(':') + 1);
        return local == "v" || local == "is" || local == "f";
    }

    bool inName_ = false;
    std::string name_;
    std::uint64_t searched_ = 0;
};

/// Nothing after a damaged part.
std::optional<bool> sheetIsFilled(std::string_view workbook, std::string_view part) {
    CellSearch search;
    const auto feed = [&](std::string_view bytes) { return search.feed(bytes); };
    switch (zipScanMember(workbook, part, feed, MemberMatch::WholeName)) {
        case MemberScan::Stopped: return true;
        case MemberScan::Missing:
        case MemberScan::Whole: return false;
        case MemberScan::Damaged: return std::nullopt;
    }
    return std::nullopt;
}

/// The part that each relation id of the workbook names, as a name in the package.
std::map<std::string, std::string, std::less<>> partsByRelation(std::string_view relations) {
    std::map<std::string, std::string, std::less<>> parts;
    const std::string document = xmlDocumentToUtf8(std::string(relations));
    XmlReader reader(document);
    for (auto event = reader.next(); event != XmlReader::Event::End && event != XmlReader::Event::Mismatch;
         event = reader.next()) {
        if (event != XmlReader::Event::StartTag || reader.name().local != "Relationship") continue;
        std::string id, target;
        for (const XmlAttribute& attribute : reader.attributes()) {
            if (attribute.name.local == "Id") id = attribute.value;
            if (attribute.name.local == "Target") target = attribute.value;
        }
        parts[id] = target.starts_with('/') ? target.substr(1) : std::string(kPartFolder) + target;
    }
    return parts;
}

/// Without the package's relations, the number in the id is taken for that of the part.
std::string guessedPart(std::string_view relation) {
    constexpr std::size_t kIdLetters = 3;
    return "xl/worksheets/sheet" + std::string(relation.substr(std::min(relation.size(), kIdLetters))) + ".xml";
}

}  // namespace

void listWorkbookSheets(InterpreterContext& context) {
    Options<SheetOption> options(kOptionCodes);
    if (!parseOptions(context, options) || !options.has(SheetOption::Sheets)) return;
    const auto name = readAnswerLine(context);
    if (!name || name->empty() || context.aborted()) return;
    const auto workbook = zipReadMember(*name, kWorkbookPart, kLargestListPart, MemberMatch::WholeName);
    if (!workbook) return;
    const auto relations = zipReadMember(*name, kRelationsPart, kLargestListPart, MemberMatch::WholeName);
    if (!relations && context.aborted()) return;
    const auto parts = relations ? partsByRelation(*relations) : decltype(partsByRelation({})){};

    std::string empty, filled;
    // Each part is searched once, however many sheets name it.
    std::map<std::string, bool, std::less<>> searched;
    const auto take = [&](const Sheet& sheet) {
        const auto part = parts.find(sheet.relation);
        const std::string member = part != parts.end() ? part->second : guessedPart(sheet.relation);
        auto known = searched.find(member);
        if (known == searched.end()) {
            const std::optional<bool> isFilled = sheetIsFilled(*name, member);
            if (!isFilled) return false;
            known = searched.emplace(member, *isFilled).first;
        }
        std::string& list = known->second ? filled : empty;
        (list.empty() ? list : list += ",") += sheet.name;
        return true;
    };
    if (!forEachSheet(std::move(*workbook), take)) return;
    leaveToRunState(context.variables.assignVariable("$list0", empty));
    leaveToRunState(context.variables.assignVariable("$list1", filled));
}

}  // namespace tuvak::inline utilities
