/*
 * Keeps an ordered list of keyed bitmap and icon pictures and mirrors it into one platform image
 * list. ListImages edits the entries through its owner. After every change, Rebuild empties the
 * platform list and adds each picture again, so platform positions equal vector positions.
 * ListImage views an entry by 0-based position. ListImages holds only a weak reference to the
 * control, which keeps the one ListImages it hands out.
 */
#include "uxkit2/host/ImageListControl.h"

#include "uxkit2/core/Codepage.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/StdPicture.h"

namespace plat::host {

namespace {

// The control's own error numbers, raised with explicit descriptions since StandardErrorText has
// no text for them.
constexpr int32_t errIndexOutOfBounds = 35600;
constexpr int32_t errElementNotFound = 35601;
constexpr int32_t errKeyNotUnique = 35602;

bool KeysEqual(const std::string& a, const std::string& b) {
    return NamesEqual(a, b);
}

} // namespace

// ---- ListImage -----------------------------------------------------------------------------------

const ClassInfo& ListImage::Class() const {
    static const ClassInfo info = ClassBuilder<ListImage>("ListImage")
                                      .Get("Index", 1, &ListImage::Index)
                                      .Get("Key", 2, &ListImage::Key)
                                      .Get("Picture", 4, &ListImage::Picture)
                                      .Method("Draw", 5, &ListImage::Draw,
                                              {"hDC", ParamInfo("x", Variant(0)), ParamInfo("y", Variant(0)),
                                               ParamInfo("Style", Variant(0))})
                                      .Build();
    return info;
}

std::string ListImage::Key() const {
    // A ListImage keeps its position after later removals, so a position past the end yields an
    // empty key, and Picture yields Nothing, rather than failing.
    return index_ < static_cast<int>(owner_->images_.size()) ? owner_->images_[index_].key : std::string();
}

Variant ListImage::Picture() const {
    if (index_ >= static_cast<int>(owner_->images_.size())) return Variant::Nothing();
    return Variant(StdPicture::Wrap(owner_->images_[index_].picture));
}

void ListImage::Draw(int32_t hDC, int32_t x, int32_t y, int32_t style) {
    HIMAGELIST list = owner_->EnsureList();
    // The list is made even when nothing is drawn; the style is passed unchanged to
    // ImageList_Draw.
    if (hDC != 0) ImageList_Draw(list, index_, static_cast<HDC>(hDC), x, y, static_cast<UINT>(style));
}

// ---- ListImages ----------------------------------------------------------------------------------

const ClassInfo& ListImages::Class() const {
    static const ClassInfo info =
        ClassBuilder<ListImages>("ListImages")
            .Method("Item", DISPID_VALUE, &ListImages::Item, {"Index"})
            .Get("Count", 1, &ListImages::Count)
            .Method("Add", 2, &ListImages::Add,
                    {OptionalParam("Index"), OptionalParam("Key"), ParamInfo("Picture")})
            .Method("Remove", 3, &ListImages::Remove, {"Index"})
            .Method("Clear", 4, &ListImages::Clear)
            .Build();
    return info;
}

std::shared_ptr<ImageListControl> ListImages::Owner() const {
    auto owner = owner_.lock();
    // Raised once the control has been released while this collection is still held.
    if (!owner) throw Error(errObjectNotSet, "ListImages");
    return owner;
}

int32_t ListImages::Count() const {
    return static_cast<int32_t>(Owner()->images_.size());
}

std::shared_ptr<ListImage> ListImages::Item(const Variant& index) {
    auto owner = Owner();
    return std::make_shared<ListImage>(owner, owner->Find(index));
}

std::shared_ptr<ListImage> ListImages::Add(const Variant& index, const Variant& key, const Variant& picture) {
    auto owner = Owner();
    PicturePtr pic = PictureOf(picture);
    // The picture is checked first, then the key, then the position, and the list is made before
    // inserting, so every failure leaves the entries as they were.
    if (!pic || (pic->Type() != PICTYPE_BITMAP && pic->Type() != PICTYPE_ICON))
        throw Error(errInvalidPropertyValue, "ListImages");
    // A missing or Empty key becomes an empty key, which is never checked for uniqueness and never
    // found by Find.
    std::string k = key.IsMissing() || key.IsEmpty() ? std::string() : CStr(key);
    if (!k.empty())
        for (const auto& e : owner->images_)
            if (KeysEqual(e.key, k))
                throw Error(errKeyNotUnique, "ListImages", "Key is not unique in collection");
    size_t at = owner->images_.size();
    if (!index.IsMissing() && !index.IsEmpty()) {
        int32_t n = CLng(index);
        // Position Count+1 appends: with three images, Index 4 adds at the end, while 0 or 5
        // raises 35600.
        if (n < 1 || n > static_cast<int32_t>(at) + 1)
            throw Error(errIndexOutOfBounds, "ListImages", "Index out of bounds");
        at = static_cast<size_t>(n - 1);
    }
    HIMAGELIST list = owner->EnsureList();
    if (!list) throw Error(errInvalidPropertyValue, "ListImages");
    owner->images_.insert(owner->images_.begin() + static_cast<std::ptrdiff_t>(at), {k, pic});
    owner->Rebuild();
    return std::make_shared<ListImage>(owner, static_cast<int>(at));
}

void ListImages::Remove(const Variant& index) {
    auto owner = Owner();
    int i = owner->Find(index);
    // Find raises for a bad position or key, so erase always gets a valid position.
    owner->images_.erase(owner->images_.begin() + i);
    owner->Rebuild();
}

void ListImages::Clear() {
    auto owner = Owner();
    owner->images_.clear();
    owner->Rebuild();
}

// ---- ImageListControl ----------------------------------------------------------------------------

ImageListControl::~ImageListControl() {
    if (list_) ImageList_Destroy(list_);
}

const ClassInfo& ImageListControl::Class() const {
    static const ClassInfo info =
        ClassBuilder<ImageListControl>("ImageList", "Host.ImageList")
            .Get("hImageList", 1, &ImageListControl::hImageList)
            .Property("ImageWidth", 2, &ImageListControl::ImageWidth, &ImageListControl::SetImageWidth)
            .Property("ImageHeight", 3, &ImageListControl::ImageHeight, &ImageListControl::SetImageHeight)
            .Property("MaskColor", 4, &ImageListControl::MaskColor, &ImageListControl::SetMaskColor)
            .Get("ListImages", 5, &ImageListControl::GetListImages)
            .Creatable()
            .Build();
    return info;
}

void ImageListControl::SetImageWidth(int32_t w) {
    // The same size may be set again while images exist; only a different one is refused.
    if (w < 1 || (w != width_ && !images_.empty())) throw Error(errInvalidPropertyValue, "ImageList");
    // With no images, a changed size destroys the platform list, so the next EnsureList makes it
    // at the new size.
    if (w != width_ && list_) {
        ImageList_Destroy(list_);
        list_ = 0;
    }
    width_ = w;
}

void ImageListControl::SetImageHeight(int32_t h) {
    if (h < 1 || (h != height_ && !images_.empty())) throw Error(errInvalidPropertyValue, "ImageList");
    if (h != height_ && list_) {
        ImageList_Destroy(list_);
        list_ = 0;
    }
    height_ = h;
}

int32_t ImageListControl::hImageList() {
    return static_cast<int32_t>(EnsureList());
}

std::shared_ptr<ListImages> ImageListControl::GetListImages() {
    // Made on first request and kept, so every call returns the same collection object.
    if (!listImages_)
        listImages_ =
            std::make_shared<ListImages>(std::static_pointer_cast<ImageListControl>(shared_from_this()));
    return listImages_;
}

HIMAGELIST ImageListControl::EnsureList() {
    // Starts with room for 4 images and grows by 4, in 24-bit colour with a mask, at whatever
    // width_ and height_ hold at this moment.
    if (!list_) list_ = ImageList_Create(width_, height_, ILC_COLOR24 | ILC_MASK, 4, 4);
    return list_;
}

int ImageListControl::Find(const Variant& index) const {
    // A numeric index is a 1-based position, so 2 returns 1; anything else is converted to text
    // and looked up as a key.
    if (index.HoldsNumber()) {
        int32_t n = CLng(index);
        if (n < 1 || n > static_cast<int32_t>(images_.size()))
            throw Error(errIndexOutOfBounds, "ListImages", "Index out of bounds");
        return n - 1;
    }
    std::string key = CStr(index);
    for (size_t i = 0; i < images_.size(); ++i)
        if (!images_[i].key.empty() && KeysEqual(images_[i].key, key)) return static_cast<int>(i);
    throw Error(errElementNotFound, "ListImages", "Element not found");
}

// The platform list follows the pictures in order; rebuilt whole, since images are few and this
// keeps insertion and removal in one place.
void ImageListControl::Rebuild() {
    HIMAGELIST list = EnsureList();
    ImageList_RemoveAll(list);
    for (const auto& e : images_) {
        // Bitmaps take the mask colour current at the rebuild, so a MaskColor change reaches
        // existing bitmaps only at the next change to the list.
        if (e.picture->Type() == PICTYPE_ICON)
            ImageList_AddIcon(list, static_cast<HICON>(e.picture->Handle()));
        else
            ImageList_AddMasked(list, static_cast<HBITMAP>(e.picture->Handle()), maskColour_);
    }
}

} // namespace plat::host
