// Drawing images held by an image-list object: the library's own rkxImageList or the host's
// standard "ImageList" control, both reached late-bound (hImageList, ImageWidth, ImageHeight,
// ItemIndex, ListImages). A picture reference on a button, item or panel is an image number or a key.
#pragma once
#include <cstdint>

#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/Variant.h"

namespace uxkit2 {

// The 1-based image number a picture reference names, 0 for none. A value reading as a number is
// that number; otherwise the key is looked up in the list (ListImages(key).Index for a foreign list,
// ItemIndex(key) + 1 for ours). Never raises: any failure gives 0.
int32_t ImageIndexFromKey(const plat::host::ObjectRef& imageList, const plat::host::Variant& picture);

// The size of the list's images: ImageWidth x ImageHeight of a foreign list, the icon size of the
// platform list behind hImageList otherwise. False (and 0 x 0) when it cannot be had.
bool GetListIconSize(const plat::host::ObjectRef& imageList, int& width, int& height);

// Draws image i (0-based) of a platform list. monoColour kNoColour draws the image itself:
// transparent, blended 50 % when selected or ghosted (ghosted blends towards ghostColour, the window
// colour when that cannot be translated), embossed when disabled; any other monoColour draws the
// image's shape in that colour (dithered when ghosted). FALSE when the size or the image is missing.
plat::BOOL DrawImageListIcon(plat::HDC hdc, plat::HANDLE imageList, int i, int x, int y, bool enabled,
                             bool selected, bool ghosted, plat::OLE_COLOR ghostColour,
                             plat::OLE_COLOR monoColour);

// Draws image n (1-based) of an image-list object. In design mode a foreign list is drawn from its
// ListImages(n).Picture, since its platform list may not exist yet.
void DrawListImage(plat::HDC hdc, const plat::host::ObjectRef& imageList, int n, int x, int y, bool enabled,
                   bool ghosted, plat::OLE_COLOR ghostColour, bool runMode);

} // namespace uxkit2
