/*
 * Writes and reads a file that holds several index trees behind one list of roots. Writing runs
 * from front to back: the prefix, the key descriptions, the page map if wanted, then each tree,
 * and finally the prefix again with the roots filled in. Reading follows the roots to the tree
 * headers, checks each one and sets the first tree's cipher for the whole file. A later change of
 * the record count goes to the prefix and to every tree.
 */
#include "tables/query/index/multi_index_file.h"

#include <algorithm>
#include <array>

#include "host/clock.h"
#include "runtime/bytes.h"
#include "runtime/files/file_errors.h"
#include "runtime/settings.h"
#include "tables/storage/table_cipher.h"

namespace tuvak::inline tables {
namespace {

constexpr std::uint32_t kPlainMark = 0x1FFFF;
constexpr std::uint32_t kMappedMark = 0x2FFFF;
constexpr std::size_t kPrefixBytes = 12;
constexpr std::uint64_t kRecordCountField = 4;
constexpr std::size_t kRootBytes = 4;
constexpr std::size_t kSpareRootBytes = 16;
constexpr int kHighestTree = 99;

constexpr std::uint16_t kMapPages = 2048;
constexpr std::size_t kMapBytes = 4096;
constexpr std::uint64_t kBlockBytes = 512;

[[nodiscard]] bool isSoundTreeHeader(const TableHeader& header, std::uint64_t place, TableFile& file) {
    const std::size_t shortest = EntryTail{IndexKind::Tree}.bytes() + (header.hasKeySum ? kWordBytes : 0);
    // The added 1 is the closing entry, which writeTree appends but does not count: 3 entries of
    // 20 bytes take 80 bytes behind the header. The sum is made in 64 bits, so it cannot wrap
    // before it is compared.
    const std::uint64_t end =
        place + header.recordsOffset + (header.recordCount + std::uint64_t{1}) * header.recordBytes;
    return header.isTree && header.recordBytes >= shortest && header.recordsOffset >= TableHeader::kBytes &&
           end < IndexTree::kClosing && file.reaches(end);
}

/// Writes one file from front to back.
class FileBuilder {
public:
    FileBuilder(TableFile& file, std::span<const TreeContent> trees, RecordNumber recordCount, bool mapped)
        : file_(file), trees_(trees), recordCount_(recordCount), mapped_(mapped) {
        for (const TreeContent& tree : trees) longestKey_ = std::max(longestKey_, tree.header.recordBytes);
    }

    // Needs at least one tree, by rising number, since the last one sizes the list of roots and
    // the first one gives the cipher.
    bool write() {
        const auto highest = static_cast<std::uint16_t>(trees_.back().number);
        ByteWriter front;
        front.u32(mapped_ ? kMappedMark : kPlainMark).u32(static_cast<std::uint32_t>(recordCount_));
        // With 2 as the highest number this adds 3 roots and the spare bytes, 28 in all, so the
        // front takes 40 bytes. The root of tree 2 then lies at 12 + 2 * 4 = 20.
        front.u16(highest).u16(longestKey_).fill((highest + 1) * kRootBytes + kSpareRootBytes);
        const TableHeader& first = trees_.front().header;
        // The front is written before its roots are known, because all later parts are appended at
        // the file's end and must find these bytes taken.
        if (!applyCipher(file_, {first.cipher, first.cipherKey}) || !file_.writePlain(0, viewOf(front.view())))
            return false;

        std::vector<std::uint64_t> descriptions;
        for (const TreeContent& tree : trees_) {
            if (!writeDescription(tree)) return false;
            // The description is the last thing written, so the file's size less its length is
            // where it starts: 8 bytes of head and 10 of description behind byte 40 give 58 - 10 =
            // 48.
            descriptions.push_back(file_.size() - tree.keyDescription.size());
        }
        if (mapped_ && !writePageMap()) return false;
        for (std::size_t i = 0; i < trees_.size(); ++i) {
            front.writeAt<std::uint32_t>(kPrefixBytes + trees_[i].number * kRootBytes,
                                         static_cast<std::uint32_t>(file_.size()));
            if (!writeTree(trees_[i], descriptions[i])) return false;
        }
        return file_.writePlain(0, viewOf(front.view()));
    }

private:
    bool writeDescription(const TreeContent& tree) {
        ByteWriter head;
        head.u16(static_cast<std::uint16_t>(tree.number)).u16(tree.header.recordBytes);
        head.u16(static_cast<std::uint16_t>(tree.keyDescription.size() / kWordBytes + 1)).u16(tree.header.keyCount);
        return file_.write(file_.size(), viewOf(head.bytes(tree.keyDescription).view()));
    }

    bool writePageMap() {
        constexpr std::uint64_t kEntriesPerPage = 10;
        const auto blocksFor = [](std::uint64_t bytes) { return (bytes + kBlockBytes - 1) / kBlockBytes; };
        // Room for 2 bytes a record spread over the pages, or for ten of the longest entries,
        // whichever needs more blocks. A million records give 976 bytes and so 2 blocks; entries
        // of 20 bytes need only 1, and 2 is stored.
        const std::uint64_t blocks =
            std::max(blocksFor(2 * recordCount_ / kMapPages), blocksFor(kEntriesPerPage * longestKey_));
        ByteWriter map;
        map.u16(kMapPages).u16(static_cast<std::uint16_t>(blocks));
        // Taken before the fill, while the map holds just its two leading words, so the offset
        // points behind them at the first page byte.
        mapOffset_ = static_cast<std::uint32_t>(file_.size() + map.size());
        return file_.writePlain(file_.size(), viewOf(map.fill(kMapBytes, 1).view()));
    }

    TableHeader headerFor(const TreeContent& tree, std::uint64_t place, std::uint64_t description) const {
        TableHeader header = tree.header;
        header.cipher = trees_.front().header.cipher;
        header.cipherKey = trees_.front().header.cipherKey;
        header.isIndex = header.isTree = true;
        header.recordsOffset = TableHeader::kBytes;
        header.recordCount = 0;
        header.topNode = static_cast<std::uint32_t>(place + header.recordsOffset);
        // The descriptions lie in front of the trees, so the difference is negative and wraps in
        // 32 bits. For a description at 48 and a tree at 5000 it is 4294962344, and adding 5000 in
        // 32 bits gives 48 again.
        header.keyAreaOffset = static_cast<std::uint32_t>(description - place);
        header.sortedPrefix = static_cast<std::int32_t>(recordCount_);
        header.hasPageMap = mapped_;
        header.pageCount = mapped_ ? kMapPages : 0;
        header.pageMapOffset = mapOffset_;
        header.changedAt = static_cast<std::uint32_t>(host::nowSeconds());
        if (header.createdAt == 0) header.createdAt = header.changedAt;
        return header;
    }

    // Appends header, entries and closing entry in one run. The first header only reserves its
    // place; it is written again once the entries are counted.
    bool writeTree(const TreeContent& tree, std::uint64_t description) {
        const std::uint64_t place = file_.size();
        TableHeader header = headerFor(tree, place, description);
        const EntryTail tail{IndexKind::Tree, header.hasKeySum};
        const auto append = [&](Record& entry, std::uint32_t next) {
            // The same bound that isSoundTreeHeader asks for: no entry may reach the place number
            // that stands for the end of the tree.
            if (file_.size() + entry.size() >= IndexTree::kClosing) return file_.fail(Error::RecordWriteFailed);
            IndexTree::prepareRunEntry(entry, tail, next);
            return file_.write(file_.size(), entry);
        };
        const auto appendToRun = [&](Record& entry) {
            ++header.recordCount;
            return append(entry, IndexTree::kAdjacent);
        };
        // An empty entry ends the run. It goes through append and not appendToRun, so the count in
        // the header leaves it out.
        Record closing(header.recordBytes);
        return file_.writePlain(place, encodeTableHeader(header)) && tree.produce(appendToRun) &&
               append(closing, IndexTree::kClosing) && file_.writePlain(place, encodeTableHeader(header));
    }

    TableFile& file_;
    std::span<const TreeContent> trees_;
    RecordNumber recordCount_;
    bool mapped_;
    std::uint16_t longestKey_ = 0;
    std::uint32_t mapOffset_ = 0;
};

}  // namespace

std::unique_ptr<MultiIndexFile> MultiIndexFile::open(std::string_view name, OpenMode mode) {
    auto index = std::make_unique<MultiIndexFile>();
    index->file_ = TableFile::open(name, mode);
    if (!index->file_) {
        // A file that others hold is not had alone: a rebuild cannot replace it.
        const bool held = mode == OpenMode::Exclusive && lastFileWasLocked();
        reportFileErrorByName(name, held                     ? Error::TargetInUse
                                    : mode == OpenMode::Read ? Error::FileNotFound
                                                             : Error::CannotOpenForWriting);
        return nullptr;
    }
    if (index->readTrees(mode)) return index;
    // Whatever made readTrees refuse, the caller gets this one error, and the file is closed with
    // the discarded object.
    index->file_->fail(Error::BadIndexFile);
    return nullptr;
}

bool MultiIndexFile::readTrees(OpenMode mode) {
    std::array<std::uint8_t, kPrefixBytes> bytes;
    if (!file_->readPlain(0, bytes)) return false;
    ByteReader prefix(textOf(bytes));
    const std::uint32_t mark = prefix.u32();
    recordCount_ = prefix.u32();
    const int highest = prefix.u16();
    // The number has 16 bits, so this buffer stays within 256 KiB even before the range is checked
    // below.
    Record roots((highest + 1) * kRootBytes);
    if ((mark != kPlainMark && mark != kMappedMark) || highest > kHighestTree || !file_->readPlain(kPrefixBytes, roots))
        return false;

    for (int number = 0; number <= highest; ++number) {
        const IndexTree::Place place = loadDword(&roots[number * kRootBytes]);
        // Numbers may have gaps: with trees 1 and 3 only, the roots at bytes 12 and 20 are 0 and
        // those at 16 and 24 are followed.
        if (place == 0) continue;
        std::array<std::uint8_t, TableHeader::kUpdateBytes> stored;
        const auto header = file_->readPlain(place, stored) ? decodeTableHeader(stored) : std::nullopt;
        // One unsound header refuses the whole file, the other trees included.
        if (!header || !isSoundTreeHeader(*header, place, *file_)) return false;
        trees_.emplace_back(*file_, number, place, *header);
    }
    if (trees_.empty()) return false;
    const TableHeader& first = trees_.front().header();
    // Page stamps matter only to a file that may be written, and only when the whole map lies
    // within it.
    if (mark == kMappedMark && mode != OpenMode::Read &&
        file_->reaches(std::uint64_t{first.pageMapOffset} + kMapBytes)) {
        file_->keepPageStamps(first.pageMapOffset, first.pageSizeCode);
    }
    // One cipher serves all trees, as headerFor gives each of them that of the first.
    return applyCipher(*file_, {first.cipher, first.cipherKey});
}

bool MultiIndexFile::noteRecordCount(RecordNumber count) {
    recordCount_ = count;
    ByteWriter field;
    return file_->writePlain(kRecordCountField, viewOf(field.u32(static_cast<std::uint32_t>(count)).view())) &&
           std::ranges::all_of(trees_, [&](IndexTree& tree) { return tree.noteRecordCount(count); });
}

std::unique_ptr<TableFile> writeMultiIndexFile(std::string_view name, std::span<const TreeContent> trees,
                                               RecordNumber recordCount, const FileSettings& files) {
    std::unique_ptr<TableFile> file = TableFile::open(name, OpenMode::Create);
    if (!file) {
        reportFileErrorByName(name, Error::CannotOpenForWriting);
        return nullptr;
    }
    return FileBuilder(*file, trees, recordCount, files.recordCache).write() ? std::move(file) : nullptr;
}

}  // namespace tuvak::inline tables
