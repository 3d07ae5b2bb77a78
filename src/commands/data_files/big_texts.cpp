// Whole files in memo fields and in memory-file variables.

#include <algorithm>

#include "commands/data_files/data_file_statements.h"
#include "commands/data_files/table_argument.h"
#include "commands/settings/settings_statements.h"
#include "graphics/picture_files.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/file_ranges.h"
#include "screen/drawing.h"
#include "tables/values/field_access.h"

namespace tuvak::inline commands {
namespace {

/// The first argument of `_loadbig` and `_savebig`: a memo field, or else the name of a memory file.
struct BigText {
    Symbol* name = nullptr;
    DataFileVariable* table = nullptr;
    ItemDescriptor memo;
};

std::optional<BigText> readBigText(InterpreterContext& context) {
    const std::size_t start = context.line.position();
    BigText result{.name = readVariableName(context)};
    if (!result.name) return std::nullopt;
    Variable* variable = context.variables.findVariable(*result.name);
    if (!variable || variable->isUnset() || variable->kind == VariableKind::MemoryFile) return result;

    const auto argument = tableArgumentOf(variable, {});
    context.line.seek(start);
    const auto reference = argument ? readVariableReference(context) : std::nullopt;
    if (!reference) return std::nullopt;
    const ItemDescriptor* item = reference->field ? argument->data.itemOf(*reference->field) : nullptr;
    if (!item || !item->isOutside()) {
        raiseRuntimeError(Error::MemoFieldExpected);
        return std::nullopt;
    }
    result.table = &argument->data;
    result.memo = *item;
    return result;
}

/// The part of the text that a range at the scan position names; all of it when there is none.
std::optional<std::string> cutToRange(InterpreterContext& context, MemoryFile& file) {
    if (context.line.skipBlanks() != '[') return file.bytes;
    const auto range = parseBlockRange(context, file);
    return range ? std::optional(std::string(takeBlockRange(file, *range))) : std::nullopt;
}

/// A memo gets the bytes as they are, a memory file the text in the internal code page.
std::optional<std::string> contentOf(const std::string& name, const BigText& target) {
    std::optional<std::string> content;
    if (FileBlock file; target.table) {
        content = readWholeFile(name);
    } else if (files::openText(file, name)) {
        content = files::readConverted(file, file.textStart(), file.end() - file.textStart());
    }
    if (!content && !aborted()) reportFileErrorByName(name, Error::FileNotFound);
    return content;
}

[[nodiscard]] Action loadBigText(InterpreterContext& context) {
    const auto target = readBigText(context);
    const auto name = target ? readFileName(context) : std::nullopt;
    auto content = name ? contentOf(*name, *target) : std::nullopt;
    if (!content) return Action::Failed;
    MemoryFile whole(std::move(*content));
    auto part = cutToRange(context, whole);
    if (!part) return Action::Failed;
    if (target->table) {
        return storeFieldText(target->memo, *part, target->table->record()) ? Action::Continue
                                                                            : fail(Error::MemoFieldExpected);
    }
    auto file = std::make_unique<MemoryFile>(std::move(*part));
    return continueIf(context.variables.assignObject(*target->name, VariableKind::MemoryFile, std::move(file)));
}

[[nodiscard]] Action saveBigText(InterpreterContext& context) {
    constexpr char kFiller = '\x7F';

    const auto source = readBigText(context);
    const auto name = source ? readFileName(context) : std::nullopt;
    if (!name) return Action::Failed;
    MemoryFile memo;
    MemoryFile* file = &memo;
    if (source->table) {
        memo.bytes = fetchFieldText(source->memo, source->table->record());
        if (source->memo.type == ItemType::Memo) std::erase(memo.bytes, kFiller);
    } else {
        const Variable* variable = context.variables.findVariable(*source->name);
        file = variable ? variable->objectAs<MemoryFile>() : nullptr;
        if (!file) return fail(Error::UndefinedVariable);
    }
    const auto part = context.aborted() ? std::nullopt : cutToRange(context, *file);
    return continueIf(part && writeWholeFile(*name, *part));
}

/// The offset of the pattern at or behind `start`. "..." in it stands for any text, and a form feed for a line end.
std::optional<std::size_t> findPattern(std::string pattern, std::string_view text, std::size_t start, Match match) {
    constexpr std::string_view kGap = "...";
    for (std::size_t at = 0; (at = pattern.find('\f', at)) != std::string::npos;) pattern.replace(at, 1, "\r\n");
    const std::string_view first = std::string_view(pattern).substr(0, pattern.find(kGap));
    const std::string_view second =
        std::string_view(pattern).substr(std::min(first.size() + kGap.size(), pattern.size()));

    const std::size_t place = findSubstring(first, text.substr(std::min(start, text.size())), match);
    if (place == 0) return std::nullopt;
    const std::size_t offset = start + place - 1;
    if (!second.empty() && findSubstring(second, text.substr(offset + first.size()), match) == 0) return std::nullopt;
    return offset;
}

// ---- Pictures kept in memo fields

/// The bytes of a memo field or of a memory file.
std::optional<std::string> storedBytesOf(InterpreterContext& context) {
    const auto source = readBigText(context);
    if (!source) return std::nullopt;
    if (source->table) return fetchFieldText(source->memo, source->table->record());
    const Variable* variable = context.variables.findVariable(*source->name);
    const MemoryFile* file = variable ? variable->objectAs<MemoryFile>() : nullptr;
    if (!file) {
        raiseRuntimeError(Error::UndefinedVariable);
        return std::nullopt;
    }
    return file->bytes;
}

/// The number by which programs know a kind of picture.
int pictureKindNumber(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp: return 2;
        case PictureFormat::Pcx: return 3;
        case PictureFormat::Tiff: return 4;
        case PictureFormat::Jpeg: return 5;
        case PictureFormat::Png: return 6;
    }
    return 0;
}

/// The picture of a value; nothing, with error 400, for one that announces a picture and does not decode. A value
/// that is no picture gives an empty one.
std::optional<PictureFile> decodeStoredPicture(std::string_view bytes) {
    if (!pictureFormatOf(bytes)) return PictureFile{};
    auto picture = readPictureFile(bytes);
    if (!picture) raiseRuntimeError(Error::BadPictureData);
    return picture;
}

/// _pictsize memo: $poc1 the width, $poc2 the height, $strlen the bits of a pixel and $stav the kind (2 BMP, 3 PCX,
/// 4 TIFF, 5 JPEG, 6 PNG); all 0 for a value that is no picture.
[[nodiscard]] Action measureStoredPicture(InterpreterContext& context) {
    const auto bytes = storedBytesOf(context);
    const auto picture = bytes ? decodeStoredPicture(*bytes) : std::nullopt;
    if (!picture) return Action::Failed;
    const bool known = !picture->pixels.empty();
    const PixelSize size = picture->pixels.size();
    Variables& variables = context.variables;
    variables.setNumber(SystemVariable::Poc1, size.width);
    variables.setNumber(SystemVariable::Poc2, size.height);
    variables.setNumber(SystemVariable::Strlen, known ? picture->bitsPerPixel : 0);
    variables.setNumber(SystemVariable::Stav, known ? pictureKindNumber(picture->format) : 0);
    return Action::Continue;
}

/// _show memo, row, column [, height, width [, e, f]]: draws the picture with its corner at that pixel of the
/// window, stretched to the height and width when they are given and not 0. The last pair is read and has no use.
[[nodiscard]] Action showStoredPicture(InterpreterContext& context) {
    constexpr std::size_t kMostNumbers = 6;
    const auto bytes = storedBytesOf(context);
    if (bytes) context.line.accept(',');
    const auto numbers = bytes ? readIntegers(context, kMostNumbers) : std::nullopt;
    if (!numbers) return Action::Failed;
    if (numbers->size() < 2 || numbers->size() % 2 != 0) return fail(Error::InvalidStatement);
    const auto picture = decodeStoredPicture(*bytes);
    if (!picture) return Action::Failed;
    if (picture->pixels.empty()) return Action::Continue;
    const auto& at = *numbers;
    const int height = at.size() >= 4 ? at[2] : 0;
    const int width = at.size() >= 4 ? at[3] : 0;
    if (height < 0 || width < 0) return fail(Error::BadNumber);
    drawPictureScaled(picture->pixels, {at[0], at[1], height, width});
    return Action::Continue;
}

}  // namespace

Action readMemoryLine(InterpreterContext& context, MemoryFile& file, Prefixes) {
    context.line.accept(',');
    const auto target = parseNameArgument(context);
    if (!target) return Action::Failed;
    const auto line = file.readLine();
    std::string text(line.value_or(""));
    context.variables.setFlag(SystemVariable::Eof, !line);
    context.variables.setNumber(SystemVariable::Strlen, static_cast<std::int64_t>(file.lineNumber));
    context.variables.setNumber(SystemVariable::Exstat, static_cast<std::int64_t>(file.position));
    return continueIf(assignVariable(context, *target, std::move(text)));
}

Action rewindMemoryFile(InterpreterContext&, MemoryFile& file, Prefixes) {
    file.rewind();
    return Action::Continue;
}

/// The read position moves behind the line of the hit, so that the next search finds the next one.
Action findInMemoryFile(InterpreterContext& context, MemoryFile& file, Prefixes prefixes) {
    auto pattern = readFileName(context);
    if (!pattern) return Action::Failed;
    std::string_view searched = file.bytes;
    std::size_t start = file.position;
    if (context.line.skipBlanks() == '[') {
        const auto range = parseBlockRange(context, file);
        if (!range) return Action::Failed;
        const std::string_view part = takeBlockRange(file, *range);
        start = part.data() - searched.data();
        searched = searched.substr(0, start + part.size());
    }
    const auto offset =
        findPattern(std::move(*pattern), searched, start, prefixes.minus ? Match::IgnoreCaseAndAccents : Match::Exact);

    std::size_t lineStart = 0;
    if (offset) {
        if (*offset < file.position) file.rewind();
        for (lineStart = file.position; file.readLine() && file.position <= *offset;) lineStart = file.position;
    }
    const auto set = [&](SystemVariable which, std::size_t value) {
        context.variables.setNumber(which, static_cast<std::int64_t>(value));
    };
    context.variables.setFlag(SystemVariable::Eof, !offset);
    set(SystemVariable::Exstat, offset ? *offset - lineStart + 1 : 0);
    set(SystemVariable::Filerr, offset ? file.lineNumber : 0);
    set(SystemVariable::Stav, offset.value_or(0));
    set(SystemVariable::Strlen, file.lineNumber);
    return Action::Continue;
}

void registerBigTextStatements(StatementRegistry& statements) {
    statements.add("_loadbig", loadBigText);
    statements.add("_savebig", saveBigText);
    statements.add("_pictsize", measureStoredPicture);
    statements.add("_show", showStoredPicture);
}

}  // namespace tuvak::inline commands
