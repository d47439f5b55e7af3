/*
 * Wraps a bitmap or icon handle as a Picture, recording its pixel size and its HiMetric size at
 * the screen resolution current when the picture is made. A picture deletes its handle when
 * destroyed only if it owns it and its system is still current. Loading reads bytes, picks icon or
 * bitmap decoding by signature and wraps the new handle as owned. Saving encodes the handle back
 * through the codec. OleCreatePictureIndirect maps a description onto the same factories.
 */
#include "uxkit2/gdi/Picture.h"

#include "uxkit2/gdi/GdiObjects.h"

namespace plat {

namespace {

// a * b / c rounded to nearest, halves away from zero, as the platform's MulDiv.
LONG MulDivRound(int64_t a, int64_t b, int64_t c) {
    // A zero divisor gives -1.
    if (c == 0) return -1;
    int64_t n = a * b;
    bool negative = (n < 0) != (c < 0);
    n = n < 0 ? -n : n;
    int64_t d = c < 0 ? -c : c;
    // The magnitude is rounded and the sign restored afterwards, so halves go away from zero: 3 /
    // 2 gives 2 and -3 / 2 gives -2. At 96 pixels per inch, 100 pixels give (254000 + 48) / 96 =
    // 2646.
    int64_t q = (n + d / 2) / d;
    return static_cast<LONG>(negative ? -q : q);
}

} // namespace

LONG PixelsToHiMetric(LONG pixels, int pixelsPerInch) {
    return MulDivRound(pixels, 2540, pixelsPerInch);
}
LONG HiMetricToPixels(LONG himetric, int pixelsPerInch) {
    return MulDivRound(himetric, pixelsPerInch, 2540);
}

Picture::Picture(short type, HANDLE handle, HPALETTE palette, SIZE pixels, bool own)
    : type_(type), handle_(handle), palette_(palette), pixels_(pixels), own_(own),
      system_(&System::current()) {
    // The resolution is read once, so the HiMetric size stays fixed if it changes later.
    const int ppi = gdi::state().logPixels;
    himetric_ = {PixelsToHiMetric(pixels.cx, ppi), PixelsToHiMetric(pixels.cy, ppi)};
}

Picture::~Picture() {
    // A picture that outlived its system has nothing left to delete.
    if (!own_ || !handle_ || &System::current() != system_) return;
    if (type_ == PICTYPE_BITMAP)
        DeleteObject(handle_);
    else if (type_ == PICTYPE_ICON)
        DestroyIcon(handle_);
}

PicturePtr Picture::None() {
    return PicturePtr(new Picture(PICTYPE_NONE, 0, 0, SIZE{}, false));
}

PicturePtr Picture::FromBitmap(HBITMAP bitmap, Ownership own, HPALETTE palette) {
    const gdi::Bitmap* bm = gdi::bitmapFrom(bitmap);
    if (!bm) return nullptr;
    return PicturePtr(
        new Picture(PICTYPE_BITMAP, bitmap, palette, SIZE{bm->width, bm->height}, own == Ownership::Own));
}

PicturePtr Picture::FromIcon(HICON icon, Ownership own) {
    const gdi::Icon* ic = gdi::iconFrom(icon);
    if (!ic) return nullptr;
    return PicturePtr(new Picture(PICTYPE_ICON, icon, 0, SIZE{ic->width, ic->height}, own == Ownership::Own));
}

CodecResult<PicturePtr> Picture::LoadFromMemory(std::span<const uint8_t> data) {
    const ImageFormat format = DetectImageFormat(data);
    // Icon and cursor files load at 0 x 0, the best entry as it is; every other signature, unknown
    // ones included, goes to bitmap decoding, which reports the error.
    if (format == ImageFormat::Ico || format == ImageFormat::Cur) {
        CodecResult<HICON> icon = LoadIconFromMemory(data);
        if (!icon) return CodecResult<PicturePtr>::failure(icon.error());
        // The picture owns the newly made handle, as FromIcon defaults to Own.
        return FromIcon(icon.value());
    }
    CodecResult<HBITMAP> bitmap = LoadBitmapFromMemory(data);
    if (!bitmap) return CodecResult<PicturePtr>::failure(bitmap.error());
    return FromBitmap(bitmap.value());
}

CodecResult<PicturePtr> Picture::LoadFromFile(const std::string& path) {
    CodecResult<Bytes> bytes = ReadImageFile(path);
    if (!bytes) return CodecResult<PicturePtr>::failure(bytes.error());
    CodecResult<PicturePtr> picture = LoadFromMemory(bytes.value());
    // Only decoding errors get the path in front; read errors already come back as they are.
    if (!picture) return CodecResult<PicturePtr>::failure(path + ": " + picture.error());
    return picture;
}

CodecResult<Bytes> Picture::SaveToMemory() const {
    // Bitmaps are written at 24 bits, so alpha is not saved.
    if (type_ == PICTYPE_BITMAP) return EncodeBmp(handle_, 24);
    if (type_ == PICTYPE_ICON) return EncodeIco(handle_);
    return CodecResult<Bytes>::failure("picture has no image to save");
}

CodecResult<bool> Picture::SaveToFile(const std::string& path) const {
    CodecResult<Bytes> bytes = SaveToMemory();
    if (!bytes) return CodecResult<bool>::failure(bytes.error());
    return WriteImageFile(path, bytes.value());
}

HRESULT OleCreatePictureIndirect(const PICTDESC* desc, BOOL own, PicturePtr* out) {
    if (!desc || !out) return E_INVALIDARG;
    const auto ownership = own ? Picture::Ownership::Own : Picture::Ownership::DontOwn;
    PicturePtr picture;
    switch (desc->picType) {
    case PICTYPE_NONE:
        picture = Picture::None();
        break;
    case PICTYPE_BITMAP:
        picture = Picture::FromBitmap(desc->handle, ownership, desc->hpal);
        break;
    case PICTYPE_ICON:
        picture = Picture::FromIcon(desc->handle, ownership);
        break;
    // Metafile and any other types leave the picture null, which gives E_INVALIDARG below.
    default:
        break;
    }
    if (!picture) return E_INVALIDARG;
    *out = std::move(picture);
    return S_OK;
}

} // namespace plat
