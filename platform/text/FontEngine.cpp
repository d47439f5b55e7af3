#include "uxkit2/text/FontEngine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include <fontconfig/fontconfig.h>
#include FT_TRUETYPE_TABLES_H

#include "uxkit2/text/TextObjects.h"

namespace plat::text {

namespace {

// Face names the library and its users ask for, with installed faces of the same metrics class:
// the Liberation faces keep the widths of the faces they stand for, so layouts keep their sizes.
struct StandIn {
    // Kept lowercase, because Choose compares it with the lowercased face name.
    const char* name;
    const char* families[2];
};

constexpr const char* kSans[2] = {"Liberation Sans", "DejaVu Sans"};
constexpr const char* kSerif[2] = {"Liberation Serif", "DejaVu Serif"};
constexpr const char* kMono[2] = {"Liberation Mono", "DejaVu Sans Mono"};

// The empty entry sends a LOGFONT with no face name to the sans faces. Each entry's two families
// are tried in order.
constexpr StandIn kStandIns[] = {
    {"", {kSans[0], kSans[1]}},
    {"tahoma", {kSans[0], kSans[1]}},
    {"ms sans serif", {kSans[0], kSans[1]}},
    {"microsoft sans serif", {kSans[0], kSans[1]}},
    {"ms shell dlg", {kSans[0], kSans[1]}},
    {"ms shell dlg 2", {kSans[0], kSans[1]}},
    {"arial", {kSans[0], kSans[1]}},
    {"arial narrow", {kSans[0], kSans[1]}},
    {"helvetica", {kSans[0], kSans[1]}},
    {"segoe ui", {kSans[0], kSans[1]}},
    {"system", {kSans[0], kSans[1]}},
    {"small fonts", {kSans[0], kSans[1]}},
    {"wingdings", {kSans[0], kSans[1]}},
    {"symbol", {kSans[0], kSans[1]}},
    {"verdana", {"DejaVu Sans", "Liberation Sans"}},
    {"times new roman", {kSerif[0], kSerif[1]}},
    {"times", {kSerif[0], kSerif[1]}},
    {"ms serif", {kSerif[0], kSerif[1]}},
    {"georgia", {kSerif[0], kSerif[1]}},
    {"courier new", {kMono[0], kMono[1]}},
    {"courier", {kMono[0], kMono[1]}},
    {"lucida console", {kMono[0], kMono[1]}},
    {"consolas", {kMono[0], kMono[1]}},
    {"fixedsys", {kMono[0], kMono[1]}},
    {"terminal", {kMono[0], kMono[1]}},
};

// Passing each byte to tolower as unsigned char keeps bytes above 127 out of undefined behaviour.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// The face name of a LOGFONT, cut at its zero or at the end of the field.
std::string_view FaceName(const LOGFONT& lf) {
    // strnlen keeps the read inside the field when the name fills it without a zero.
    return std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

bool FontconfigReady() {
    // FcInit runs once per process. Every later call returns that first result, including a
    // failure.
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

// Checks every family name fontconfig lists for the matched font, so a font known under several
// names still counts.
bool HasFamily(FcPattern* p, const std::string& wanted) {
    FcChar8* fam = nullptr;
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        if (Lower(reinterpret_cast<const char*>(fam)) == wanted) return true;
    return false;
}

LOGFONT StockDescription(int index) {
    LOGFONT lf;
    const char* face = "System";
    switch (index) {
    case OEM_FIXED_FONT:
        lf.lfHeight = 12, lf.lfCharSet = OEM_CHARSET, lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        face = "Terminal";
        break;
    case ANSI_FIXED_FONT:
        lf.lfHeight = 13, lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        face = "Courier";
        break;
    case ANSI_VAR_FONT:
        lf.lfHeight = 13, lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        face = "MS Sans Serif";
        break;
    case SYSTEM_FIXED_FONT:
        lf.lfHeight = 15, lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        face = "Fixedsys";
        break;
    case DEFAULT_GUI_FONT: // the 8-point dialog font
        // -11 is what HeightFromPoints gives for 8 points at 96 dpi.
        lf.lfHeight = -11, lf.lfWeight = FW_NORMAL, lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        face = "MS Shell Dlg";
        break;
    default: // SYSTEM_FONT, DEVICE_DEFAULT_FONT
        lf.lfHeight = 16, lf.lfWeight = FW_BOLD, lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        break;
    }
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

} // namespace

HFONT MakeFont(const LOGFONT& lf, bool stock); // Font.cpp

FontEngine::FontEngine(System&) {
    // If FreeType fails to start, library_ is null and Open returns null for every file.
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

FontEngine::~FontEngine() {
    // Sizes before faces before the library.
    strikes_.clear();
    files_.clear();
    if (library_) FT_Done_FreeType(library_);
}

FontEngine& engine() {
    return System::current().service<FontEngine>();
}

// Faces are cached by path and face index, so each face in a collection file gets its own entry.
// Only scalable faces are kept. A failed open is not cached, so it is retried on the next request.
FaceFile* FontEngine::Open(const std::string& path, int index) {
    auto key = std::make_pair(path, index);
    auto it = files_.find(key);
    if (it != files_.end()) return it->second.get();
    auto file = std::make_unique<FaceFile>();
    if (!library_ || FT_New_Face(library_, path.c_str(), index, &file->face) != 0 ||
        !FT_IS_SCALABLE(file->face)) {
        // FT_New_Face may have filled the handle before the scalability check failed, so it is
        // released here.
        if (file->face) FT_Done_Face(file->face);
        file->face = nullptr;
        return nullptr;
    }
    // A face without a Unicode map that does have a symbol map is marked symbolOnly.
    if (FT_Select_Charmap(file->face, FT_ENCODING_UNICODE) != 0)
        file->symbolOnly = FT_Select_Charmap(file->face, FT_ENCODING_MS_SYMBOL) == 0;
    FaceFile* raw = file.get();
    files_.emplace(key, std::move(file));
    return raw;
}

FaceFile* FontEngine::Match(const std::string& family, int weight, bool italic) {
    if (!FontconfigReady()) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // LOGFONT weights are on the OpenType 1..1000 scale, which fontconfig converts to its own.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration and default substitution must run before FcFontMatch, or aliases and defaults
    // would be missing from the pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return nullptr;
    FaceFile* face = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // fontconfig returns its best match even when that match belongs to another family. The result
    // is used only when the requested family is among its names, so Choose can move on to its next
    // candidate.
    if (HasFamily(match, Lower(family)) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        face = Open(reinterpret_cast<const char*>(file), index);
        if (face) {
            // The candidate's spelling becomes the family that ResolvedFamily and GetTextFace
            // report.
            face->family = family;
            int w = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_WEIGHT, 0, &w);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            // Records what the file itself provides, so Choose synthesises only the style it
            // lacks.
            face->bold = w >= FC_WEIGHT_DEMIBOLD;
            face->italic = slant != FC_SLANT_ROMAN;
        }
    }
    FcPatternDestroy(match);
    return face;
}

FaceChoice FontEngine::Choose(const LOGFONT& lf) {
    // A weight of zero or less means normal. Other weights are clamped to 1..1000, so 1200 becomes
    // 1000.
    int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000);
    bool italic = lf.lfItalic != 0;
    std::string name = Lower(FaceName(lf));
    // The pitch and family decide the fallback of an unknown name, so they are part of the key.
    std::string key = name + '|' + std::to_string(weight) + '|' + (italic ? '1' : '0') + '|' +
                      std::to_string(lf.lfPitchAndFamily);
    // Bold Tahoma with VARIABLE_PITCH | FF_SWISS gives the key "tahoma|700|0|34". Failed choices
    // are cached as well, so an unknown name is not searched again.
    auto it = choices_.find(key);
    if (it != choices_.end()) return it->second;

    // The made-up path key holds a FaceFile with no FreeType face, a case PixelsPerEm handles.
    if (name == "marlett") {
        // No installed face has the interface symbols; the strike draws the ones the library uses.
        auto& file = files_[std::make_pair(std::string("builtin:marlett"), 0)];
        if (!file) {
            file = std::make_unique<FaceFile>();
            file->family = "Marlett";
            file->builtinSymbols = true;
        }
        return choices_.emplace(key, FaceChoice{file.get(), false, false}).first->second;
    }
    std::vector<std::string> candidates;
    for (const StandIn& s : kStandIns)
        if (name == s.name) candidates.assign(std::begin(s.families), std::end(s.families));
    if (candidates.empty()) {
        candidates.emplace_back(FaceName(lf));
        int family = lf.lfPitchAndFamily & 0xF0, pitch = lf.lfPitchAndFamily & 0x03;
        const char* const* fallback = kSans;
        if (family == FF_ROMAN)
            fallback = kSerif;
        else if (family == FF_MODERN || pitch == FIXED_PITCH)
            fallback = kMono;
        candidates.insert(candidates.end(), fallback, fallback + 2);
    }
    FaceChoice choice;
    for (const std::string& family : candidates)
        if ((choice.face = Match(family, weight, italic))) break;
    if (!choice.face) {
        // Whatever fontconfig offers for a sans face is better than no text at all.
        for (const char* generic : {"sans-serif", "DejaVu Sans"}) {
            // Unlike Match, this accepts any family fontconfig returns and records that family's
            // name.
            FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic));
            if (!pattern || !FontconfigReady()) break;
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            FcPatternDestroy(pattern);
            FcChar8* file = nullptr;
            FcChar8* fam = nullptr;
            if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                int index = 0;
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                choice.face = Open(reinterpret_cast<const char*>(file), index);
                if (choice.face && FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch)
                    choice.face->family = reinterpret_cast<const char*>(fam);
            }
            if (match) FcPatternDestroy(match);
            if (choice.face) break;
        }
    }
    // Bold is synthesised from FW_SEMIBOLD (600) up when the chosen file is not bold: weight 700
    // on a regular file sets synthBold.
    if (choice.face) {
        choice.synthBold = weight >= FW_SEMIBOLD && !choice.face->bold;
        choice.synthItalic = italic && !choice.face->italic;
    }
    choices_.emplace(key, choice);
    return choice;
}

// Returns the em size in pixels, clamped to 1..1024. A FaceFile without a FreeType face (the
// builtin symbols) takes the height directly, with 0 meaning 16.
int FontEngine::PixelsPerEm(const FaceFile& face, LONG lfHeight) const {
    long ppem;
    if (!face.face) {
        ppem = lfHeight < 0 ? -static_cast<long>(lfHeight) : lfHeight == 0 ? 16 : lfHeight;
    } else if (lfHeight < 0) {
        ppem = -static_cast<long>(lfHeight);
    } else {
        // A positive height is the cell: ascent plus descent.
        long cell = lfHeight == 0 ? 16 : lfHeight;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face.face, FT_SFNT_OS2));
        // Prefers the OS/2 Windows ascent plus descent as the cell, else the face's ascender minus
        // its descender. Example: cell 16 with 2048 units per em and a span of 2355 gives
        // lround(16 × 2048 / 2355) = 14.
        double span = os2 && os2->usWinAscent ? os2->usWinAscent + os2->usWinDescent
                                              : face.face->ascender - face.face->descender;
        if (span <= 0) span = face.face->units_per_EM;
        ppem = std::lround(cell * static_cast<double>(face.face->units_per_EM) / span);
    }
    return static_cast<int>(std::clamp<long>(ppem, 1, 1024));
}

Strike* FontEngine::GetStrike(const FaceChoice& choice, int ppem, int angle) {
    if (!choice.face) return nullptr;
    // Strikes are shared by every font with the same face, size, angle and synthesis flags.
    auto key = std::make_tuple(choice.face, ppem, angle, choice.synthBold, choice.synthItalic);
    auto it = strikes_.find(key);
    if (it != strikes_.end()) return it->second.get();
    // A rotation by a multiple of 90 degrees is given the upright strike of the same size, found
    // or made first. Other angles get none.
    Strike* upright = angle != 0 && angle % 900 == 0 ? GetStrike(choice, ppem, 0) : nullptr;
    auto strike =
        std::make_unique<Strike>(*choice.face, ppem, angle, choice.synthBold, choice.synthItalic, upright);
    Strike* raw = strike.get();
    strikes_.emplace(key, std::move(strike));
    return raw;
}

HFONT FontEngine::StockFont(int index) {
    switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
        break;
    default:
        return 0;
    }
    // Each stock font is made once and kept. A failed creation leaves 0, so the next call tries
    // again.
    if (!stock_[index]) stock_[index] = MakeFont(StockDescription(index), true);
    return stock_[index];
}

const std::vector<std::string>& FontEngine::Families() {
    // The list is built only once. When fontconfig cannot start, the list returned is empty.
    if (familiesListed_ || !FontconfigReady()) return families_;
    familiesListed_ = true;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // Only the family property is fetched. A family can come back once per style, hence the sort
    // and unique below.
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* fam = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch)
                families_.emplace_back(reinterpret_cast<const char*>(fam));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(families_.begin(), families_.end());
    families_.erase(std::unique(families_.begin(), families_.end()), families_.end());
    return families_;
}

} // namespace plat::text
