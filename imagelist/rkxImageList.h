// The image list control: one platform image list of equally sized images, each with an optional
// text key, that the other controls draw their pictures from.
//
// Public image numbers are 1-based; the platform list and the key table are 0-based ("index"). Keys
// are looked up without regard to case (ItemIndex) and compared exactly for uniqueness (KeyExists and
// the key rule). The images persist as icon records in the property bag ("Images") and in image-list
// files (SaveToFile / LoadFromFile).
//
// On a form it is a 38 x 38 box: at design time its surface shows the image count and the image size
// (Paint, repainted after every change of the images); at run time it serves other controls only and
// its surface stays hidden.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <span>

#include "uxkit2/core/Types.h"
#include "uxkit2/framework/ControlBase.h"
#include "uxkit2/framework/PropertyTable.h"
#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/imagelist/modImageListData.h"

namespace uxkit2 {

enum eilColourDepth : int32_t {
    ILC_COLOR = 0,
    ILC_COLOR4 = 4,
    ILC_COLOR8 = 8,
    ILC_COLOR16 = 16,
    ILC_COLOR24 = 24,
    ILC_COLOR32 = 32,
};
enum ImageTypes : int32_t { IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2 };
enum eilSwapTypes : int32_t { eilCopy = 0, eilSwap = 1 };
enum eilIconState : int32_t { Normal = 0, Disabled = 1 };

class rkxImageList : public ControlBase {
  public:
    using Variant = plat::host::Variant;

    rkxImageList() = default;
    ~rkxImageList() override;
    static const plat::host::ClassInfo& ClassDescription();
    const plat::host::ClassInfo& Class() const override { return ClassDescription(); }
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    // ---- lifecycle ----
    void InitProperties() override;
    void ReadProperties(plat::host::PropertyBag& bag) override;
    void WriteProperties(plat::host::PropertyBag& bag) override;
    void Show() override;
    // Keeps the control at 38 x 38 pixels, whatever size it is given.
    void Resize() override;
    // The design look on the surface (nothing at run time).
    void Paint() override;
    // The repaint after a change: Paint, unless Redraw is off.
    void Refresh() override;
    void Terminate() override;

    // ---- geometry (stored only: the list keeps its size until it is made again) ----
    int32_t hImageList() const { return static_cast<int32_t>(list_); }
    int32_t ImageWidth() const { return width_; }
    void SetImageWidth(int32_t w) { Properties().Set(*this, "ImageWidth", w); }
    int32_t ImageHeight() const { return height_; }
    void SetImageHeight(int32_t h) { Properties().Set(*this, "ImageHeight", h); }
    eilColourDepth ColourDepth() const { return depth_; }
    void SetColourDepth(eilColourDepth depth);
    eilColourDepth SystemColourDepth() const;
    int16_t ImageCount() const;

    bool Create();
    void Destroy();
    void Clear();

    // ---- keys ----
    int32_t ItemIndex(const Variant& vKey) const;
    Variant ItemKey(int32_t iIndex) const;
    void SetItemKey(int32_t iIndex, const Variant& value);
    bool KeyExists(const std::string& sKey) const;

    // ---- images out ----
    Variant ItemPicture(const Variant& vKey) const;
    int32_t ItemCopyOfIcon(const Variant& vKey) const;
    int32_t DrawImage(const Variant& vKey, int32_t hDC, int16_t xPixels, int16_t yPixels, bool bSelected,
                      bool bCut, bool bDisabled, uint32_t oCutDitherColour, int32_t hExternalIml) const;
    Variant ImagePictureStrip(const Variant& vStartKey, const Variant& vEndKey, uint32_t oBackColor) const;

    // ---- images in ----
    int32_t AddFromFile(const std::string& sFileName, ImageTypes iType, const Variant& vKey,
                        bool bMapSysColors, int32_t lBackColor, const Variant& vKeyAfter);
    int32_t AddFromResourceID(int32_t lID, int32_t hInst, ImageTypes iType, const Variant& vKey,
                              bool bMapSysColors, int32_t lBackColor, const Variant& vKeyAfter);
    bool AddFromHandle(int32_t hImage, ImageTypes iType, const Variant& vKey, int32_t lBackColor,
                       const Variant& vKeyAfter);
    int32_t AddFromPictureBox(int32_t hDC, Variant& pic, const Variant& vKey, int32_t LeftPixels,
                              int32_t TopPixels, int32_t lBackColor);
    void RemoveImage(const Variant& vKey);
    void SwapOrCopyImage(const Variant& vKeySrc, const Variant& vKeyDst, eilSwapTypes eSwap);

    // ---- files ----
    bool SaveToFile(const std::string& sFile);
    bool LoadFromFile(const std::string& sFile);

    // The icon records of every image that can be taken as an icon, and the keys of those images.
    plat::Bytes ImageRecords(std::vector<std::string>* keys = nullptr) const;
    const std::vector<std::string>& Keys() const { return keys_; }

    // The design-time look on a client area of W x H.
    void PaintDesignLook(plat::HDC hdc, int W, int H) const;

    // The library's about box, modally; never raises.
    void About();

    // "<application>.qztyImageList", the source of the errors raised by keys and files.
    static std::string ErrorSource();

  private:
    // The saved properties: ImageWidth, ImageHeight and ColourDepth, in the order they are written.
    static const PropertyTable<rkxImageList>& Properties();

    void SetKey(int index, const Variant& value);
    void ResizeKeys();
    void ReportImagesChanged();
    // Sets the control's size to 38 x 38 pixels through its extender.
    void KeepSize();
    // After LoadFromFile, whole or not: geometry and images changed, repaint.
    void ReportLoaded();
    // Adds the image of every record that can be rebuilt; which records gave an image.
    RecordsAdded AddRebuiltIcons(std::span<const uint8_t> records);

    int32_t width_ = 16;
    int32_t height_ = 16;
    eilColourDepth depth_ = ILC_COLOR;
    plat::HANDLE list_ = 0;
    std::vector<std::string> keys_;
};

} // namespace uxkit2
