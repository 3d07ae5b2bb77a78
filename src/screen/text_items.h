#pragma once

#include <string_view>

#include "screen/attribute.h"

namespace tuvak::inline screen {

struct FontSlot;

/// Walks a wide text by what its units mean, so that drawing and measuring agree.
class TextItems {
public:
    enum class Kind {
        Character,
        Escape,
        EndOfRun,
        LineFeed,
        CarriageReturn,
        Gap,      ///< a layout code that leaves a square of room
        Nothing,  ///< one that does not
        Picture,  ///< a picture that stands in the line (screen/line_pictures.h); it takes no room
    };

    TextItems(std::u16string_view text, CellAttribute attribute);

    /// Steps to the next item; false at the end.
    [[nodiscard]] bool next();

    Kind kind() const { return kind_; }
    /// What to draw for a `Character`.
    char16_t character() const { return character_; }
    /// In force after the item.
    CellAttribute attribute() const { return attribute_; }
    /// Behind the item.
    std::size_t position() const { return position_; }
    /// The units of the item.
    std::u16string_view units() const { return text_.substr(start_, position_ - start_); }
    int advance(const FontSlot& font) const;

private:
    Kind readControl(char16_t unit);

    std::u16string_view text_;
    std::size_t position_ = 0;
    std::size_t start_ = 0;
    CellAttribute startAttribute_;
    CellAttribute attribute_;
    bool raw_;
    bool layoutCodes_;
    Kind kind_ = Kind::Nothing;
    char16_t character_ = 0;
};

/// What the screen shows for a unit: control characters are pictures, or blanks.
char16_t displayedCharacter(char16_t unit);

}  // namespace tuvak::inline screen
