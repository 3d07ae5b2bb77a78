#include <fmt/core.h>

#include "interp/compiler/compiler.h"
#include "interp/context.h"
#include "interp/program/program_files.h"
#include "runtime/cipher.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/channels.h"

namespace tuvak::inline interp {
namespace {

constexpr std::size_t kCipherTrailerSize = 3;

[[nodiscard]] bool writeImage(const std::string& name, std::string image, CompiledForm form, FileSettings& files) {
    const std::uint16_t openToAll = files.openToAllCode;
    const std::size_t size = image.size() + (form == CompiledForm::Ordinary ? kCipherTrailerSize : 0);
    writeLineToChannel(channel::kScreen, fmt::format("Velikost {}{:7} bajtu", name, size));
    if (form == CompiledForm::Scrambled) {
        cipherBytes(image, 0, openToAll, CipherMode::Encipher);
        return writeWholeFile(name, image);
    }
    const ScopedValue accessCode(files.accessCode, openToAll);
    WorkFile output;
    return output.openText(name) && files::write(output.file(), image) && output.commit();
}

[[nodiscard]] bool compileSource(InterpreterContext& context, const std::string& source, const std::string& target,
                                 CompiledForm form) {
    FileBlock block;
    if (!files::openText(block, source)) {
        reportFileErrorByName(source, Error::InvalidStatement);
        return false;
    }
    writeLineToChannel(channel::kScreen, "Kompiluji " + source);
    std::optional<std::string> text = readSourceText(block);
    if (!text) return false;

    const Compilation compilation = compileLines(context, splitIntoLines(std::move(*text)));
    std::optional<std::string> image = compilation.program ? writeCompiledImage(*compilation.program) : std::nullopt;
    if (!image) {
        writeLineToChannel(channel::kScreen, source + fromUtf8(" nepřeložen!"));
        if (compilation.program) raiseRuntimeError(Error::OutOfMemory);
        return false;
    }
    return writeImage(target, std::move(*image), form, context.settings().files) && compilation.errorCount == 0;
}

}  // namespace

bool compileSources(InterpreterContext& context, std::string_view pattern, std::string_view outputPrefix,
                    CompiledForm form) {
    std::string wanted(pattern);
    if (!endsWithNoCase(wanted, ".cmd") && !endsWithNoCase(wanted, ".prg")) wanted += ".cmd";
    std::vector<DirEntry> sources = findFiles(wanted);
    std::erase_if(sources, [](const DirEntry& entry) { return entry.isDirectory(); });
    if (sources.empty()) {
        reportFileErrorByName(wanted, Error::InvalidStatement);
        return false;
    }
    const PathParts parts = pathSplitName(wanted);
    const std::string directory = parts.drive + parts.directory;
    const std::string prefix = outputPrefix.empty() ? directory : std::string(outputPrefix);
    bool faultless = true;
    for (const DirEntry& entry : sources) {
        const std::string target = prefix + withExtension(entry.name, form == CompiledForm::Ordinary ? "cmp" : "crt");
        faultless = !context.aborted() && compileSource(context, directory + entry.name, target, form) && faultless;
    }
    return faultless;
}

}  // namespace tuvak::inline interp
