#include "screen/shell/picture_files.h"

#include "host/desktop/pictures.h"
#include "runtime/files/file_block.h"

namespace tuvak::inline screen {

std::shared_ptr<const host::Image> loadBitmapFile(std::string_view name, std::optional<host::PixelSize> size) {
    FileBlock file;
    if (!findOnSearchPath(file, name)) return nullptr;
    const auto bytes = files::readBytes(file, 0, files::size(file));
    auto image = bytes ? host::decodeBitmap(*bytes, size) : std::nullopt;
    return image ? std::make_shared<host::Image>(std::move(*image)) : nullptr;
}

}  // namespace tuvak::inline screen
