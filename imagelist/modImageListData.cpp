/*
 * Reads and writes the image-list file and the icon records inside its image data. A file is four
 * little-endian 32-bit fields (width, height, colour depth, image data length), then the image
 * bytes, then an optional length-prefixed key string. A record is a 12-byte header, a colour
 * bitmap description followed by 24-bit bottom-up rows, then a mask description followed by 1-bit
 * rows. AppendIconRecord builds a record from an icon with GetIconInfo and GetDIBits.
 * DecodeIconRecord works out a record's length from its stored sizes alone, then rebuilds the icon
 * with SetDIBits and CreateIconIndirect; DecodeIconRecords steps from one record to the next by
 * that length. The key string is split into slots by FillKeysFromString, and a few helpers wrap
 * handles in pictures and locate application and temporary paths.
 */
#include "uxkit2/imagelist/modImageListData.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/HostError.h"

namespace uxkit2 {

using plat::Bytes;

namespace {

// Holds the icon flag, the x hotspot and the y hotspot, four bytes each, in the order
// AppendIconRecord writes them.
constexpr size_t kRecordHeader = 12;
// Made of four 4-byte fields (type, width, height, row bytes), two 2-byte fields (planes, bits per
// pixel) and a 4-byte zero, so width sits at +4 and height at +8.
constexpr size_t kBitmapDescription = 24;

// Writes the low byte first, which is the order GetU32 reads back.
void PutU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// The caller must make sure that bytes at through at+3 lie inside d, because span indexing does
// not check.
uint32_t GetU32(std::span<const uint8_t> d, size_t at) {
    return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
           static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}
int32_t GetI32(std::span<const uint8_t> d, size_t at) {
    return static_cast<int32_t>(GetU32(d, at));
}

// The bitmap description as stored: the bits pointer means nothing outside the process, so it is 0.
void PutDescription(Bytes& out, const plat::BITMAP& bm) {
    PutU32(out, static_cast<uint32_t>(bm.bmType));
    PutU32(out, static_cast<uint32_t>(bm.bmWidth));
    PutU32(out, static_cast<uint32_t>(bm.bmHeight));
    PutU32(out, static_cast<uint32_t>(bm.bmWidthBytes));
    PutU16(out, bm.bmPlanes);
    PutU16(out, bm.bmBitsPixel);
    PutU32(out, 0);
}

// A positive height gives bottom-up rows, matching the stored record, and the two-entry palette
// maps mask bit 0 to black and bit 1 to white.
plat::BITMAPINFO DibHeader(int w, int h, int bits) {
    plat::BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = h; // bottom-up
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = static_cast<plat::WORD>(bits);
    bmi.bmiHeader.biCompression = plat::BI_RGB;
    if (bits == 1) {
        bmi.bmiColors[0] = {0, 0, 0, 0};
        bmi.bmiColors[1] = {255, 255, 255, 0};
    }
    return bmi;
}

// Rejects zero and negative sides, so every later size product starts from positive values.
bool SizeBelievable(int64_t w, int64_t h) {
    return w >= 1 && h >= 1 && w <= plat::kMaxImageSide && h <= plat::kMaxImageSide;
}

// The bytes of `rows` rows of `rowBytes` each, when they fit in `room`; nothing for a negative size or
// an area beyond `room`, without ever forming a product that could overflow.
std::optional<uint64_t> AreaWithin(int64_t rowBytes, int64_t rows, uint64_t room) {
    // Dividing room by count avoids the multiplication: AreaWithin(99, 3, 300) gives 297 because
    // 300/3 = 100, while with room 296, 296/3 = 98 < 99 gives nothing. A count of 0 yields 0 with
    // no division.
    if (rowBytes < 0 || rows < 0) return std::nullopt;
    const auto row = static_cast<uint64_t>(rowBytes), count = static_cast<uint64_t>(rows);
    if (count != 0 && row > room / count) return std::nullopt;
    return row * count;
}

// What GetIconInfo tells of an icon; the two bitmaps it hands over go with the parts.
struct IconParts {
    plat::ICONINFO info{};
    plat::GdiObject colour, mask;

    // On success the two bitmaps from GetIconInfo are owned here and freed when the parts go;
    // either one may still be null, so callers check both.
    bool Get(plat::HICON icon) {
        if (!plat::GetIconInfo(icon, &info)) return false;
        colour.reset(info.hbmColor);
        mask.reset(info.hbmMask);
        return true;
    }
};

} // namespace

// Allows 3 bytes per pixel plus 3, which is never less than the 4-byte-padded 24-bit row GetDIBits
// writes; a 16 by 16 icon gets 51 * 16 = 816 bytes.
int64_t IconRecordColourArea(int64_t w, int64_t h) {
    return (3 * w + 3) * h;
}

int64_t IconRecordMaskArea(int64_t w, int64_t h) {
    // The stored row length rounds (w + 7) / 8 to the nearest whole number, halves to even, before
    // padding to 4 bytes; the stored format depends on exactly this.
    const auto bytes = static_cast<int64_t>(std::nearbyint(static_cast<double>(w + 7) / 8.0));
    // For width 16, 23/8 = 2.875 rounds to 3 and pads to 4, giving 64 bytes for 16 rows; for width
    // 13, 20/8 = 2.5 rounds to 2, which pads to 4 as well.
    return ((bytes + 3) / 4) * 4 * h;
}

// For a 16 by 16 icon this is 12 + 48 + 816 + 64 = 940 bytes.
int64_t IconRecordLength(int64_t w, int64_t h) {
    return static_cast<int64_t>(kRecordHeader + 2 * kBitmapDescription) + IconRecordColourArea(w, h) +
           IconRecordMaskArea(w, h);
}

bool AppendIconRecord(plat::HICON icon, plat::HDC displayDC, Bytes& out) {
    IconParts parts;
    // Nothing is written to out until every query has succeeded, so a false result leaves out
    // unchanged.
    if (!icon || !parts.Get(icon) || !parts.colour || !parts.mask) return false;
    plat::BITMAP colour{}, mask{};
    if (!plat::GetObject(parts.colour.get(), sizeof colour, &colour) ||
        !plat::GetObject(parts.mask.get(), sizeof mask, &mask))
        return false;
    const int w = colour.bmWidth, h = colour.bmHeight;
    if (!SizeBelievable(w, h) || mask.bmWidth != w || mask.bmHeight != h) return false;

    // The buffers are zero-filled, so any slack past the rows GetDIBits fills is stored as zeros,
    // and the stored length depends only on w and h.
    Bytes colourArea(static_cast<size_t>(IconRecordColourArea(w, h)), 0);
    Bytes maskArea(static_cast<size_t>(IconRecordMaskArea(w, h)), 0);
    plat::BITMAPINFO colourInfo = DibHeader(w, h, 24);
    plat::BITMAPINFO maskInfo = DibHeader(w, h, 1);
    if (plat::GetDIBits(displayDC, parts.colour.get(), 0, static_cast<plat::UINT>(h), colourArea.data(),
                        &colourInfo, plat::DIB_RGB_COLORS) == 0 ||
        plat::GetDIBits(displayDC, parts.mask.get(), 0, static_cast<plat::UINT>(h), maskArea.data(),
                        &maskInfo, plat::DIB_RGB_COLORS) == 0)
        return false;

    out.reserve(out.size() + static_cast<size_t>(IconRecordLength(w, h)));
    // The field order must match the offsets DecodeIconRecord reads: the hotspots at +4 and +8,
    // and each description's width and height at +4 and +8.
    PutU32(out, static_cast<uint32_t>(parts.info.fIcon));
    PutU32(out, parts.info.xHotspot);
    PutU32(out, parts.info.yHotspot);
    PutDescription(out, colour);
    out.insert(out.end(), colourArea.begin(), colourArea.end());
    PutDescription(out, mask);
    out.insert(out.end(), maskArea.begin(), maskArea.end());
    return true;
}

DecodedRecord DecodeIconRecord(std::span<const uint8_t> data, size_t offset, plat::HDC displayDC) {
    DecodedRecord result;
    // Needs the header and the colour description in hand before it can read the sizes that fix
    // the record's length.
    if (offset > data.size() || data.size() - offset < kRecordHeader + kBitmapDescription) return result;
    // The record's length follows from the two stored sizes alone; it is worked out against the bytes
    // that are left, so that no lying size can overflow it or lead outside the data.
    const uint64_t room = data.size() - offset;
    const int64_t w = GetI32(data, offset + kRecordHeader + 4);
    const int64_t h = GetI32(data, offset + kRecordHeader + 8);
    // A negative h is caught by AreaWithin; with w capped at the int32 range, 3 * w + 3 cannot
    // overflow int64.
    if (w < 0) return result;
    const auto colourArea = AreaWithin(3 * w + 3, h, room - kRecordHeader - kBitmapDescription);
    // Also demands room for the mask description after the colour rows, so the reads at maskAt + 4
    // to maskAt + 11 stay inside the data.
    if (!colourArea || room - kRecordHeader - kBitmapDescription - *colourArea < kBitmapDescription)
        return result;
    const size_t maskAt = offset + kRecordHeader + kBitmapDescription + static_cast<size_t>(*colourArea);
    const int64_t mw = GetI32(data, maskAt + 4);
    const int64_t mh = GetI32(data, maskAt + 8);
    if (mw < 0) return result;
    const auto maskArea =
        AreaWithin(IconRecordMaskArea(mw, 1), mh, data.size() - maskAt - kBitmapDescription);
    if (!maskArea) return result;
    // The length is set before the checks below, so a record that is passed over still lets the
    // walk step past it.
    result.length = maskAt - offset + kBitmapDescription + static_cast<size_t>(*maskArea);

    // A record of no width or height, whose two bitmaps disagree, or too large for the platform, is
    // passed over whole: it adds no image and the records after it are still read.
    if (!SizeBelievable(w, h) || mw != w || mh != h || w * h > plat::kMaxImagePixels) return result;
    const uint8_t* colourBits = data.data() + offset + kRecordHeader + kBitmapDescription;
    const uint8_t* maskBits = data.data() + maskAt + kBitmapDescription;

    // Both bitmaps are destroyed when the function returns, whether or not an icon is made.
    const plat::GdiObject colour(
        plat::CreateCompatibleBitmap(displayDC, static_cast<int>(w), static_cast<int>(h)));
    const plat::GdiObject mask(plat::CreateBitmap(static_cast<int>(w), static_cast<int>(h), 1, 1, nullptr));
    plat::BITMAPINFO colourInfo = DibHeader(static_cast<int>(w), static_cast<int>(h), 24);
    plat::BITMAPINFO maskInfo = DibHeader(static_cast<int>(w), static_cast<int>(h), 1);
    if (colour && mask &&
        plat::SetDIBits(displayDC, colour.get(), 0, static_cast<plat::UINT>(h), colourBits, &colourInfo,
                        plat::DIB_RGB_COLORS) != 0 &&
        plat::SetDIBits(displayDC, mask.get(), 0, static_cast<plat::UINT>(h), maskBits, &maskInfo,
                        plat::DIB_RGB_COLORS) != 0) {
        plat::ICONINFO info;
        // The stored icon flag is not read back; a decoded record always becomes an icon, with the
        // hotspots taken from the header.
        info.fIcon = 1;
        info.xHotspot = GetU32(data, offset + 4);
        info.yHotspot = GetU32(data, offset + 8);
        info.hbmColor = colour.get();
        info.hbmMask = mask.get();
        result.icon = plat::CreateIconIndirect(&info);
    }
    return result;
}

DecodedRecords DecodeIconRecords(std::span<const uint8_t> data, plat::HDC displayDC) {
    DecodedRecords run;
    size_t offset = 0;
    // The icons list keeps a null entry for each record that was passed over; a zero length means
    // the record could not be sized, so the walk stops and marks the run as not whole.
    while (offset < data.size()) {
        DecodedRecord record = DecodeIconRecord(data, offset, displayDC);
        if (record.length == 0) {
            run.whole = false;
            break;
        }
        run.icons.push_back(record.icon);
        offset += record.length;
    }
    return run;
}

// With added = {true, false, true}, whole = false and text "a|b|c|d|e" split on "|", the four
// slots get a, b, c and "de", and the keys returned are a and c.
std::vector<std::string> KeysOfAddedImages(const RecordsAdded& records, std::string_view text,
                                           std::string_view separator) {
    // When records were lost, one more place takes their keys, which then go with them.
    std::vector<std::string> pieces(records.added.size() + (records.whole ? 0 : 1));
    FillKeysFromString(pieces, 0, text, separator);
    std::vector<std::string> keys;
    for (size_t i = 0; i < records.added.size(); ++i)
        if (records.added[i]) keys.push_back(std::move(pieces[i]));
    return keys;
}

void FillKeysFromString(std::vector<std::string>& keys, size_t start, std::string_view text,
                        std::string_view separator) {
    // Slots before start are left alone, and slots the text never reaches keep their old contents.
    if (keys.empty() || separator.empty()) return;
    const size_t last = keys.size() - 1;
    size_t pos = 0;
    for (size_t index = start; index <= last; ++index) {
        // The last slot takes all remaining text with every separator removed: slots of size 3 and
        // "a,b,c,d" give a, b and "cd".
        if (index == last) {
            std::string rest;
            for (size_t p = pos; p < text.size();) {
                if (text.compare(p, separator.size(), separator) == 0) {
                    p += separator.size();
                } else {
                    rest += text[p++];
                }
            }
            keys[index] = std::move(rest);
            return;
        }
        const size_t cut = text.find(separator, pos);
        if (cut == std::string_view::npos) {
            keys[index] = std::string(text.substr(pos));
            return;
        }
        keys[index] = std::string(text.substr(pos, cut - pos));
        pos = cut + separator.size();
    }
}

// Always writes the key length, even for empty keys, whereas DecodeImageListFile accepts a file
// that ends right after the image data; such an input re-encodes four bytes longer.
Bytes EncodeImageListFile(const ImageListFileData& data) {
    Bytes out;
    out.reserve(20 + data.images.size() + data.keys.size());
    PutU32(out, static_cast<uint32_t>(data.imageWidth));
    PutU32(out, static_cast<uint32_t>(data.imageHeight));
    PutU32(out, static_cast<uint32_t>(data.colourDepth));
    PutU32(out, static_cast<uint32_t>(data.images.size()));
    out.insert(out.end(), data.images.begin(), data.images.end());
    PutU32(out, static_cast<uint32_t>(data.keys.size()));
    out.insert(out.end(), data.keys.begin(), data.keys.end());
    return out;
}

ImageListFileRead DecodeImageListFile(std::span<const uint8_t> bytes) {
    ImageListFileRead r;
    // Returns a copy of r holding whatever was read before the failure, including headerRead and
    // the header fields.
    auto fail = [&](int32_t number, const char* what) {
        r.errorNumber = number;
        r.error = what;
        return r;
    };
    constexpr int32_t errInputPastEnd = 62;
    if (bytes.size() < 12) return fail(errInputPastEnd, "the file ends inside its header");
    r.data.imageWidth = GetI32(bytes, 0);
    r.data.imageHeight = GetI32(bytes, 4);
    r.data.colourDepth = GetI32(bytes, 8);
    r.headerRead = true;
    if (bytes.size() < 16) return fail(errInputPastEnd, "the file ends before the image data length");
    const int32_t n = GetI32(bytes, 12);
    if (n < 0) return fail(plat::host::errInvalidFileFormat, "negative image data length");
    size_t at = 16;
    // Compares against the bytes that remain instead of forming at + n, so a huge n cannot wrap
    // the sum.
    if (static_cast<size_t>(n) > bytes.size() - at)
        return fail(errInputPastEnd, "the image data is cut short");
    r.data.images.assign(bytes.begin() + at, bytes.begin() + at + n);
    at += static_cast<size_t>(n);
    // A file that ends right after the image data is complete, with an empty key string.
    if (at == bytes.size()) return r;
    if (bytes.size() - at < 4) return fail(errInputPastEnd, "the file ends inside the key string length");
    const int32_t l = GetI32(bytes, at);
    at += 4;
    if (l < 0) return fail(plat::host::errInvalidFileFormat, "negative key string length");
    if (static_cast<size_t>(l) > bytes.size() - at)
        return fail(errInputPastEnd, "the key string is cut short");
    // Any bytes after the key string are ignored.
    r.data.keys.assign(reinterpret_cast<const char*>(bytes.data()) + at, static_cast<size_t>(l));
    return r;
}

plat::PicturePtr PictureFromBitmap(plat::HBITMAP bitmap) {
    // Returns null for a null handle or when OleCreatePictureIndirect reports a nonzero result.
    if (!bitmap) return nullptr;
    plat::PICTDESC desc;
    desc.picType = plat::PICTYPE_BITMAP;
    desc.handle = bitmap;
    plat::PicturePtr picture;
    return plat::OleCreatePictureIndirect(&desc, 1, &picture) == 0 ? picture : nullptr;
}

plat::PicturePtr PictureFromIcon(plat::HICON icon) {
    if (!icon) return nullptr;
    plat::PICTDESC desc;
    desc.picType = plat::PICTYPE_ICON;
    desc.handle = icon;
    plat::PicturePtr picture;
    return plat::OleCreatePictureIndirect(&desc, 1, &picture) == 0 ? picture : nullptr;
}

namespace {
std::filesystem::path ExecutablePath() {
    std::error_code ec;
    // Reads the Linux /proc/self/exe link; on failure the result is an empty path.
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}
} // namespace

std::string ApplicationName() {
    return ExecutablePath().stem().string();
}

std::string ApplicationDirectory() {
    std::string dir = ExecutablePath().parent_path().string();
    // The fallback to "." means the result always ends with a slash, so "/usr/bin/app" gives
    // "/usr/bin/" and an unknown path gives "./".
    if (dir.empty()) dir = ".";
    return dir + "/";
}

std::string TempDirectory() {
    std::error_code ec;
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    // Falls back to the application directory when the system gives no temporary directory.
    if (ec || dir.empty()) return ApplicationDirectory();
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string TempFileName(const std::string& prefix) {
    // Only the first three characters of prefix are used: "image" becomes "imaXXXXXX.tmp", and
    // mkstemps replaces the six X's while keeping the four-character ".tmp" suffix.
    std::string name = TempDirectory() + prefix.substr(0, 3) + "XXXXXX.tmp";
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

} // namespace uxkit2
