/*
 * Resolves picture references to image numbers, reads image sizes and draws images from image-list
 * objects reached late-bound through the host, telling the host's standard "ImageList" apart from
 * everything else by type name. ImageIndexFromKey and GetListIconSize work through the object's
 * properties. DrawImageListIcon works on a platform list handle alone. DrawListImage either passes
 * the handle to DrawImageListIcon or, for a foreign list in design mode, draws the per-image
 * Picture with DrawState. The routines that take an object catch standard exceptions from the host
 * and answer 0, false or nothing drawn.
 */
#include "uxkit2/framework/modImageLists.h"

#include <exception>

#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/Picture.h"
#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/user/UserDraw.h"

namespace uxkit2 {

using plat::host::ObjectRef;
using plat::host::Variant;

namespace {

constexpr const char* kForeignTypeName = "ImageList";
constexpr const char* kOwnTypeName = "rkxImageList";

// A null reference is not foreign. Any other type name, including the library's own, takes the
// paths that use hImageList and ItemIndex.
bool IsForeign(const ObjectRef& imageList) {
    return imageList && imageList->TypeName() == kForeignTypeName;
}

// ListImages(key) of a foreign list: the collection's default member.
ObjectRef ListImage(const ObjectRef& imageList, const Variant& key) {
    // A list whose ListImages is not an object yields null instead of raising, so callers treat it
    // like a missing image.
    ObjectRef images = plat::host::CObj(imageList->Get("ListImages"));
    if (!images) return nullptr;
    return plat::host::CObj(images->Call("Item", {key}));
}

plat::HANDLE HandleOf(const ObjectRef& imageList) {
    // The handle comes from a host number, so the list must expose hImageList as a long.
    return static_cast<plat::HANDLE>(plat::host::CLng(imageList->Get("hImageList")));
}

} // namespace

int32_t ImageIndexFromKey(const ObjectRef& imageList, const Variant& picture) {
    try {
        // A numeric 0 means no image and returns before the list is touched.
        if (picture.HoldsNumber() && plat::host::ReadAsNumber(picture) == 0) return 0;
        double n = plat::host::ReadAsNumber(picture);
        // A non-zero reading, such as "3" giving 3, is returned without consulting the list.
        // Anything that reads as 0 goes on to the key lookup, unless there is no list, which gives
        // 0.
        if (n != 0 || !imageList) return plat::host::CLng(Variant(n));
        if (IsForeign(imageList)) {
            ObjectRef image = ListImage(imageList, picture);
            return image ? plat::host::CLng(image->Get("Index")) : 0;
        }
        // The +1 turns our list's ItemIndex into the 1-based number that callers use. A lookup
        // that raises lands in the catch and gives 0.
        return plat::host::CLng(imageList->Get("ItemIndex", {picture})) + 1;
    } catch (const std::exception&) {
        return 0;
    }
}

bool GetListIconSize(const ObjectRef& imageList, int& width, int& height) {
    // Zeroed first so every early false leaves 0 x 0.
    width = height = 0;
    if (!imageList) return false;
    try {
        if (IsForeign(imageList)) {
            width = plat::host::CLng(imageList->Get("ImageWidth"));
            height = plat::host::CLng(imageList->Get("ImageHeight"));
            return true;
        }
        // The platform's non-zero or zero answer becomes true or false.
        return plat::ImageList_GetIconSize(HandleOf(imageList), &width, &height) != 0;
    } catch (const std::exception&) {
        // Reset again because a failure reading ImageHeight would otherwise leave the width
        // already read.
        width = height = 0;
        return false;
    }
}

plat::BOOL DrawImageListIcon(plat::HDC hdc, plat::HANDLE imageList, int i, int x, int y, bool enabled,
                             bool selected, bool ghosted, plat::OLE_COLOR ghostColour,
                             plat::OLE_COLOR monoColour) {
    int w = 0, h = 0;
    // The size is needed by DrawState, and a failed lookup also rejects a bad handle before
    // anything is drawn.
    if (!plat::ImageList_GetIconSize(imageList, &w, &h)) return 0;
    // Only the DrawState paths (a mono colour, or disabled) need an icon handle. The enabled
    // colour paths draw straight from the list, so no icon is extracted for them.
    const bool needsIcon = monoColour != kNoColour || !enabled;
    plat::OwnedIcon icon;
    if (needsIcon) {
        icon.reset(plat::ImageList_GetIcon(imageList, i, plat::ILD_NORMAL));
        if (!icon) return 0;
    }
    plat::BOOL ok = 0;
    if (monoColour == kNoColour) {
        if (enabled) {
            plat::UINT style = plat::ILD_TRANSPARENT;
            // Selected without ghosting goes through ImageList_Draw, whose default blend colour is
            // the system highlight colour. When both selected and ghosted are set, the ghosted
            // branch wins.
            if (selected || ghosted) style |= plat::ILD_BLEND50;
            if (ghosted) {
                plat::COLORREF blend = TranslateColour(ghostColour);
                if (blend == plat::CLR_INVALID) blend = plat::GetSysColor(plat::COLOR_WINDOW);
                // Width and height 0 draw the whole image, and CLR_NONE keeps the background
                // transparent.
                ok = plat::ImageList_DrawEx(imageList, i, hdc, x, y, 0, 0, plat::CLR_NONE, blend, style);
            } else {
                ok = plat::ImageList_Draw(imageList, i, hdc, x, y, style);
            }
        } else {
            // Disabled drawing ignores selected and ghosted and embosses the extracted icon.
            ok = plat::DrawState(hdc, 0, nullptr, static_cast<intptr_t>(icon.get()), 0, x, y, w, h,
                                 plat::DST_ICON | plat::DSS_DISABLED);
        }
    } else {
        // In the mono branch, enabled only decides nothing here, since the icon is always
        // extracted; DSS_UNION adds the dithered look for ghosted.
        const plat::GdiObject brush(plat::CreateSolidBrush(TranslateColour(monoColour)));
        plat::UINT flags = plat::DST_ICON | plat::DSS_MONO | (ghosted ? plat::DSS_UNION : 0);
        ok = plat::DrawState(hdc, brush.get(), nullptr, static_cast<intptr_t>(icon.get()), 0, x, y, w, h,
                             flags);
    }
    return ok;
}

void DrawListImage(plat::HDC hdc, const ObjectRef& imageList, int n, int x, int y, bool enabled, bool ghosted,
                   plat::OLE_COLOR ghostColour, bool runMode) {
    if (!imageList) return;
    try {
        // At run time, or for our own list at any time, the image is drawn from the platform
        // handle. n - 1 turns the 1-based number into the list's 0-based index, and selected is
        // always false here.
        if (runMode || imageList->TypeName() == kOwnTypeName) {
            DrawImageListIcon(hdc, HandleOf(imageList), n - 1, x, y, enabled, false, ghosted, ghostColour,
                              kNoColour);
            return;
        }
        // For a design-mode foreign list, the image is fetched as ListImages(n) by number.
        ObjectRef image = ListImage(imageList, Variant(static_cast<int32_t>(n)));
        if (!image) return;
        ObjectRef picture = plat::host::CObj(image->Get("Picture"));
        if (!picture) return;
        int w = 0, h = 0;
        // A failed size leaves 0 x 0, which makes DrawState use the image's own size.
        GetListIconSize(imageList, w, h);
        const bool isIcon = plat::host::CLng(picture->Get("Type")) == plat::PICTYPE_ICON;
        // The 32-bit handle goes through uint32_t, so it widens without sign extension.
        const auto handle =
            static_cast<intptr_t>(static_cast<uint32_t>(plat::host::CLng(picture->Get("Handle"))));
        plat::UINT flags = isIcon ? plat::DST_ICON : plat::DST_BITMAP;
        plat::GdiObject brush;
        // Disabled wins over ghosted. Ghosting paints the shape with a brush of the ghost colour.
        // Otherwise no brush is used.
        if (!enabled) {
            flags |= plat::DSS_DISABLED;
        } else if (ghosted) {
            flags |= plat::DSS_UNION;
            brush.reset(plat::CreateSolidBrush(TranslateColour(ghostColour)));
        }
        plat::DrawState(hdc, brush.get(), nullptr, handle, 0, x, y, w, h, flags);
    } catch (const std::exception&) {
        // Drawing never raises: a list that cannot be reached draws nothing.
    }
}

} // namespace uxkit2
