// The ways to open a `FileBlock`.

#include <fmt/core.h>

#include <algorithm>
#include <random>

#include "host/system.h"
#include "runtime/bytes.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_block_internals.h"
#include "runtime/files/file_client.h"
#include "runtime/files/open_files.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline runtime {
namespace {

using namespace std::string_view_literals;
using host::Creation;
using Internals = FileBlockInternals;
using Kind = FileBlock::Kind;

constexpr int kAllowReadingMessage = 105;
constexpr int kOpeningMessage = 271;
constexpr int kCreatingMessage = 272;

constexpr std::string_view kTerminalName = "TI:";
constexpr char kEndOfTextByte = '\x1A';
/// A text that begins so has a header, whose length stands at `kHeaderLengthOffset`.
constexpr std::string_view kHeaderMark = "\x28\0"sv;
constexpr std::size_t kHeaderLengthOffset = 8;
// Twelve bytes are enough for each check in `inspectText`: a byte-order mark, the length at the
// start of a compiled program, and the header length in bytes 8 to 11.
constexpr std::size_t kLookedAtBytes = kHeaderLengthOffset + sizeof(std::uint32_t);

// Only shows a box; the open that called it still succeeds. The line number is that of the
// innermost call level, or 0 when no level exists.
void warnOfNameCase(const std::string& name) {
    const std::string onDisk = longPathName(name);
    if (onDisk == name) return;
    const auto levels = runningProgram().callLevels();
    errorDisplay().showBox("Neshoda jmena souboru s diskem",
                           fmt::format("{}\n{}\nNa radku {:6}", name, onDisk, levels.empty() ? 0 : levels.back().line));
}

// A separate code for reading wins when one is set; 0 means none, and the current access code
// serves.
std::uint16_t readingAccessCode(const FileSettings& files) {
    return files.readingAccessCode != 0 ? files.readingAccessCode : files.accessCode;
}

/// Takes the byte-order mark that the bytes begin with, if any.
[[nodiscard]] bool takeByteOrderMark(FileBlock& block, std::string_view head) {
    block.setBigEndian(head.starts_with("\xFE\xFF"));
    if (block.bigEndian() || head.starts_with("\xFF\xFE")) {
        block.setEncoding(TextEncoding::Utf16);
        block.setTextStart(2);
    } else if (head.starts_with("\xEF\xBB\xBF")) {
        block.setEncoding(TextEncoding::Utf8);
        block.setTextStart(3);
    }
    // Relies on `textStart` being 0 at the call, as it is in a freshly opened block.
    return block.textStart() > 0;
}

/// Takes the cipher trailer or the end-of-text byte off the end. False after a failed read.
[[nodiscard]] bool takeTrailer(FileBlock& block, const FileSettings& files) {
    // UTF-16 text has an even size, and a 3-byte trailer makes it odd: 20 bytes of text become 23.
    // With an even size there is no trailer, and the last byte is half a character.
    if (block.end() == 0 || (block.encoding() == TextEncoding::Utf16 && block.end() % 2 == 0)) return true;
    // The access code is still 0 here, so the trailer arrives as stored. A file of one or two
    // bytes gives a shorter tail, which cannot pass for a trailer.
    const auto tail =
        files::readBytes(block, block.end() - std::min(block.end(), kCipherTrailerSize), kCipherTrailerSize);
    if (!tail || tail->empty()) return tail.has_value();
    const char last = tail->back();
    if ((last == kPasswordMarker || last == kOpenToAllMarker) && tail->size() == kCipherTrailerSize) {
        // The key word is stored low byte first: the tail 34 12 01 (hex) gives `keyA` 0x1234 and
        // moves `end` back by three.
        block.setKeyA(loadLittle<std::uint16_t>(tail->data()));
        // The password marker does not tell which code was used, so the reader's own is assumed.
        // Once the code is nonzero, reads decipher. If the reader has none, it stays 0 although
        // the trailer is taken off, which `openForAppend` checks for.
        block.setAccessCode(last == kOpenToAllMarker ? files.openToAllCode : readingAccessCode(files));
        block.setEnd(block.end() - kCipherTrailerSize);
    } else if (last == kEndOfTextByte || last == '\0') {
        block.setEnd(block.end() - 1);
    }
    return true;
}

/// Finds out where the text of a freshly opened file lies and how it is stored. False after a failed read.
[[nodiscard]] bool inspectText(FileBlock& block, const FileSettings& files) {
    auto head = files::readBytes(block, 0, kLookedAtBytes);
    if (!head) return false;
    // A mark visible before any deciphering means plain text, so its last bytes are left alone. A
    // compiled program begins with a length, which must not be taken for a mark.
    if (!block.compiled() && takeByteOrderMark(block, *head)) return true;
    if (block.accessCode() == 0 && !takeTrailer(block, files)) return false;
    // The first read came before the trailer supplied the key, so the same bytes are fetched
    // again, now deciphered. Stopping at `end` keeps the trailer out of them.
    if (block.accessCode() != 0 && !(head = files::readBytes(block, 0, std::min(block.end(), kLookedAtBytes))))
        return false;

    ByteReader reader(*head);
    if (block.compiled()) {
        // The stored length does not count its own four bytes: 100 puts the text at 104. Adding in
        // 64 bits keeps a huge length from wrapping to a small offset. A start behind the end
        // turns the block into an empty, uncompiled text.
        block.setTextStart(std::uint64_t{reader.u32()} + sizeof(std::uint32_t));
        if (block.textStart() > block.end()) {
            block.setCompiled(false);
            block.setEnd(0);
            block.setTextStart(0);
        }
    } else if (!takeByteOrderMark(block, *head) && head->starts_with(kHeaderMark)) {
        // The header length comes from the file, so it is capped to keep `textStart` from passing
        // `end`.
        block.setTextStart(std::min<std::uint64_t>(reader.seek(kHeaderLengthOffset).u32(), block.end()));
    }
    return true;
}

// Puts the directory back before the name found: for "c:\data\*.txt" the first 8 characters are
// kept. Without a backslash `rfind` gives `npos`, and adding 1 makes that 0. When no file matches,
// the pattern itself comes back and is what the open then tries.
std::string firstMatch(std::string_view pattern) {
    const std::string full = resolveFilePath(pattern);
    const std::size_t nameStart = isVirtualFileName(full) ? kVirtualPrefix.size() : full.rfind('\\') + 1;
    for (const DirEntry& entry : findFiles(full)) {
        if (!entry.isDirectory()) return full.substr(0, nameStart) + entry.name;
    }
    return full;
}

// For such names a search through other directories makes no sense. A relative name with a
// directory in it, such as "sub\a.txt", is still searched for.
[[nodiscard]] bool isTiedToOneDirectory(std::string_view name) {
    return name.starts_with('\\') || name.starts_with('/') || name.starts_with(kVirtualPrefix) ||
           name.find(':') != std::string_view::npos;
}

// Reports under the name that `Internals::open` noted, so it must run before another open replaces
// that name.
[[nodiscard]] bool reportUnopened(Error failure) {
    reportCurrentFileError(failure);
    return false;
}

}  // namespace

bool Internals::open(FileBlock& block, std::string_view name, Access access, Share share, Creation creation,
                     Retry retry) {
    const std::string full = resolveFilePath(name);  // first, as the name may be the block's own
    leaveToRunState(closeDataFile(block));
    // Drops encoding, cipher, page stamps and write buffer, so that nothing of the former file
    // carries over to the next.
    block = {};
    // Noted before anything can fail, because `reportCurrentFileError` takes the name from here.
    setLastFileName(full);
    if (full.empty()) return noteFileStatus(FileStatus::NoFile);

    const FileSettings& files = settings().files;
    // May wait for another thread. A failure to get the file must give the name back, or that
    // thread could go on waiting.
    fileClient().acquireThreadFileName(full, share);
    // The setting can turn retries off for all opens, whatever the caller asked for.
    auto file = acquireFile(full, access, share, creation, files.openRetries ? retry : Retry::No);
    if (!file) {
        fileClient().releaseThreadFileName(full);
        return noteFileStatus(file.status());
    }
    const Kind kind = isVirtualFileName(full) ? Kind::InMemoryFile : Kind::Disk;
    block.state_ = {.kind = kind, .access = access, .name = full, .file = std::move(*file)};
    // Taken through the block, since `file` has been moved from by now.
    block.state_.cached = block.state_.file->cachedPages();
    const auto end = size(block);
    if (!end) {
        close(block, files);
        return noteFileStatus(end.status());
    }
    block.setEnd(*end);
    traceFile(creation == Creation::OpenExisting ? kOpeningMessage : kCreatingMessage, full, files);
    if (files.checkNameCase && kind == Kind::Disk) warnOfNameCase(full);
    // Recorded last, so the caller sees success whatever the trace or the name check did to the
    // status.
    return noteFileStatus(FileStatus::Ok);
}

// `name` must not point into the block, as it is copied only after the block has been reset. The
// terminal is the one kind made here that is not writable.
void Internals::become(FileBlock& block, Kind kind, std::string_view name, OwnedMemoryHead memory) {
    leaveToRunState(closeDataFile(block));
    block = {};
    block.state_ = {.kind = kind,
                    .access = kind == Kind::Terminal ? Access::Read : Access::ReadWrite,
                    .name = std::string(name),
                    .memory = std::move(memory)};
}

bool openSharedName(FileBlock& block, std::string_view name, Access access, Share share, Retry retry) {
    return Internals::open(block, name, access, share, Creation::OpenExisting, retry);
}

bool files::openForReading(FileBlock& block, std::string_view name) {
    return openSharedName(block, name, Access::Read, Share::All);
}

bool files::openText(FileBlock& block, std::string_view name) {
    // Only the beginning is compared, in any case of letters, so "ti:" with more behind it is the
    // terminal too.
    if (startsWithNoCase(name, kTerminalName)) {
        Internals::become(block, Kind::Terminal, kTerminalName);
        return true;
    }
    const bool hasWildcards = name.find_first_of("*?") != std::string_view::npos;
    if (!files::openForReading(block, hasWildcards ? firstMatch(name) : std::string(name))) return false;
    // A ".crt" file has no trailer: its key is the same everywhere.
    const FileSettings& files = settings().files;
    if (endsWithNoCase(block.name(), ".crt")) block.setAccessCode(files.openToAllCode);
    block.setCompiled(block.accessCode() != 0 || endsWithNoCase(block.name(), ".cmp"));
    // The file is held in a local while it is inspected. If that fails, or the question below
    // throws `Abort`, the local closes it on the way out.
    FileBlock opened = std::move(block);
    if (!inspectText(opened, files)) return false;
    if (opened.accessCode() != 0) confirmForeignFileRead(opened.name(), opened.accessCode(), files);
    opened.setPosition(opened.textStart());
    block = std::move(opened);
    return true;
}

void confirmForeignFileRead(std::string_view name, std::uint16_t accessCode, const FileSettings& files) {
    // The question comes up when, say, the current code is 5 and a separate reading code 7 was
    // applied to a password file.
    if (accessCode == files.openToAllCode || accessCode == files.accessCode || !files.askBeforeForeignRead) return;
    if (toLowerCz(showErrorAndKey(msgTextPadded(kAllowReadingMessage) + std::string(name) + " a/n? ")) == 'a') return;
    throw Abort{RunStatus::Aborted};
}

bool openWithPathFallback(FileBlock& block, std::string_view name, std::string_view directories) {
    const std::string wanted(name);
    if (files::openText(block, wanted)) return true;
    if (wanted.empty() || isTiedToOneDirectory(wanted)) return false;
    // Kept because each further try overwrites both.
    const FileStatus firstStatus = lastFileStatus();
    const std::string firstName = lastFileName();

    const std::string list = std::string(directories) + ';' + fromUtf8(host::programDirectory());
    // The first try was in the current directory. "\dir" and "c:\dir" are mostly one directory, looked in once.
    std::vector<std::string> tried{resolveFilePath(".")};
    for (std::string_view rest = list; !rest.empty();) {
        // A file that is there but cannot be had must not be stood in for by a namesake further on.
        if (aborted() || lastFileWasLocked()) return false;
        const std::string_view entry = rest.substr(0, rest.find(';'));
        // The last entry has no ";" behind it, hence the limit: an entry of 4 characters takes 5
        // off the list, but only 4 at its end.
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        const std::string directory(trim(entry));
        if (directory.empty()) continue;
        std::string full = resolveFilePath(directory);
        if (std::ranges::find(tried, full) != tried.end()) continue;
        tried.push_back(std::move(full));
        if (files::openText(block, directory + (directory.ends_with('\\') ? "" : "\\") + wanted)) return true;
    }
    // After a fruitless search, a report names the file as first asked for and gives that cause,
    // not those of the last directory.
    setLastFileName(firstName);
    return noteFileStatus(firstStatus);
}

bool findOnSearchPath(FileBlock& block, std::string_view name) {
    return openWithPathFallback(block, name, settings().paths.programSearchPath);
}

bool openFileRetry(FileBlock& block, std::string_view name, Retry retry) {
    return Internals::open(block, name, Access::ReadWrite, Share::None, Creation::CreateOrEmpty, retry);
}

void prepareTextOutput(FileBlock& block) {
    block.setWriteBuffer(kDefaultWriteBuffer);
    const std::uint16_t accessCode = settings().files.accessCode;
    // Files in memory stay plain even while an access code is set.
    if (accessCode != 0 && block.kind() == Kind::Disk) files::encipher(block, accessCode);
}

void files::encipher(FileBlock& block, std::uint16_t accessCode) {
    block.setAccessCode(accessCode);
    // A fresh key word makes equal texts differ on disk. It is needed for reading them back, which
    // is why the trailer must follow at the close.
    block.setKeyA(static_cast<std::uint16_t>(std::random_device()()));
    block.setAppendsTrailer(true);
}

bool files::create(FileBlock& block, std::string_view name, Error failure) {
    if (!openFileRetry(block, name)) return reportUnopened(failure);
    prepareTextOutput(block);
    return true;
}

bool files::openForAppend(FileBlock& block, std::string_view name, Error failure, TextEncoding unmarked) {
    if (!Internals::open(block, name, Access::ReadWrite, Share::None, Creation::OpenOrCreate, Retry::WhileLocked)) {
        return reportUnopened(failure);
    }
    // The stored size, kept because `inspectText` moves `end` forward of any trailer; the
    // difference tells what was taken off.
    const std::uint64_t size = block.end();
    // Set before the inspection, which replaces it if it finds a mark and needs it to judge an
    // even size.
    block.setEncoding(unmarked);
    if (size == 0) {
        prepareTextOutput(block);
        return true;
    }
    // The failed read has already been reported, so there is no second report here.
    if (!inspectText(block, settings().files)) {
        block = {};
        return false;
    }
    const bool enciphered = size - block.end() == kCipherTrailerSize;
    if (enciphered && block.accessCode() == 0) {  // without the password, appending would ruin the file
        block = {};
        noteFileStatus(FileStatus::Denied);
        return reportUnopened(failure);
    }
    // A last zero is half a character in UTF-16 without a mark, and data in a binary file.
    if (size - block.end() == 1 && files::readBytes(block, block.end(), 1) != std::string(1, kEndOfTextByte))
        block.setEnd(block.end() + 1);
    // New text must follow the old directly. With 100 bytes of text and a trailer the file shrinks
    // from 103 to 100; adding 20 and closing gives 123.
    if (block.end() < size && !files::truncate(block, block.end())) {
        block = {};
        return false;
    }
    // The file keeps its key word, under which the old text is enciphered. A plain file stays
    // plain even while an access code is set.
    block.setAppendsTrailer(enciphered);
    block.setPosition(block.end());
    block.setWriteBuffer(kDefaultWriteBuffer);
    return true;
}

bool files::openMemory(FileBlock& block, std::string_view content) {
    // At least one byte is requested, so empty content still gets a head.
    OwnedMemoryHead memory(memHeadAlloc(std::max<std::size_t>(content.size(), 1)));
    if (!memory) return false;
    // Copied before `become` closes the block, so `content` may lie in memory that the block
    // holds. `end` has to wait until after it, as `become` resets it.
    memHeadWrite(memory.get(), 0, content);
    Internals::become(block, Kind::Memory, kVirtualPrefix, std::move(memory));
    block.setEnd(content.size());
    return true;
}

}  // namespace tuvak::inline runtime
