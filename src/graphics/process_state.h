#pragma once

#include "host/process_part.h"

// What the graphics floor keeps once for the whole process, in one struct; the pictures themselves keep no state.

namespace tuvak::inline graphics {

struct PictureSlots;

struct GraphicsProcess {
    /// The numbered pictures that programs load, draw and print.
    host::ProcessPart<PictureSlots> pictureSlots;
};

namespace detail {
inline constinit GraphicsProcess graphicsProcess;
}  // namespace detail

/// The graphics floor's state of the process.
inline GraphicsProcess& graphicsProcess() { return detail::graphicsProcess; }

}  // namespace tuvak::inline graphics
