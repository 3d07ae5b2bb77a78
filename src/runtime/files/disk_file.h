#pragma once

#include <atomic>

#include "runtime/files/page_cache.h"
#include "runtime/files/shared_file.h"

namespace tuvak::inline runtime {

class DiskFile final : public SharedFile {
public:
    DiskFile(host::File file, host::Access access, host::Share share);

    host::FileId id() const { return file_.id(); }

    /// Makes sure that the file can be written; a failure leaves it as it was.
    host::Status gainWriteAccess(std::string_view hostName, host::Share share);

    host::Result<std::size_t> read(std::span<char> buffer, std::uint64_t offset, Reading reading) override;
    host::Status write(std::string_view bytes, std::uint64_t offset, LockCheck check) override;
    host::Result<std::uint64_t> size() override;
    host::Status truncate(std::uint64_t size) override;
    host::Status sync() override { return file_.sync(); }
    [[nodiscard]] bool isRemote() const override { return cache_->isRemote(); }
    const void* identity() const override { return cache_.get(); }
    CachedPages cachedPages() override { return {cache_.get(), &file_}; }
    void prefetch(std::uint64_t offset) override { cache_->prefetch(offset); }
    void forgetCache() override { cache_->clear(); }
    host::Status raiseStamps(const PageStamps& stamps, std::optional<std::uint16_t> cipherKey,
                             host::ByteRange written) override;
    host::Status close() override;
    host::Status replaceWhileOpen(std::string_view from, std::string_view to) override;

private:
    host::Status lockInSystem(host::ByteRange range, CacheAfterLock cache) override;
    host::Status unlockInSystem(host::ByteRange range) override { return file_.unlock(range); }

    host::File file_;
    host::Access access_;
    host::Share share_;
    std::shared_ptr<PageCache> cache_;
    /// Whether the file has been mapped, or was asked to be (`host::File::mapShared`).
    std::atomic<bool> mapped_ = false;
};

}  // namespace tuvak::inline runtime
