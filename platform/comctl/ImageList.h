// Image lists: a row of equally sized images, each with an optional mask, drawn transparently,
// blended or on a background colour.
//
// Images are kept as 32-bit pixels whatever colour depth the list was made with; a list made with
// ILC_COLOR32 keeps the alpha channel of 32-bit images and draws them blended over the target.
#pragma once
#include "uxkit2/core/Types.h"

namespace plat {

using HIMAGELIST = HANDLE;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_SELECTED = ILD_BLEND50;

constexpr UINT ILCF_MOVE = 0x0000;
constexpr UINT ILCF_SWAP = 0x0001;

// Room for `initial` images is reserved at once, and whenever the room is full it grows by `grow`
// images (at least one); images already stored never move. 0 for a size below 1 x 1 or an
// unreasonable one.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Changes the image size; every image is removed.
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour); // CLR_NONE: drawn transparently
COLORREF ImageList_GetBkColor(HIMAGELIST list);

// A bitmap wider than the image width adds one image per image-width slice (a narrower one adds
// nothing and fails). The mask bitmap is monochrome, white where the image is transparent; without
// one the images are opaque. Returns the index of the first image added, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The mask is made from the pixels of the given colour, which become black in the stored image.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
// i == -1 adds the icon at the end. Returns the index used, -1 on failure.
int ImageList_ReplaceIcon(HIMAGELIST list, int i, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    return ImageList_ReplaceIcon(list, -1, icon);
}
BOOL ImageList_Replace(HIMAGELIST list, int i, HBITMAP image, HBITMAP mask);
BOOL ImageList_Remove(HIMAGELIST list, int i); // -1 removes every image
inline BOOL ImageList_RemoveAll(HIMAGELIST list) {
    return ImageList_Remove(list, -1);
}
// Within one list: ILCF_MOVE copies image iSrc onto iDst, ILCF_SWAP exchanges them.
BOOL ImageList_Copy(HIMAGELIST dst, int iDst, HIMAGELIST src, int iSrc, UINT flags);
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);

// A new icon (colour + mask) of image i; the caller destroys it.
HICON ImageList_GetIcon(HIMAGELIST list, int i, UINT flags);

BOOL ImageList_Draw(HIMAGELIST list, int i, HDC hdc, int x, int y, UINT style);
// dx, dy of 0 draw the whole image, smaller values its top-left part. Background CLR_NONE draws
// transparently, CLR_DEFAULT uses the list's background colour; foreground CLR_DEFAULT blends towards
// the highlight colour, CLR_NONE towards what is already on the target.
BOOL ImageList_DrawEx(HIMAGELIST list, int i, HDC hdc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style);

} // namespace plat
