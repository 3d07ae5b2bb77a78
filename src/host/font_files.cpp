/*
 * Finds the installed font nearest to a family, reads its file whole and measures it with
 * FreeType; a second entry point cuts such a program down with HarfBuzz's subsetter.
 * loadFontProgram runs matching, reading and measuring in turn under one process-wide lock, and a
 * step that fails ends the call with nothing. subsetFontProgram takes no lock: it works on the
 * bytes it is given and on a table of functions that is bound once and then only read.
 */
#include "host/font_files.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-subset.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "host/process_state.h"
#include "host/system_library.h"

namespace tuvak::host {
namespace {

constexpr int kThousand = 1000;

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The format is a preference that Fontconfig weighs along with family and weight, not a filter.
// Fontconfig offers its nearest font for an unknown family too, so a result does not mean that the
// family is installed.
std::optional<std::string> matchFontFile(const std::string& family, bool bold) {
    const Pattern wanted(FcPatternCreate(), FcPatternDestroy);
    if (!wanted) return std::nullopt;
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddString(wanted.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    // Both substitutions must follow the wishes above and precede the match: the first applies the
    // configured aliases and fallbacks, the second fills in properties left open, such as the
    // slant.
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result{};
    const Pattern found(FcFontMatch(nullptr, wanted.get(), &result), FcPatternDestroy);
    FcChar8* path = nullptr;
    if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &path) != FcResultMatch) return std::nullopt;
    // The path points into `found`, which is destroyed on return, hence the copy.
    return std::string(reinterpret_cast<const char*>(path));
}

// An empty file yields an empty string, not nothing; FreeType then refuses it in loadFontProgram.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

// Multiplies before dividing to keep precision and cuts the fraction towards zero: 1434 units of a
// 2048-unit em give 1434000 / 2048 = 700. The em must not be 0, which loadFontProgram checks
// first.
int inThousandths(FT_Face face, long length) { return static_cast<int>(length * kThousand / face->units_per_EM); }

// Needs no size set on the face, since all lengths are read in design units. The tables fetched
// here belong to the face, so their values are copied out while it is open.
void takeMetrics(FT_Face face, FontProgram& program) {
    if (const char* name = FT_Get_Postscript_Name(face)) program.postScriptName = name;
    program.ascent = inThousandths(face, face->ascender);
    program.descent = inThousandths(face, face->descender);
    program.box = {inThousandths(face, face->bbox.xMin), inThousandths(face, face->bbox.yMin),
                   inThousandths(face, face->bbox.xMax), inThousandths(face, face->bbox.yMax)};
    program.fixedPitch = FT_IS_FIXED_WIDTH(face);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The OS/2 table has a capital height only from version 2 on; for older or missing tables the
    // ascent stands in.
    program.capHeight = os2 && os2->version >= 2 ? inThousandths(face, os2->sCapHeight) : program.ascent;
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    // The angle is 16.16 fixed point, and the shift rounds down: -12.5 degrees becomes -13.
    program.italicAngle = post ? static_cast<int>(post->italicAngle >> 16) : 0;
    constexpr FT_ULong kLastCharacter = 0xFFFF;
    FT_UInt glyph = 0;
    // FreeType walks the character map in ascending order and reports its end, or an empty map, as
    // glyph 0. The first character above 0xFFFF can therefore end the loop, and the cast to
    // char16_t loses nothing.
    for (FT_ULong character = FT_Get_First_Char(face, &glyph); glyph != 0 && character <= kLastCharacter;
         character = FT_Get_Next_Char(face, character, &glyph)) {
        // A glyph that cannot be loaded is left out without failing the font. FT_LOAD_NO_SCALE
        // keeps the advance in design units, which inThousandths expects.
        if (glyph > UINT16_MAX || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) continue;
        program.glyphs.push_back({static_cast<char16_t>(character), static_cast<std::uint16_t>(glyph),
                                  inThousandths(face, face->glyph->metrics.horiAdvance)});
    }
}

// clang-format off
#define TUVAK_SUBSET_FUNCTIONS(F) \
    F(hb_blob_create) \
    F(hb_blob_destroy) \
    F(hb_blob_get_data) \
    F(hb_face_create) \
    F(hb_face_destroy) \
    F(hb_face_reference_blob) \
    F(hb_set_add) \
    F(hb_subset_input_create_or_fail) \
    F(hb_subset_input_destroy) \
    F(hb_subset_input_set) \
    F(hb_subset_input_set_flags) \
    F(hb_subset_input_unicode_set) \
    F(hb_subset_or_fail)
// clang-format on

/// The subsetter is loaded when a document first embeds a font: it brings its own libraries along, which most runs
/// would load for nothing.
struct SubsetLibrary {
    bool loaded = false;  ///< without it no function may be called
// Each member takes name and type from the HarfBuzz declaration. As decltype does not evaluate its
// operand, this makes no link-time reference to the library.
#define TUVAK_SUBSET_MEMBER(name) decltype(&::name) name = nullptr;
    TUVAK_SUBSET_FUNCTIONS(TUVAK_SUBSET_MEMBER)
#undef TUVAK_SUBSET_MEMBER
};

// The first call does the loading, and concurrent first calls wait for it. A failure is kept as
// well: later calls see `loaded` false and do not try again.
const SubsetLibrary& subsetter() {
    static const SubsetLibrary library = [] {
        // This object ends with the lambda while the bound pointers stay in use, so the code
        // relies on the library remaining mapped after that.
        SystemLibrary system("libharfbuzz-subset.so.0");
        SubsetLibrary loaded;
#define TUVAK_SUBSET_BIND(name) system.bind(loaded.name, #name);
        // The same list declares and binds the members, so a further function needs only one new
        // entry there.
        TUVAK_SUBSET_FUNCTIONS(TUVAK_SUBSET_BIND)
#undef TUVAK_SUBSET_BIND
        loaded.loaded = system.complete();
        return loaded;
    }();
    return library;
}

/// Tables that a document's reader never looks at: those of layout and of screen hinting.
constexpr hb_tag_t kDroppedTables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'), HB_TAG('k', 'e', 'r', 'n'),
    HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'), HB_TAG('D', 'S', 'I', 'G'),
    HB_TAG('h', 'd', 'm', 'x'), HB_TAG('V', 'D', 'M', 'X'), HB_TAG('L', 'T', 'S', 'H'), HB_TAG('g', 'a', 's', 'p')};

}  // namespace

std::optional<FontProgram> loadFontProgram(const std::string& family, bool bold) {
    // Held to the end, so matching, reading and measuring never overlap with another call.
    const std::lock_guard guard(hostProcess().fontFileLock);
    const auto path = matchFontFile(family, bold);
    if (!path) return std::nullopt;
    auto bytes = readFile(*path);
    if (!bytes) return std::nullopt;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return std::nullopt;
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> owner(library, FT_Done_FreeType);
    FT_Face face = nullptr;
    // FreeType reads from this buffer without copying it, so `bytes` must stay unmoved until the
    // face is closed.
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes->data()),
                           static_cast<FT_Long>(bytes->size()), 0, &face) != 0)
        return std::nullopt;
    FontProgram program;
    // A face that fails this test keeps an empty glyph list and is turned away below, as is one
    // that maps no usable character.
    if (FT_IS_SFNT(face) && face->units_per_EM > 0) takeMetrics(face, program);
    FT_Done_Face(face);
    if (program.glyphs.empty()) return std::nullopt;
    // Only now, with the face closed, may the buffer change hands.
    program.bytes = std::move(*bytes);
    return program;
}

std::optional<std::string> subsetFontProgram(std::string_view program, std::span<const char32_t> characters) {
    const SubsetLibrary& hb = subsetter();
    if (!hb.loaded) return std::nullopt;
    // The blob refers to the caller's bytes without a copy; they are needed until the face is
    // destroyed at the end.
    hb_blob_t* source = hb.hb_blob_create(program.data(), static_cast<unsigned>(program.size()),
                                          HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb.hb_face_create(source, 0);
    // The face holds its own reference to the blob, so this one can go at once.
    hb.hb_blob_destroy(source);
    hb_subset_input_t* input = hb.hb_subset_input_create_or_fail();
    std::optional<std::string> subset;
    if (input) {
        hb_set_t* unicodes = hb.hb_subset_input_unicode_set(input);
        for (const char32_t character : characters) hb.hb_set_add(unicodes, character);
        hb_set_t* dropped = hb.hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (const hb_tag_t table : kDroppedTables) hb.hb_set_add(dropped, table);
        // Retaining the numbers leaves empty glyphs in the gaps: if glyphs 36 and 68 are kept,
        // they stay 36 and 68 instead of being packed together at the front.
        hb.hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
        if (hb_face_t* result = hb.hb_subset_or_fail(face, input)) {
            hb_blob_t* bytes = hb.hb_face_reference_blob(result);
            unsigned length = 0;
            const char* data = hb.hb_blob_get_data(bytes, &length);
            // Copies the data before the blob that owns it is released. An empty result counts as
            // failure.
            if (data && length > 0) subset.emplace(data, length);
            hb.hb_blob_destroy(bytes);
            hb.hb_face_destroy(result);
        }
        hb.hb_subset_input_destroy(input);
    }
    hb.hb_face_destroy(face);
    return subset;
}

}  // namespace tuvak::host
