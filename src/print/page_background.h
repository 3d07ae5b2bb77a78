#pragma once

// The picture of the "hp" option, drawn at the top of every page, or of the first one only, before its lines.

#include <optional>

#include "graphics/picture_files.h"
#include "print/print_line_walker.h"

namespace tuvak::inline interp {
struct OutputOptions;
}

namespace tuvak::inline print {

class PageBackground {
public:
    /// Does nothing unless the options ask for a picture. The options and the background must outlive the walker.
    void install(PrintLineWalker& walker, const OutputOptions& options);

private:
    bool draw(PageSurface& surface, const PrintLineWalker& walker, const OutputOptions& options);

    std::optional<PictureFile> picture_;
};

}  // namespace tuvak::inline print
