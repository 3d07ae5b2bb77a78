/*
 * Holds the settings a thread returns to when its OwnSettings ends, and builds the default
 * colours.
 */
#include "runtime/settings.h"
#include "runtime/process_state.h"

namespace tuvak::inline runtime {

Settings detail::liveSettings;

Settings& configuredSettings() { return runtimeProcess().configuredSettings.get(); }

std::array<uint16_t, Configuration::kColourCount> Configuration::defaultColours() {
    constexpr uint16_t kWhiteOnBlack = 0x0F;
    constexpr int kInverseChannel = 1;
    constexpr uint16_t kBlackOnWhite = 0xF0;
    constexpr uint16_t kGreyOnBlack = 0x07;
    std::array<uint16_t, kColourCount> colours;
    // The array starts uninitialised, and filling it after the two exceptions would overwrite
    // them.
    colours.fill(kWhiteOnBlack);
    colours[kInverseChannel] = kBlackOnWhite;
    colours[kBaseFrameColour] = kGreyOnBlack;
    return colours;
}

}  // namespace tuvak::inline runtime
