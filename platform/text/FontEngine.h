// The font engine of a system: FreeType, the resolution of face names to installed faces through
// fontconfig, the strikes (face x size x angle) with their glyph caches, and the stock fonts.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/text/Font.h"
#include "uxkit2/text/Strike.h"

namespace plat::text {

// The face chosen for a description, with what must be synthesised because the family lacks it.
struct FaceChoice {
    FaceFile* face = nullptr;
    bool synthBold = false;
    bool synthItalic = false;
};

class FontEngine : public gdi::StockFontSource {
  public:
    explicit FontEngine(System& sys);
    ~FontEngine() override;
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // The installed face for a description: a known name goes to its metric-compatible stand-in,
    // an installed family is taken as it is, anything else falls back by pitch and family.
    FaceChoice Choose(const LOGFONT& lf);
    // The em height in pixels for a LOGFONT height on that face.
    int PixelsPerEm(const FaceFile& face, LONG lfHeight) const;
    Strike* GetStrike(const FaceChoice& choice, int ppem, int angle);

    HFONT StockFont(int index) override;
    // The installed scalable families, sorted and without duplicates.
    const std::vector<std::string>& Families();

  private:
    FaceFile* Match(const std::string& family, int weight, bool italic);
    FaceFile* Open(const std::string& path, int index);

    FT_Library library_ = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<FaceFile>> files_;
    std::unordered_map<std::string, FaceChoice> choices_;
    std::map<std::tuple<FaceFile*, int, int, bool, bool>, std::unique_ptr<Strike>> strikes_;
    std::array<HFONT, 18> stock_ = {};
    std::vector<std::string> families_;
    bool familiesListed_ = false;
};

FontEngine& engine();

} // namespace plat::text
