#include "screen/text_items.h"

#include "screen/line_pictures.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/text_window.h"

namespace tuvak::inline screen {

char16_t displayedCharacter(char16_t unit) {
    if (unit >= u' ') return unit;
    return unit == 0 || unit == u'\t' ? u' ' : glyphOfByte(static_cast<char>(unit));
}

TextItems::TextItems(std::u16string_view text, CellAttribute attribute)
    : text_(text),
      startAttribute_(attribute),
      attribute_(attribute),
      raw_(textWindows().rawOutput),
      layoutCodes_(textWindows().layoutCodes) {}

bool TextItems::next() {
    if (position_ >= text_.size()) return false;
    start_ = position_;
    const char16_t unit = text_[position_++];
    kind_ = unit >= u' ' ? Kind::Character : readControl(unit);
    character_ = displayedCharacter(unit);
    return true;
}

TextItems::Kind TextItems::readControl(char16_t unit) {
    constexpr std::u16string_view kLayoutSwitches = u"\x13\x16\x17";
    if (unit == kAttributeCode && position_ + 2 <= text_.size()) {
        const auto named = static_cast<CellAttribute>((text_[position_] & 0xFF) | text_[position_ + 1] << 8);
        attribute_ = fontSlotOf(named) != 0 ? named : withFontSlot(named, fontSlotOf(startAttribute_));
        position_ += 2;
        return Kind::Escape;
    }
    if (const std::size_t picture = linePictureLength(text_.substr(start_)); picture > 0) {
        position_ = start_ + picture;
        return Kind::Picture;
    }
    if (unit == kEndOfAttributeRun && !raw_) {
        attribute_ = startAttribute_;
        return Kind::EndOfRun;
    }
    if (unit == u'\n' || unit == u'\f') return Kind::LineFeed;
    if (unit == u'\r') {
        if (!text_.substr(position_).starts_with(u'\n')) return Kind::CarriageReturn;
        ++position_;
        return Kind::LineFeed;
    }
    if (layoutCodes_ && isAttributeSwitch(unit)) return Kind::Gap;
    return kLayoutSwitches.find(unit) != kLayoutSwitches.npos ? Kind::Nothing : Kind::Character;
}

int TextItems::advance(const FontSlot& font) const {
    return kind_ == Kind::Character ? glyphAdvance(font, character_) : kind_ == Kind::Gap ? font.cell.height : 0;
}

}  // namespace tuvak::inline screen
