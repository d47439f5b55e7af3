/*
 * Wraps a platform image list (list_) and a vector of keys (keys_) that runs parallel to it, one
 * key per image index, for a host that uses the control at design time and as a source of images
 * at run time. Images come in from files, resources, handles and picture boxes, and go out as
 * pictures, icons, direct draws or one strip bitmap. Create must make the list before anything can
 * be added; it discards every image and key. After any change to the images, ResizeKeys sets keys_
 * back to the image count. Property bags and image-list files both store the images as icon
 * records with a key string; the bag joins the keys with UTF-8 character 255, and the file uses
 * single-byte text.
 */
#include "uxkit2/imagelist/rkxImageList.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>

#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/core/Codepage.h"
#include "uxkit2/core/FileReplace.h"
#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/framework/LibraryResources.h"
#include "uxkit2/framework/modErrors.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/StdPicture.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/imagelist/modImageListData.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/UserDraw.h"

namespace uxkit2 {

using plat::host::ParamInfo;
using plat::host::Variant;

namespace {

constexpr const char* kTypeName = "rkxImageList";
// KeepSize holds the control at this square size at design time, converting it to twips before
// comparing it with the extender.
constexpr int kDesignSize = 38; // pixels, both ways
// A lBackColor of -1 means "find the background": AddFromHandle takes the bitmap's top-left pixel,
// and AddFromPictureBox takes pixel (0,0) of the box's own context.
constexpr int32_t kAutomaticColour = -1;

// A display context for reading and writing bitmap bits, deleted on every path.
plat::OwnedDC MakeDisplayDC() {
    return plat::OwnedDC(plat::CreateDC("DISPLAY", nullptr, nullptr, nullptr));
}

// Anything not Given counts as absent: SetKey turns it into the empty key, and AddFromHandle turns
// an absent vKeyAfter into an append.
bool Given(const Variant& v) {
    return !v.IsMissing() && !v.IsEmpty() && !v.IsNull();
}

// The colour of a bitmap's top-left pixel, read through a memory context made for the display.
plat::COLORREF TopLeftColour(plat::HBITMAP bitmap) {
    // The scopes are destroyed in reverse order, so the bitmap is deselected before the memory
    // context goes, and that context goes before the display context.
    const plat::OwnedDC display = MakeDisplayDC();
    const plat::MemoryDC mem(display.get());
    const plat::ScopedSelect selected(mem.dc(), bitmap);
    // A bitmap that cannot be selected gives CLR_INVALID, which AddFromHandle turns into a
    // refusal.
    return selected ? plat::GetPixel(mem.dc(), 0, 0) : plat::CLR_INVALID;
}

// The platform loader's "map 3D colours": the classic greys take the current 3D system colours.
void MapSysColours(plat::Image& image) {
    const std::pair<plat::COLORREF, int> map[] = {{plat::RGB(128, 128, 128), plat::COLOR_3DSHADOW},
                                                  {plat::RGB(192, 192, 192), plat::COLOR_3DFACE},
                                                  {plat::RGB(223, 223, 223), plat::COLOR_3DLIGHT}};
    // Only the low 24 bits are compared and replaced, so the top byte is kept; each grey has three
    // equal channels, so the match does not depend on channel order.
    for (uint32_t& p : image.px)
        for (auto [grey, index] : map)
            if ((p & 0x00FFFFFF) == grey) p = (p & 0xFF000000) | plat::GetSysColor(index);
}

// What the platform image loader gives for a file: a bitmap at its natural size, or an icon or
// cursor at the requested size. 0 when the file cannot be read as that type.
plat::HANDLE LoadImageFromBytes(std::span<const uint8_t> bytes, ImageTypes type, int cx, int cy, bool map3D) {
    // A bitmap keeps its own size, while an icon or cursor is decoded at cx by cy, which the
    // callers set to the list's image size.
    auto image = type == IMAGE_BITMAP ? plat::DecodeImage(bytes) : plat::DecodeImage(bytes, cx, cy);
    if (!image) return 0;
    // Mapping happens on the decoded pixels, so the handle made next already carries the system
    // colours.
    if (map3D) MapSysColours(image.value());
    if (type == IMAGE_BITMAP) {
        auto bitmap = plat::BitmapFromImage(image.value());
        return bitmap ? bitmap.value() : 0;
    }
    auto icon = plat::IconFromImage(image.value());
    return icon ? icon.value() : 0;
}

// The type must be the one passed to LoadImageFromBytes: a bitmap is deleted as a GDI object, and
// an icon or cursor is destroyed as an icon. A 0 handle is ignored.
void DestroyLoaded(plat::HANDLE handle, ImageTypes type) {
    if (!handle) return;
    if (type == IMAGE_BITMAP)
        plat::DeleteObject(handle);
    else
        plat::DestroyIcon(handle);
}

} // namespace

// Releases the list when Terminate or Destroy has not already done so.
rkxImageList::~rkxImageList() {
    if (list_) plat::ImageList_Destroy(list_);
}

std::string rkxImageList::ErrorSource() {
    return ApplicationName() + ".qztyImageList";
}

// ---- lifecycle -------------------------------------------------------------------------------------

void rkxImageList::InitProperties() {
    // Makes an empty list from the current width_, height_ and depth_.
    Create();
    // A control just placed has whatever size the container gave it.
    KeepSize();
    Refresh();
}

void rkxImageList::ReadProperties(plat::host::PropertyBag& bag) {
    // Each step on its own: a value that cannot be read keeps the current one.
    auto step = [](auto&& fn) {
        try {
            fn();
        } catch (const std::exception&) {
        }
    };
    // Redraw is off while the stored fields are read and the list is made, and it is back on
    // before the final Refresh paints the loaded control.
    Redraw = false;
    Properties().Read(*this, bag);
    // Create comes after the fields are read, so the list takes the stored width, height and
    // depth. Its Destroy also empties keys_.
    const bool created = Create();
    Redraw = true;
    if (!created) return;
    RecordsAdded records;
    step([&] {
        // A Size of 0 or less is what WriteProperties stores for an empty control, so the Images
        // placeholder is not read.
        if (plat::host::CLng(bag.ReadProperty("Size", Variant(int32_t(0)))) <= 0) return;
        Variant images = bag.ReadProperty("Images", Variant(plat::host::ByteArray()));
        // The empty case stores an int16 instead of a byte array, and the type check skips it.
        if (images.Type() == plat::host::VarType::ByteArray) records = AddRebuiltIcons(images.Bytes());
    });
    // Every image first gets an empty key, so a failing key step still leaves keys_ aligned with
    // the images.
    keys_.assign(static_cast<size_t>(ImageCount()), std::string());
    step([&] {
        // The key string is cut per record and the keys of records that gave no image are dropped.
        // For example, three records with the middle one unbuilt and keys "a", "b", "c" leave the
        // keys "a" and "c".
        keys_ = KeysOfAddedImages(records, plat::host::CStr(bag.ReadProperty("Keys", Variant(""))),
                                  kKeySeparatorUtf8);
        ResizeKeys();
    });
    Refresh();
}

void rkxImageList::WriteProperties(plat::host::PropertyBag& bag) {
    Properties().Write(*this, bag);
    // The buffer grows with the records themselves, so images of any size fit.
    plat::Bytes records = list_ ? ImageRecords() : plat::Bytes();
    if (!records.empty()) {
        std::string keys;
        for (size_t i = 0; i < keys_.size(); ++i) {
            // Here the separator only goes between keys, whereas the file format ends every key
            // with one and adds one more.
            if (i) keys += kKeySeparatorUtf8;
            keys += keys_[i];
        }
        // Size is the byte count of the records; ReadProperties only checks that it is above 0.
        bag.WriteProperty("Size", Variant(static_cast<int32_t>(records.size())));
        bag.WriteProperty("Images", Variant(plat::host::ByteArray(records.begin(), records.end())));
        bag.WriteProperty("KeyCount", Variant(ImageCount()));
        bag.WriteProperty("Keys", Variant(keys));
    } else {
        // Each placeholder is written together with a default of the same value, and reading back
        // finds Size 0.
        bag.WriteProperty("Size", Variant(int16_t(0)), Variant(int16_t(0)));
        bag.WriteProperty("Images", Variant(int16_t(0)), Variant(int16_t(0)));
        bag.WriteProperty("KeyCount", Variant(int16_t(0)), Variant(int16_t(0)));
        bag.WriteProperty("Keys", Variant(""), Variant(""));
    }
}

void rkxImageList::Show() {
    // A form file may have stored any size; the host only reports changes made after loading.
    KeepSize();
    Paint();
}

void rkxImageList::Resize() {
    KeepSize();
    Refresh();
}

void rkxImageList::KeepSize() {
    auto extender = GetExtender();
    if (!extender) return;
    const float size = static_cast<float>(kDesignSize * plat::host::kTwipsPerPixel);
    // Each change comes back to Resize through the host; the size then stands and nothing moves again.
    if (extender->Width() != size) extender->SetWidth(size);
    if (extender->Height() != size) extender->SetHeight(size);
}

void rkxImageList::Paint() {
    plat::host::ControlSurface* surface = Surface();
    if (!surface) return;
    // At run time the control is only a source of images for other controls: nothing to see.
    if (UserMode()) return surface->SetVisible(false);
    surface->Cls();
    PaintDesignLook(surface->hDC(), surface->ScaleWidth(), surface->ScaleHeight());
    surface->Refresh();
}

void rkxImageList::Refresh() {
    // While Redraw is false, as it is during ReadProperties, changes do not repaint.
    if (Redraw) Paint();
}

void rkxImageList::Terminate() {
    // The list and its keys are released before the common teardown.
    Destroy();
    TerminateCommon();
}

// ---- geometry ---------------------------------------------------------------------------------------

void rkxImageList::SetColourDepth(eilColourDepth depth) {
    // Only the six named depths are accepted. Any other value reports an invalid property value
    // and leaves depth_ as it was. The list keeps its old depth until Create makes it again.
    switch (depth) {
    case ILC_COLOR:
    case ILC_COLOR4:
    case ILC_COLOR8:
    case ILC_COLOR16:
    case ILC_COLOR24:
    case ILC_COLOR32:
        depth_ = depth;
        PropertyChanged("ColourDepth");
        return;
    }
    ReportError("ColourDepth (Let)", plat::host::errInvalidPropertyValue, "");
}

eilColourDepth rkxImageList::SystemColourDepth() const {
    const plat::OwnedDC display = MakeDisplayDC();
    // The display's bits per pixel are returned as the enum; on a 32-bit display this is
    // ILC_COLOR32, whose value is 32.
    return static_cast<eilColourDepth>(plat::GetDeviceCaps(display.get(), plat::BITSPIXEL));
}

int16_t rkxImageList::ImageCount() const {
    // Gives 0 when there is no list; the platform count is narrowed to int16.
    return list_ ? static_cast<int16_t>(plat::ImageList_GetImageCount(list_)) : int16_t(0);
}

bool rkxImageList::Create() {
    // Destroy runs first, so the old images and keys are gone even when the new list cannot be
    // made.
    Destroy();
    plat::HANDLE list =
        plat::ImageList_Create(width_, height_, static_cast<plat::UINT>(depth_) | plat::ILC_MASK, 4, 4);
    // Both 0 and the handle value -1 are treated as failure.
    list_ = list == static_cast<plat::HANDLE>(-1) ? 0 : list;
    return list_ != 0;
}

void rkxImageList::Destroy() {
    if (list_) plat::ImageList_Destroy(list_);
    list_ = 0;
    keys_.clear();
}

void rkxImageList::Clear() {
    // Create already clears keys_; the second clear also covers a failed Create.
    Create();
    keys_.clear();
    PropertyChanged("Images");
    PropertyChanged("Size");
    Refresh();
}

// ---- keys -------------------------------------------------------------------------------------------

int32_t rkxImageList::ItemIndex(const Variant& vKey) const {
    // A missing, null or object argument names no image.
    if (vKey.IsMissing() || vKey.IsNull() || vKey.IsObject()) return -1;
    const int count = ImageCount();
    if (plat::host::IsNumeric(vKey)) {
        const double n = plat::host::ReadAsNumber(vKey);
        // The range is checked on the unrounded number, with a 1-based index. With 3 images, 3.4
        // is refused although it would round to 3, and 2.5 rounds half-even to 2, which is index
        // 1.
        if (n >= 1 && n <= count) return static_cast<int32_t>(plat::host::RoundHalfEven(n)) - 1;
        return -1;
    }
    std::string key = plat::host::CStr(vKey);
    // An empty text names no image: matching it against images without a key would hand a button
    // with no picture the first unkeyed image.
    if (key.empty()) return -1;
    // Text keys are compared after std::toupper has folded each byte, so "abc" finds "ABC".
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    // The loop stops at whichever is shorter, the image count or keys_, and the first match wins.
    for (int i = 0; i < count && i < static_cast<int>(keys_.size()); ++i) {
        std::string k = keys_[i];
        std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::toupper(c); });
        if (k == key) return i;
    }
    return -1;
}

Variant rkxImageList::ItemKey(int32_t iIndex) const {
    // The index is 1-based; an image beyond keys_ reads as the empty key.
    if (iIndex < 1 || iIndex > ImageCount())
        throw plat::host::Error(plat::host::errSubscriptOutOfRange, ErrorSource());
    return Variant(static_cast<size_t>(iIndex - 1) < keys_.size() ? keys_[iIndex - 1] : std::string());
}

void rkxImageList::SetItemKey(int32_t iIndex, const Variant& value) {
    if (iIndex < 1 || iIndex > ImageCount())
        throw plat::host::Error(plat::host::errSubscriptOutOfRange, ErrorSource());
    // SetKey may refuse the key quietly, but both properties are reported either way.
    SetKey(iIndex - 1, value);
    PropertyChanged("KeyCount");
    PropertyChanged("Keys");
}

bool rkxImageList::KeyExists(const std::string& sKey) const {
    // Unlike ItemIndex, the comparison here is exact.
    if (ImageCount() == 0) return false;
    return std::find(keys_.begin(), keys_.end(), sKey) != keys_.end();
}

void rkxImageList::SetKey(int index, const Variant& value) {
    // Without a list, or with a negative index, nothing changes.
    if (!list_ || index < 0) return;
    const std::string key = Given(value) ? plat::host::CStr(value) : std::string();
    // keys_ is grown before the checks, so the index has an entry even when the key is refused.
    if (keys_.size() <= static_cast<size_t>(index)) keys_.resize(static_cast<size_t>(index) + 1);
    // Character 255 separates the stored keys: a key holding it would come back split, shifting the
    // keys of every later image. It is refused the way a duplicate is.
    if (key.find(kKeySeparatorUtf8) != std::string::npos) return;
    if (!key.empty()) {
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (static_cast<int>(i) == index) continue;
            const std::string& other = keys_[i];
            // A key that is empty or all spaces never blocks another image from taking the same
            // text.
            const bool blank = other.find_first_not_of(' ') == std::string::npos;
            if (!blank && other == key) return; // refused quietly: the image keeps its old key
        }
    }
    keys_[static_cast<size_t>(index)] = key;
}

void rkxImageList::ResizeKeys() {
    // Truncates keys_ or pads it with empty keys until it matches the image count.
    keys_.resize(static_cast<size_t>(ImageCount()));
}

void rkxImageList::ReportImagesChanged() {
    PropertyChanged("Images");
    PropertyChanged("Size");
    PropertyChanged("Keys");
    PropertyChanged("KeyCount");
}

// ---- images out ---------------------------------------------------------------------------------------

Variant rkxImageList::ItemPicture(const Variant& vKey) const {
    const int i = ItemIndex(vKey);
    if (i < 0) return Variant::Nothing();
    // GetIcon makes a new icon that OwnedIcon destroys if no picture is made from it.
    plat::OwnedIcon icon(plat::ImageList_GetIcon(list_, i, plat::ILD_TRANSPARENT));
    plat::PicturePtr picture = PictureFromIcon(icon.get());
    if (!picture) return Variant::Nothing();
    icon.release(); // the picture owns it now
    return Variant(plat::host::StdPicture::Wrap(picture));
}

int32_t rkxImageList::ItemCopyOfIcon(const Variant& vKey) const {
    const int i = ItemIndex(vKey);
    if (i < 0) return 0;
    // The new icon is not destroyed here: the caller gets the handle and must destroy it. An
    // unknown key gives 0.
    return static_cast<int32_t>(plat::ImageList_GetIcon(list_, i, plat::ILD_TRANSPARENT));
}

int32_t rkxImageList::DrawImage(const Variant& vKey, int32_t hDC, int16_t xPixels, int16_t yPixels,
                                bool bSelected, bool bCut, bool bDisabled, uint32_t oCutDitherColour,
                                int32_t hExternalIml) const {
    // The key is always resolved against this control's keys and images, even when hExternalIml
    // names another list.
    const int i = ItemIndex(vKey);
    if (i < 0) return 0;
    const plat::HANDLE list = hExternalIml != 0 ? static_cast<plat::HANDLE>(hExternalIml) : list_;
    const auto dc = static_cast<plat::HDC>(hDC);
    plat::UINT style = plat::ILD_TRANSPARENT;
    // Both the selected and the cut looks blend the image at 50 percent.
    if (bSelected || bCut) style |= plat::ILD_BLEND50;
    if (bCut) {
        // The cut look blends toward oCutDitherColour, or toward the window colour when that
        // cannot be translated. Widths of 0 draw the whole image.
        plat::COLORREF fore = TranslateColour(oCutDitherColour);
        if (fore == plat::CLR_INVALID) fore = plat::GetSysColor(plat::COLOR_WINDOW);
        return plat::ImageList_DrawEx(list, i, dc, xPixels, yPixels, 0, 0, plat::CLR_DEFAULT, fore, style);
    }
    if (bDisabled) {
        // A disabled draw ignores bSelected and returns 0 whether or not the icon was drawn; the
        // icon is destroyed on return.
        const plat::OwnedIcon icon(plat::ImageList_GetIcon(list_, i, plat::ILD_NORMAL));
        if (icon)
            plat::DrawState(dc, 0, nullptr, static_cast<intptr_t>(icon.get()), 0, xPixels, yPixels, width_,
                            height_, plat::DST_ICON | plat::DSS_DISABLED);
        return 0;
    }
    return plat::ImageList_Draw(list, i, dc, xPixels, yPixels, style);
}

Variant rkxImageList::ImagePictureStrip(const Variant& vStartKey, const Variant& vEndKey,
                                        uint32_t oBackColor) const {
    if (!list_) return Variant::Nothing();
    const int count = ImageCount();
    // A missing start means the first image and a missing end means the last; an unknown key gives
    // -1, which the next check refuses.
    const int s = vStartKey.IsMissing() ? 0 : ItemIndex(vStartKey);
    const int e = vEndKey.IsMissing() ? count - 1 : ItemIndex(vEndKey);
    if (s > e || e < 0 || s < 0) return Variant::Nothing();
    int w = 0, h = 0;
    plat::ImageList_GetIconSize(list_, &w, &h);
    plat::GdiObject strip;
    {
        // The strip is as wide as the whole list and each image is drawn at its own index times w.
        // For example, 5 images 16 wide with keys 2 to 3 give an 80x16 bitmap with images at x 16
        // and 32, and the background elsewhere.
        plat::MemoryDC mem(0, count * w, h);
        if (!mem.bitmap()) return Variant::Nothing();
        // The background is filled first, so the transparent parts of each image show oBackColor.
        FillSolid(mem.dc(), 0, 0, count * w, h, oBackColor);
        for (int i = s; i <= e; ++i)
            plat::ImageList_Draw(list_, i, mem.dc(), i * w, 0, plat::ILD_TRANSPARENT);
        // The bitmap is taken before the memory context closes at the end of the block, so it is
        // no longer selected when the picture takes it.
        strip = mem.TakeBitmap();
    }
    plat::PicturePtr picture = PictureFromBitmap(strip.get());
    if (!picture) return Variant::Nothing();
    strip.release(); // the picture owns it now
    return Variant(plat::host::StdPicture::Wrap(picture));
}

// ---- images in ----------------------------------------------------------------------------------------

bool rkxImageList::AddFromHandle(int32_t hImage, ImageTypes iType, const Variant& vKey, int32_t lBackColor,
                                 const Variant& vKeyAfter) {
    if (!list_ || hImage == 0) return false;
    const int before = ImageCount();
    int p = -1;
    // The new image is positioned only when the list already has images and vKeyAfter is given and
    // is not the number 0. An unknown vKeyAfter refuses the call before anything is added.
    if (Given(vKeyAfter) && before > 0 &&
        !(plat::host::IsNumeric(vKeyAfter) && plat::host::ReadAsNumber(vKeyAfter) == 0)) {
        p = ItemIndex(vKeyAfter);
        if (p < 0) return false;
    }
    const auto handle = static_cast<plat::HANDLE>(hImage);
    int added = -1;
    switch (iType) {
    case IMAGE_BITMAP: {
        // The mask colour becomes transparent. A colour that cannot be found or translated refuses
        // the bitmap.
        plat::COLORREF mask = lBackColor == kAutomaticColour
                                  ? TopLeftColour(handle)
                                  : TranslateColour(static_cast<plat::OLE_COLOR>(lBackColor));
        if (mask == plat::CLR_INVALID) return false;
        // The list copies the bitmap, so the caller keeps ownership of hImage.
        added = plat::ImageList_AddMasked(list_, handle, mask);
        break;
    }
    case IMAGE_ICON:
    case IMAGE_CURSOR:
        added = plat::ImageList_AddIcon(list_, handle);
        break;
    default:
        return false;
    }
    // On failure keys_ is left untouched.
    if (added < 0) return false;
    // A bitmap wider than the list's image width adds several images, so count minus before can
    // exceed 1; for example, a 48-wide bitmap in a 16-wide list adds 3.
    const int count = ImageCount();
    // keys_ must have an entry for every new image before the swaps below move keys with them.
    ResizeKeys();
    if (p >= 0) {
        // Each new image walks down from the end to its place, its key with it.
        for (int k = 0; k < count - before; ++k)
            for (int j = before + k; j > p + k; --j) {
                plat::ImageList_Copy(list_, j - 1, list_, j, plat::ILCF_SWAP);
                std::swap(keys_[j - 1], keys_[j]);
            }
    }
    // The key goes to the first new image only, at p or at the old end.
    SetKey(p >= 0 ? p : before, vKey);
    ResizeKeys();
    return true;
}

int32_t rkxImageList::AddFromFile(const std::string& sFileName, ImageTypes iType, const Variant& vKey,
                                  bool bMapSysColors, int32_t lBackColor, const Variant& vKeyAfter) {
    // The result is -1 for success and 0 otherwise, and the change is reported and painted even
    // when nothing was added.
    int32_t result = 0;
    if (list_) {
        auto bytes = plat::ReadImageFile(sFileName);
        plat::HANDLE image =
            bytes ? LoadImageFromBytes(bytes.value(), iType, width_, height_, bMapSysColors) : 0;
        if (AddFromHandle(static_cast<int32_t>(image), iType, vKey, lBackColor, vKeyAfter)) result = -1;
        // The list kept its own copy, so the loaded handle is destroyed whether or not it was
        // added.
        DestroyLoaded(image, iType);
    }
    ReportImagesChanged();
    Refresh();
    return result;
}

int32_t rkxImageList::AddFromResourceID(int32_t lID, int32_t /*hInst*/, ImageTypes iType, const Variant& vKey,
                                        bool bMapSysColors, int32_t lBackColor, const Variant& vKeyAfter) {
    // hInst is not used: the resource is looked up through LoadLibraryResource.
    if (!list_) return 0;
    // Numbered resources are named "#<number>"; the platform's resource types: bitmap 2, cursor 12, icon 14.
    const int type = iType == IMAGE_BITMAP ? 2 : iType == IMAGE_CURSOR ? 12 : 14;
    auto bytes = LoadLibraryResource(type, "#" + std::to_string(lID));
    plat::HANDLE image = bytes.empty() ? 0 : LoadImageFromBytes(bytes, iType, width_, height_, bMapSysColors);
    const bool ok = AddFromHandle(static_cast<int32_t>(image), iType, vKey, lBackColor, vKeyAfter);
    DestroyLoaded(image, iType);
    return ok ? -1 : 0;
}

int32_t rkxImageList::AddFromPictureBox(int32_t hDC, Variant& pic, const Variant& vKey, int32_t LeftPixels,
                                        int32_t TopPixels, int32_t lBackColor) {
    if (!list_) return 0;
    // pic is only read when it holds an object; otherwise no background pixel or picture size can
    // be found.
    plat::host::ObjectRef box = pic.IsObject() ? pic.Object() : nullptr;
    const auto dc = static_cast<plat::HDC>(hDC);
    // Both the memory context and the list-sized bitmap are made compatible with hDC, the context
    // the pixels are copied from.
    const plat::MemoryDC mem(dc);
    const plat::GdiObject bitmap(plat::CreateCompatibleBitmap(dc, width_, height_));
    int32_t result = 0;
    if (mem && bitmap) {
        // The grey RGB(192,192,192) stays as the background when neither the box nor lBackColor
        // gives a usable colour, including when a property read throws.
        plat::COLORREF back = 0xC0C0C0;
        try {
            if (lBackColor == kAutomaticColour) {
                if (box)
                    back = plat::GetPixel(static_cast<plat::HDC>(plat::host::CLng(box->Get("hDC"))), 0, 0);
            } else {
                plat::COLORREF t = TranslateColour(static_cast<plat::OLE_COLOR>(lBackColor));
                if (t != plat::CLR_INVALID) back = t;
            }
        } catch (const std::exception&) {
        }
        // When there is no picture, bm stays all zero, the copy below is skipped and the image is
        // plain background.
        plat::BITMAP bm{};
        try {
            if (box)
                if (plat::PicturePtr p = plat::host::PictureOf(box->Get("Picture")))
                    plat::GetObject(p->Handle(), sizeof bm, &bm);
        } catch (const std::exception&) {
        }
        {
            // The list copies the bitmap, which it can only do once no context holds it.
            const plat::ScopedSelect selected(mem.dc(), bitmap.get());
            FillSolid(mem.dc(), 0, 0, width_, height_, back);
            // The copy is clipped to the part of the picture past the offsets. For example, with a
            // 40x30 picture, LeftPixels 30 and a 16x16 list, cw is min(16, 10) = 10 and ch is 16.
            const int cw = std::min(width_, bm.bmWidth - LeftPixels);
            const int ch = std::min(height_, bm.bmHeight - TopPixels);
            if (cw > 0 && ch > 0)
                plat::BitBlt(mem.dc(), 0, 0, cw, ch, dc, LeftPixels, TopPixels, plat::SRCCOPY);
        }
        // The fill colour is also the mask colour, so the uncovered area becomes transparent. The
        // image is appended, so the new count is its 1-based index; the list keeps a copy, and
        // bitmap is deleted on return.
        if (AddFromHandle(static_cast<int32_t>(bitmap.get()), IMAGE_BITMAP, vKey, static_cast<int32_t>(back),
                          Variant::Missing()))
            result = ImageCount();
    }
    return result;
}

void rkxImageList::RemoveImage(const Variant& vKey) {
    const int i = ItemIndex(vKey);
    // The key is erased at the same index, so the keys after it move up with their images.
    if (!list_ || i < 0) return;
    plat::ImageList_Remove(list_, i);
    if (static_cast<size_t>(i) < keys_.size()) keys_.erase(keys_.begin() + i);
    ResizeKeys();
    ReportImagesChanged();
    Refresh();
}

void rkxImageList::SwapOrCopyImage(const Variant& vKeySrc, const Variant& vKeyDst, eilSwapTypes eSwap) {
    const int a = ItemIndex(vKeySrc), b = ItemIndex(vKeyDst);
    if (!list_ || a < 0 || b < 0) return;
    // ILCF_SWAP exchanges the two images, while ILCF_MOVE copies the source image over the
    // destination.
    plat::ImageList_Copy(list_, a, list_, b, eSwap == eilSwap ? plat::ILCF_SWAP : plat::ILCF_MOVE);
    // ResizeKeys makes sure both indexes exist in keys_ before the swap.
    ResizeKeys();
    std::swap(keys_[a], keys_[b]);
    PropertyChanged("Images");
    PropertyChanged("Size");
}

// ---- files ---------------------------------------------------------------------------------------------

plat::Bytes rkxImageList::ImageRecords(std::vector<std::string>* keys) const {
    plat::Bytes records;
    const plat::OwnedDC display = MakeDisplayDC();
    const int count = ImageCount();
    for (int i = 0; i < count; ++i) {
        const plat::HICON handle =
            plat::ImageList_GetIcon(list_, i, keys ? plat::ILD_TRANSPARENT : plat::ILD_NORMAL);
        // An image whose icon cannot be had gives no record and no key, so the records and keys
        // stay one to one.
        if (!handle || handle == static_cast<plat::HICON>(-1)) continue;
        const plat::OwnedIcon icon(handle);
        if (AppendIconRecord(icon.get(), display.get(), records) && keys)
            keys->push_back(static_cast<size_t>(i) < keys_.size() ? keys_[i] : std::string());
    }
    return records;
}

RecordsAdded rkxImageList::AddRebuiltIcons(std::span<const uint8_t> records) {
    const plat::OwnedDC display = MakeDisplayDC();
    // The icons come back in record order, with 0 for each record that could not be rebuilt.
    DecodedRecords run = DecodeIconRecords(records, display.get());
    RecordsAdded result;
    result.whole = run.whole;
    for (plat::HICON handle : run.icons) {
        const plat::OwnedIcon icon(handle); // the list keeps its own copy
        // The added entries line up with the records, which KeysOfAddedImages needs to drop the
        // keys of records that gave no image.
        result.added.push_back(handle && plat::ImageList_AddIcon(list_, icon.get()) >= 0);
    }
    return result;
}

bool rkxImageList::SaveToFile(const std::string& sFile) {
    if (!list_) return false;
    std::vector<std::string> keys;
    ImageListFileData data;
    data.imageWidth = width_;
    data.imageHeight = height_;
    data.colourDepth = depth_;
    // keys receives one entry per record written, so it matches the records even when an image is
    // skipped.
    data.images = ImageRecords(&keys);
    // Nothing to save is refused before the file is touched.
    if (data.images.empty()) throw plat::host::Error(plat::host::errSubscriptOutOfRange, ErrorSource());
    for (const std::string& k : keys)
        data.keys += plat::Utf8ToAnsi(k) + std::string(kKeySeparatorAnsi);
    data.keys += kKeySeparatorAnsi;
    const plat::Bytes bytes = EncodeImageListFile(data);
    // A file LoadFromFile would refuse is not written: it would only replace one that can be read.
    if (bytes.size() > static_cast<uint64_t>(plat::kMaxImageFileBytes))
        throw plat::host::Error(plat::host::errOverflow, ErrorSource());
    // The old file stays whole until the new one is.
    const int error = plat::ReplaceFileContents(
        sFile, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        throw plat::host::Error(61, ErrorSource());             // disk full
    if (error != 0) throw plat::host::Error(75, ErrorSource()); // path/file access error
    return true;
}

bool rkxImageList::LoadFromFile(const std::string& sFile) {
    if (!list_) return false;
    auto bytes = plat::ReadImageFile(sFile);
    if (!bytes) throw plat::host::Error(53, ErrorSource()); // file not found
    ImageListFileRead read = DecodeImageListFile(bytes.value());
    // The file's geometry is applied even when a later part is faulty, so the list below is made
    // with it.
    if (read.headerRead) {
        width_ = read.data.imageWidth;
        height_ = read.data.imageHeight;
        depth_ = static_cast<eilColourDepth>(read.data.colourDepth);
    }
    // Create discards the current images and keys before any fault is checked, so a failing load
    // leaves an empty list.
    const bool created = Create();
    // From here the control's content has changed, whether the file proves whole or not. The host
    // hears of it on every way out, or a designer would not know the form has to be saved again.
    auto fail = [this](int32_t number) {
        ReportLoaded();
        throw plat::host::Error(number, ErrorSource());
    };
    // The decoder's fault is raised only now, after the list has been made again.
    if (read.errorNumber) fail(read.errorNumber);
    // A geometry no list can be made with (a width of 0, say) is a damaged file, not an empty one.
    if (!created) fail(plat::host::errInvalidFileFormat);
    // A file with no records is refused with the same error that SaveToFile gives for an empty
    // list.
    if (read.data.images.empty()) fail(plat::host::errSubscriptOutOfRange);
    // Keys are split on the single-byte separator before conversion, and only then turned to
    // UTF-8.
    keys_ = KeysOfAddedImages(AddRebuiltIcons(read.data.images), read.data.keys, kKeySeparatorAnsi);
    ResizeKeys();
    for (std::string& k : keys_)
        k = plat::AnsiToUtf8(k);
    ReportLoaded();
    return true;
}

void rkxImageList::ReportLoaded() {
    // Geometry, images and keys are all reported, then the control repaints.
    PropertyChanged("ImageWidth");
    PropertyChanged("ImageHeight");
    PropertyChanged("ColourDepth");
    ReportImagesChanged();
    Refresh();
}

// ---- design look -----------------------------------------------------------------------------------

void rkxImageList::PaintDesignLook(plat::HDC hdc, int W, int H) const {
    // The design look is a raised frame, the image count at the bottom left and the image size,
    // such as "16x16", centred at the top.
    DrawEdgeRect(hdc, 0, 0, W, H, plat::EDGE_RAISED, plat::BF_RECT);
    plat::SIZE x{};
    // The height of "X" serves as the line height for both texts.
    plat::GetTextExtentPoint32(hdc, "X", 1, &x);
    const int h = x.cy;
    const int mode = plat::SetBkMode(hdc, plat::TRANSPARENT);
    // The size's colour stays with the device context: the count of the next paint (a persistent
    // surface keeps its context) must again come out in the context's own text colour.
    const plat::COLORREF text = plat::GetTextColor(hdc);
    // With a control 38 high and a 13-pixel line, the count is drawn at y = 22, 3 pixels above the
    // bottom edge.
    DrawAlignedText(hdc, std::to_string(ImageCount()), 3, H - (h + 3), W - 6, h,
                    plat::DT_LEFT | plat::DT_SINGLELINE);
    DrawAlignedText(hdc, std::to_string(width_) + "x" + std::to_string(height_), 0, 2, W, H - 2,
                    plat::DT_CENTER | plat::DT_TOP | plat::DT_SINGLELINE, 0x80000000u | plat::COLOR_HOTLIGHT);
    plat::SetTextColor(hdc, text);
    plat::SetBkMode(hdc, mode);
}

void rkxImageList::About() {
    ShowAboutBox();
}

// ---- dispatch ----------------------------------------------------------------------------------------

const PropertyTable<rkxImageList>& rkxImageList::Properties() {
    using T = rkxImageList;
    using P = PropertyTable<T>;
    // Stored only: the list keeps its geometry until it is made again (Create, Clear, LoadFromFile).
    static const P table = P().Field("ImageWidth", 0x68030009, &T::width_, int32_t{16})
                               .ReportOnly()
                               .Field("ImageHeight", 0x68030008, &T::height_, int32_t{16})
                               .ReportOnly()
                               .Field("ColourDepth", 0x68030007, &T::depth_, ILC_COLOR)
                               .Range(ILC_COLOR, ILC_COLOR32)
                               .Returns("eilColourDepth")
                               .Setter(&T::SetColourDepth);
    // The table is built once, on first call, and is shared by ReadProperties, WriteProperties and
    // ClassDescription.
    return table;
}

const plat::host::ClassInfo& rkxImageList::ClassDescription() {
    using plat::host::OptionalParam;
    using B = plat::host::ClassBuilder<rkxImageList>;
    // The lambda runs once; every later call returns the same description.
    static const plat::host::ClassInfo info = [] {
        B b(kTypeName, "UxKit2.rkxImageList");
        b.Get("hImageList", 0, &rkxImageList::hImageList);
        Properties().Describe(b);
        // Defaults apply when a host call leaves a parameter out: lBackColor -1 selects the
        // automatic colour, and the colours with the high bit set are system colours, 0x80000005
        // for the window and 0x8000000F for the 3D face.
        b.Get("SystemColourDepth", 0x6803000A, &rkxImageList::SystemColourDepth)
            .Returns("eilColourDepth")
            .Get("ImageCount", 0x68030006, &rkxImageList::ImageCount)
            .Method("Create", 0x6003000C, &rkxImageList::Create)
            .Method("Destroy", 0x6003000D, &rkxImageList::Destroy)
            .Method("Clear", 0x60030010, &rkxImageList::Clear)
            .Get("ItemIndex", 0x68030005, &rkxImageList::ItemIndex, {"vKey"})
            .Hidden()
            .Get("ItemKey", 0x68030004, &rkxImageList::ItemKey, {"iIndex"})
            .Let("ItemKey", 0x68030004, &rkxImageList::SetItemKey, {"iIndex"})
            .Get("KeyExists", 0x68030003, &rkxImageList::KeyExists, {"sKey"})
            .Get("ItemPicture", 0x68030002, &rkxImageList::ItemPicture, {"vKey"})
            .Returns("IPictureDisp")
            .Get("ItemCopyOfIcon", 0x68030001, &rkxImageList::ItemCopyOfIcon, {"vKey"})
            .Method("AddFromFile", 0x60030011, &rkxImageList::AddFromFile,
                    {"sFileName", ParamInfo("iType").As("ImageTypes"), OptionalParam("vKey"),
                     ParamInfo("bMapSysColors", Variant(false)),
                     ParamInfo("lBackColor", Variant(int32_t(-1))), OptionalParam("vKeyAfter")})
            .Method("AddFromResourceID", 0x60030012, &rkxImageList::AddFromResourceID,
                    {"lID", "hInst", ParamInfo("iType").As("ImageTypes"), OptionalParam("vKey"),
                     ParamInfo("bMapSysColors", Variant(false)),
                     ParamInfo("lBackColor", Variant(int32_t(-1))), OptionalParam("vKeyAfter")})
            .Method("AddFromHandle", 0x60030013, &rkxImageList::AddFromHandle,
                    {"hImage", ParamInfo("iType").As("ImageTypes"), OptionalParam("vKey"),
                     ParamInfo("lBackColor", Variant(int32_t(-1))), OptionalParam("vKeyAfter")})
            .Method("AddFromPictureBox", 0x60030014, &rkxImageList::AddFromPictureBox,
                    {"hDC", ParamInfo("pic").ByRef(), OptionalParam("vKey"),
                     ParamInfo("LeftPixels", Variant(int32_t(0))),
                     ParamInfo("TopPixels", Variant(int32_t(0))),
                     ParamInfo("lBackColor", Variant(int32_t(-1)))})
            .Method("RemoveImage", 0x6003000F, &rkxImageList::RemoveImage, {"vKey"})
            .Method("SwapOrCopyImage", 0x6003000B, &rkxImageList::SwapOrCopyImage,
                    {"vKeySrc", "vKeyDst", ParamInfo("eSwap", Variant(int32_t(eilSwap))).As("eilSwapTypes")})
            .Method("DrawImage", 0x6003000E, &rkxImageList::DrawImage,
                    {"vKey", "hDC", "xPixels", "yPixels", ParamInfo("bSelected", Variant(false)),
                     ParamInfo("bCut", Variant(false)), ParamInfo("bDisabled", Variant(false)),
                     ParamInfo("oCutDitherColour", Variant(uint32_t(0x80000005))),
                     ParamInfo("hExternalIml", Variant(int32_t(0)))})
            .Get("ImagePictureStrip", 0x68030000, &rkxImageList::ImagePictureStrip,
                 {OptionalParam("vStartKey"), OptionalParam("vEndKey"),
                  ParamInfo("oBackColor", Variant(uint32_t(0x8000000F)))})
            .Returns("IPictureDisp")
            .Method("SaveToFile", 0x60030017, &rkxImageList::SaveToFile, {"sFile"})
            .Method("LoadFromFile", 0x60030018, &rkxImageList::LoadFromFile, {"sFile"})
            .Method("About", plat::host::DISPID_ABOUTBOX, &rkxImageList::About)
            .Creatable();
        return b.Build();
    }();
    return info;
}

void rkxImageList::RegisterTypes(plat::host::TypeLibrary& library) {
    // Registers the enums that the class's Returns and As entries name, then the class itself.
    library.RegisterEnum({"eilColourDepth",
                          {{"ILC_COLOR", ILC_COLOR},
                           {"ILC_COLOR4", ILC_COLOR4},
                           {"ILC_COLOR8", ILC_COLOR8},
                           {"ILC_COLOR16", ILC_COLOR16},
                           {"ILC_COLOR24", ILC_COLOR24},
                           {"ILC_COLOR32", ILC_COLOR32}}});
    library.RegisterEnum(
        {"ImageTypes",
         {{"IMAGE_BITMAP", IMAGE_BITMAP}, {"IMAGE_ICON", IMAGE_ICON}, {"IMAGE_CURSOR", IMAGE_CURSOR}}});
    library.RegisterEnum({"eilSwapTypes", {{"eilCopy", eilCopy}, {"eilSwap", eilSwap}}});
    library.RegisterEnum({"eilIconState", {{"Normal", Normal}, {"Disabled", Disabled}}});
    library.Register(rkxImageList::ClassDescription());
}

} // namespace uxkit2
