#pragma once

#include <string>
#include <string_view>

// The table by which a program's texts are shown in another language.

namespace tuvak::inline screen {

void clearTranslations();
/// The first translation of a text is the one that counts.
void addTranslation(std::string_view source, std::string_view translation);

enum class OuterBlanks { SteppedOver, PartOfText };

/// The text with its translation in place, or as it is. Blanks and an attribute escape at either end stay.
std::string translateText(std::string_view text, OuterBlanks blanks = OuterBlanks::SteppedOver);

}  // namespace tuvak::inline screen
