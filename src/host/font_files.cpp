#include "host/font_files.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace tuvak::host {
namespace {

constexpr int kThousand = 1000;

std::mutex fontFileLock;

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

std::optional<std::string> matchFontFile(const std::string& family, bool bold) {
    const Pattern wanted(FcPatternCreate(), FcPatternDestroy);
    if (!wanted) return std::nullopt;
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddString(wanted.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result{};
    const Pattern found(FcFontMatch(nullptr, wanted.get(), &result), FcPatternDestroy);
    FcChar8* path = nullptr;
    if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &path) != FcResultMatch) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(path));
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

int inThousandths(FT_Face face, long length) { return static_cast<int>(length * kThousand / face->units_per_EM); }

void takeMetrics(FT_Face face, std::span<const char32_t> characters, FontProgram& program) {
    if (const char* name = FT_Get_Postscript_Name(face)) program.postScriptName = name;
    program.ascent = inThousandths(face, face->ascender);
    program.descent = inThousandths(face, face->descender);
    program.box = {inThousandths(face, face->bbox.xMin), inThousandths(face, face->bbox.yMin),
                   inThousandths(face, face->bbox.xMax), inThousandths(face, face->bbox.yMax)};
    program.fixedPitch = FT_IS_FIXED_WIDTH(face);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    program.capHeight = os2 && os2->version >= 2 ? inThousandths(face, os2->sCapHeight) : program.ascent;
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    program.italicAngle = post ? static_cast<int>(post->italicAngle >> 16) : 0;
    program.advances.reserve(characters.size());
    for (const char32_t character : characters) {
        const FT_UInt glyph = FT_Get_Char_Index(face, character);
        const bool loaded = glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0;
        program.advances.push_back(loaded ? inThousandths(face, face->glyph->metrics.horiAdvance) : 0);
    }
}

}  // namespace

std::optional<FontProgram> loadFontProgram(const std::string& family, bool bold, std::span<const char32_t> characters) {
    const std::lock_guard guard(fontFileLock);
    const auto path = matchFontFile(family, bold);
    if (!path) return std::nullopt;
    auto bytes = readFile(*path);
    if (!bytes) return std::nullopt;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return std::nullopt;
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> owner(library, FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes->data()),
                           static_cast<FT_Long>(bytes->size()), 0, &face) != 0)
        return std::nullopt;
    FontProgram program;
    if (FT_IS_SFNT(face) && face->units_per_EM > 0) takeMetrics(face, characters, program);
    FT_Done_Face(face);
    if (program.advances.empty() && !characters.empty()) return std::nullopt;
    program.bytes = std::move(*bytes);
    return program;
}

}  // namespace tuvak::host
