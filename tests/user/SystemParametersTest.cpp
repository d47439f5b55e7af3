// The desktop's non-client metrics and icon title font as SystemParametersInfo gives them.
#include <gtest/gtest.h>

#include <cstring>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/User.h"

using namespace plat;

// The test sets cbSize before the call and expects the structure's size to be exactly 340 bytes.
// The numbers checked are the metrics of the classic desktop.
TEST(SystemParameters, NonClientMetricsOfAClassicDesktop) {
    System sys;
    NONCLIENTMETRICS m;
    m.cbSize = sizeof m;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &m, 0));
    EXPECT_EQ(m.cbSize, 340u);
    EXPECT_EQ(m.iBorderWidth, 1);
    EXPECT_EQ(m.iScrollWidth, 16);
    EXPECT_EQ(m.iScrollHeight, 16);
    EXPECT_EQ(m.iCaptionWidth, 18);
    EXPECT_EQ(m.iCaptionHeight, 18);
    EXPECT_EQ(m.iSmCaptionWidth, 15);
    EXPECT_EQ(m.iSmCaptionHeight, 15);
    EXPECT_EQ(m.iMenuWidth, 18);
    EXPECT_EQ(m.iMenuHeight, 18);
    // Captions bold, the rest regular, all 8 points of the UI face at 96 dpi.
    const LOGFONT* fonts[] = {&m.lfCaptionFont, &m.lfSmCaptionFont, &m.lfMenuFont, &m.lfStatusFont,
                              &m.lfMessageFont};
    for (const LOGFONT* lf : fonts) {
        // -11 is 8 points at 96 dpi: 8 × 96 / 72 ≈ 10.67, rounded to 11. The minus sign asks the
        // font mapper to match the character height rather than the cell height.
        EXPECT_EQ(lf->lfHeight, -11);
        EXPECT_STREQ(lf->lfFaceName, "Tahoma");
        EXPECT_EQ(lf->lfEscapement, 0);
    }
    EXPECT_EQ(m.lfCaptionFont.lfWeight, FW_BOLD);
    EXPECT_EQ(m.lfMenuFont.lfWeight, FW_NORMAL);

    LOGFONT icon;
    // This call passes the buffer size in uiParam, unlike the metrics call. The font it returns
    // must also be accepted by CreateFontIndirect, and the handle is deleted again afterwards.
    ASSERT_TRUE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0));
    EXPECT_EQ(icon.lfHeight, -11);
    EXPECT_EQ(icon.lfWeight, FW_NORMAL);
    EXPECT_STREQ(icon.lfFaceName, "Tahoma");
    HFONT font = CreateFontIndirect(&icon);
    EXPECT_NE(font, 0u);
    DeleteObject(font);
}

// Each of these fails: a cbSize larger than the structure, a nonzero uiParam, a null buffer, or an
// action number neither get above handles. A failed call leaves the buffer as it was, which the
// sentinel 77 in iMenuHeight shows.
TEST(SystemParameters, RefusesWhatItCannotFill) {
    System sys;
    NONCLIENTMETRICS m;
    m.cbSize = 500;
    m.iMenuHeight = 77;
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &m, 0));
    EXPECT_EQ(m.iMenuHeight, 77); // nothing written
    m.cbSize = sizeof m;
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 12, &m, 0));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfo(0x7777, 0, &m, 0));
    EXPECT_EQ(m.iMenuHeight, 77);
}
