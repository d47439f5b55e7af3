// The colours every control draws its face, text and 3D edges with, and their defaults: system
// colours, translated when drawn, so a control follows the user's colour scheme until given its own.
#pragma once
#include <cstdint>

namespace uxkit2 {

constexpr uint32_t kDefaultBackColor = 0x8000000F;        // button face
constexpr uint32_t kDefaultForeColor = 0x80000008;        // window text
constexpr uint32_t kDefaultHighlightColor = 0x80000014;   // 3D highlight
constexpr uint32_t kDefaultHighlightDkColor = 0x80000016; // 3D light
constexpr uint32_t kDefaultShadowColor = 0x80000010;      // button shadow
constexpr uint32_t kDefaultShadowDkColor = 0x80000015;    // 3D dark shadow
constexpr uint32_t kDefaultToolTipBackColor = 0x80000018;
constexpr uint32_t kDefaultToolTipForeColor = 0x80000017;
constexpr uint32_t kDefaultHotTrackingColor = 0x8000000D;

// The six colour roles: the face and the text, and the four shades of a 3D border.
struct ColourRoles {
    uint32_t BackColor = kDefaultBackColor;
    uint32_t ForeColor = kDefaultForeColor;
    uint32_t HighlightColor = kDefaultHighlightColor;
    uint32_t HighlightDkColor = kDefaultHighlightDkColor;
    uint32_t ShadowColor = kDefaultShadowColor;
    uint32_t ShadowDkColor = kDefaultShadowDkColor;
};

} // namespace uxkit2
