/*
 * Keeps the numbered pictures in the state of the process and checks each number before it gives
 * access to a slot. An error is raised here and then shown by null, so a caller has just to leave.
 * The pointer handed out refers to the slot itself, which goes on owning the picture.
 */
#include "graphics/picture_store.h"

#include <array>
#include <new>

#include "graphics/process_state.h"
#include "runtime/error_report.h"

namespace tuvak::inline graphics {

struct PictureSlots {
    std::array<StoredPicture, kPictureSlotCount> slots;
};

namespace {

std::array<StoredPicture, kPictureSlotCount>& slots() { return graphicsProcess().pictureSlots.get().slots; }

}  // namespace

StoredPicture* imageHandleSlot(int number) {
    if (number >= 1 && number <= kPictureSlotCount) return &slots()[number - 1];
    raiseRuntimeError(Error::BadPictureSlot);
    return nullptr;
}

StoredPicture* openPictureSlot(int number, PixelSize size, int bitsPerPixel) {
    StoredPicture* slot = imageHandleSlot(number);
    if (!slot) return nullptr;
    if (!isPictureSizeAllowed(size)) {
        raiseRuntimeError(Error::BadPictureSize);
        return nullptr;
    }
    // The new picture is built before it is assigned, so a failed allocation leaves the slot's old
    // one in place.
    try {
        *slot = {.header = {.bitsPerPixel = bitsPerPixel}, .pixels = Picture(size)};
    } catch (const std::bad_alloc&) {
        raiseRuntimeError(Error::OutOfMemory);
        return nullptr;
    }
    return slot;
}

void releasePictureSlot(int number) {
    if (StoredPicture* slot = imageHandleSlot(number)) *slot = {};
}

void releasePictureSlots() { slots() = {}; }

std::optional<Picture> capturePicture(const Picture& source, PixelRect area) {
    // Must come before the clipping: a height of 0 from row 100 of 480 becomes 380.
    if (area.height < 1) area.height = source.size().height - area.top;
    if (area.width < 1) area.width = source.size().width - area.left;
    area = area.intersected(source.bounds());
    if (area.empty()) return std::nullopt;
    return source.copy(area);
}

}  // namespace tuvak::inline graphics
