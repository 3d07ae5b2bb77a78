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
constexpr std::string_view kWorkbookPart = "xl/workbook.xml";
constexpr std::string_view kRelationsPart = "xl/_rels/workbook.xml.rels";
constexpr std::string_view kPartFolder = "xl/";
/// A sheet whose part is no larger holds no cell.
constexpr std::uint64_t kLargestEmptyPart = 500;

struct Sheet {
    std::string name;  ///< in the workbook's own bytes
    std::string relation;
};

/// The sheets in the workbook's order, found by their text alone.
std::vector<Sheet> sheetsOf(std::string_view workbook) {
    constexpr std::string_view kSheet = "<sheet name=\"";
    constexpr std::string_view kRelation = "r:id=\"";
    std::vector<Sheet> sheets;
    for (std::size_t at = workbook.find(kSheet); at != workbook.npos; at = workbook.find(kSheet, at)) {
        at += kSheet.size();
        const std::size_t nameEnd = workbook.find('"', at);
        const std::size_t tagEnd = workbook.find('>', at);
        const std::size_t relation = workbook.find(kRelation, at);
        if (nameEnd == workbook.npos) break;
        Sheet sheet{std::string(workbook.substr(at, nameEnd - at)), {}};
        if (relation != workbook.npos && relation < tagEnd) {
            const std::size_t start = relation + kRelation.size();
            const std::size_t end = workbook.find('"', start);
            if (end != workbook.npos) sheet.relation = workbook.substr(start, end - start);
        }
        sheets.push_back(std::move(sheet));
        at = nameEnd;
    }
    return sheets;
}

/// The part that each relation id of the workbook names, as a name in the package.
std::map<std::string, std::string, std::less<>> partsByRelation(std::string_view relations) {
    std::map<std::string, std::string, std::less<>> parts;
    const std::string document = xmlDocumentToUtf8(relations);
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
    Options options(kOptionCodes);
    if (!parseOptions(context, options) || !options.has("sh")) return;
    const auto name = readAnswerLine(context);
    if (!name || name->empty() || aborted()) return;
    const auto workbook = zipReadMember(*name, kWorkbookPart, MemberMatch::WholeName);
    if (!workbook) return;
    const auto relations = zipReadMember(*name, kRelationsPart, MemberMatch::WholeName);
    const auto parts = relations ? partsByRelation(*relations) : decltype(partsByRelation({})){};

    std::string empty, filled;
    for (const Sheet& sheet : sheetsOf(*workbook)) {
        const auto part = parts.find(sheet.relation);
        const std::string member = part != parts.end() ? part->second : guessedPart(sheet.relation);
        std::string& list = zipMemberSize(*name, member, MemberMatch::WholeName) > kLargestEmptyPart ? filled : empty;
        (list.empty() ? list : list += ",") += sheet.name;
    }
    leaveToRunState(context.variables.assignVariable("$list0", empty));
    leaveToRunState(context.variables.assignVariable("$list1", filled));
}

}  // namespace tuvak::inline utilities
