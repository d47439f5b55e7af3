// Picture objects as the form host hands them out: a type, a bitmap or icon handle the picture owns,
// and a size in HiMetric units (0.01 mm).
//
// Pictures are shared (std::shared_ptr): a control, a property bag and the application may hold the
// same one. The last holder's release deletes the handle, unless the picture was made with "don't
// own" (the caller keeps the handle). A picture belongs to the platform system that was current when
// it was made and must not outlive it.
#pragma once
#include <memory>
#include <span>
#include <string>

#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/ImageCodec.h"

namespace plat {

class System;

// Picture types.
constexpr short PICTYPE_UNINITIALIZED = -1;
constexpr short PICTYPE_NONE = 0;
constexpr short PICTYPE_BITMAP = 1;
constexpr short PICTYPE_METAFILE = 2;
constexpr short PICTYPE_ICON = 3;
constexpr short PICTYPE_ENHMETAFILE = 4;

// The description a picture is made from.
struct PICTDESC {
    UINT cbSizeofstruct = 20;
    UINT picType = PICTYPE_NONE;
    HANDLE handle = 0; // the bitmap (PICTYPE_BITMAP) or icon (PICTYPE_ICON)
    HPALETTE hpal = 0; // bitmaps only
};

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

class Picture {
  public:
    enum class Ownership { Own, DontOwn };

    // A picture of type none.
    static PicturePtr None();
    // Null for a handle of 0 or one that is not a bitmap / icon (a cursor counts as an icon).
    static PicturePtr FromBitmap(HBITMAP bitmap, Ownership own = Ownership::Own, HPALETTE palette = 0);
    static PicturePtr FromIcon(HICON icon, Ownership own = Ownership::Own);

    // BMP and PNG give a bitmap picture, ICO and CUR an icon picture (of the best entry).
    static CodecResult<PicturePtr> LoadFromMemory(std::span<const uint8_t> data);
    static CodecResult<PicturePtr> LoadFromFile(const std::string& path);

    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    short Type() const { return type_; }
    HANDLE Handle() const { return handle_; }
    HPALETTE hPal() const { return palette_; }
    // HiMetric: pixels x 2540 / 96, rounded to the nearest unit.
    LONG Width() const { return himetric_.cx; }
    LONG Height() const { return himetric_.cy; }
    SIZE pixelSize() const { return pixels_; }
    bool ownsHandle() const { return own_; }

    // A bitmap as 24-bit BMP, an icon as ICO (a cursor as CUR). A picture of type none has no data.
    CodecResult<Bytes> SaveToMemory() const;
    CodecResult<bool> SaveToFile(const std::string& path) const;

  private:
    Picture(short type, HANDLE handle, HPALETTE palette, SIZE pixels, bool own);

    short type_ = PICTYPE_NONE;
    HANDLE handle_ = 0;
    HPALETTE palette_ = 0;
    SIZE pixels_;
    SIZE himetric_;
    bool own_ = false;
    System* system_ = nullptr;
};

// HiMetric units for a length in pixels at the screen's resolution, rounded to nearest, halves away
// from zero.
LONG PixelsToHiMetric(LONG pixels, int pixelsPerInch = 96);
LONG HiMetricToPixels(LONG himetric, int pixelsPerInch = 96);

// The platform's picture-creation call: a picture from a description, optionally owning the handle.
// E_INVALIDARG for a missing description or output, a type other than none / bitmap / icon, or a
// handle that is not of the type given.
HRESULT OleCreatePictureIndirect(const PICTDESC* desc, BOOL own, PicturePtr* out);

} // namespace plat
