#pragma once

#include <memory>
#include <optional>
#include <string_view>

// The utilities that bring data in from files of other systems, and take them out.

namespace tuvak::inline interp {
struct InterpreterContext;
}
namespace tuvak::inline tables {
struct RelationDefinition;
}

namespace tuvak::inline utilities {

/// %csv: finds the columns of a delimited text and their types, reports what does not fit, and loads a relation.
void importDelimitedText(InterpreterContext& context);

/// %zmt: writes the records of a relation as delimited lines, as lines of a print block or as fixed records.
void exportText(InterpreterContext& context);

/// %cob: writes the definition (".rdf") of a dBase file, or of the record that an ".rsc" text describes.
void describeForeignFile(InterpreterContext& context);

/// %cmt: loads a relation from a foreign file that has such a definition.
void importForeignFile(InterpreterContext& context);

/// %xml: loads the elements of an XML document into a grouped relation, or writes the structure it derives.
void importXml(InterpreterContext& context);

/// The structure that an XML document shows, for a table named by the document. Nothing after an error.
std::optional<RelationDefinition> describeXmlFile(std::string_view fileName);

/// %eml: writes the records of a grouped relation as an XML document.
void exportXml(InterpreterContext& context);

/// %xls: tells in $list1 and $list0 which sheets of a workbook hold cells and which are empty.
void listWorkbookSheets(InterpreterContext& context);

/// %zuz: fills a relation with the like-named items of another one.
void transferRelation(InterpreterContext& context);

}  // namespace tuvak::inline utilities
