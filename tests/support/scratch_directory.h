/*
 * Gives a test a fresh temporary directory, makes it the current one, and on destruction goes back
 * and deletes it with all its contents.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace tuvak::test {

/// An empty directory that is the current one while the object lives.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = std::filesystem::temp_directory_path() / "tuvak-XXXXXX";
        // mkdtemp replaces the six X in place, so it needs a writable string, and creates the
        // directory.
        path_ = mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        // Leaves the directory before it is removed.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }
    // A copy would remove the same directory a second time.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, std::string_view bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream file(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    bool has(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    // Initialised before the constructor's body changes the directory, so it holds the old one.
    std::filesystem::path previous_ = std::filesystem::current_path();
    std::filesystem::path path_;
};

}  // namespace tuvak::test
