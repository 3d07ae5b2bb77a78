#include "runtime/messages.h"

#include <algorithm>
#include <span>

#include "runtime/code_page.h"
#include "runtime/coded_text.h"

namespace tuvak::inline runtime {

namespace {

struct NumberedText {
    int number;
    std::string_view utf8;
};

constexpr NumberedText kCatalogue[] = {
#include "runtime/message_texts.inc"
};

constexpr NumberedText kHelpLines[] = {
#include "runtime/help_lines.inc"
};

struct NumberedPrompt {
    int number;
    Prompt prompt;
};

/// Number, then catalogue text, help line and input kind.
constexpr NumberedPrompt kPrompts[] = {
    {1, {0, 1, 1}},     // the name of a view
    {2, {57, 13, 10}},  // Soubor?
    {6, {5, 8}},        // Úplné jméno cizího souboru?
    {8, {3, 12, 9}},    // Relace?
    {12, {3, 16}},      // Relace?
    {16, {45, 54, 2}},  // Podrelace?
    {17, {32, 33}},     // Spojit dle?
    {18, {33, 34}},     // Druhá sada?
    {23, {2, 67}},      // Zvolte režim:
    {24, {19, 20}},     // Jméno výstupního souboru:
    {53, {9, 7}},       // Co?
    {57, {42, 50}},     // Délka výstupní věty?
    {65, {7, 12}},      // Zúžená?
    {66, {8, 3}},       // Operace nad zdrojem?
    {67, {9, 7}},       // Co?
    {68, {4, 3}},       // Operace?
    {94, {112, 25}},    // Oprava: of a print format
    {95, {112, 7}},     // Oprava: of a condition
    {96, {112, 3}},     // Oprava: of a block
    {119, {7, 32}},     // Zúžená?
    {122, {9, 63}},     // Co? of the column grid
    {124, {7, 53}},     // Zúžená?
    {128, {172, 4}},    // Soubor s obrázkem:
};

std::string lookUp(std::span<const NumberedText> texts, int number) {
    const auto found = std::ranges::lower_bound(texts, number, {}, &NumberedText::number);
    return found != texts.end() && found->number == number ? systemText(found->utf8) : std::string();
}

}  // namespace

std::string systemText(std::string_view utf8) {
    std::string text = fromUtf8(utf8);
    if (nationalMode() == NationalMode::Cyrillic) convertTextCodePage(text, internalCodePage(), CodePage::Ascii);
    return text;
}

std::string msgText(int number) { return std::string(trimRight(msgTextPadded(number))); }

std::string msgTextPadded(int number) { return lookUp(kCatalogue, number); }

std::string helpLineText(int number) { return lookUp(kHelpLines, number); }

std::optional<Prompt> findPrompt(int number) {
    const auto* found = std::ranges::find(kPrompts, number, &NumberedPrompt::number);
    if (found == std::end(kPrompts)) return std::nullopt;
    return found->prompt;
}

}  // namespace tuvak::inline runtime
