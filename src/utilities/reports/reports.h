#pragma once

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline utilities {

/// %tbn: a report with a head and a foot for each level of grouping, made of print blocks.
void reportGeneratorUtility(InterpreterContext& context);

/// %opt: chosen items in columns with subtotals, as text, HTML or XML.
void listRelationUtility(InterpreterContext& context);

/// %lst: text files, page by page.
void printTextFileUtility(InterpreterContext& context);

/// %typ: text files on the screen.
void typeUtility(InterpreterContext& context);

/// Enters nak(), which wraps a memo into lines.
void registerWrapFunction();

}  // namespace tuvak::inline utilities
