// The stored form of image-list images: the icon record (an icon's header, its colour bitmap as a
// 24-bit bottom-up DIB and its mask as a 1-bit one), the key string, the image-list file, pictures
// made from handles and temporary file names.
//
// Every decoder here treats its input as hostile: a truncated or lying record or file never makes it
// read or write outside the data. A record whose length follows from its stored sizes is passed over
// whole when it cannot be rebuilt (an image of no width, say); only a record whose length cannot be
// told, or that runs past the data, ends the decoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/gdi/Picture.h"

namespace uxkit2 {

// The separator of stored keys: character 255, as one byte in the single-byte set (files) and as
// UTF-8 in property-bag text.
constexpr std::string_view kKeySeparatorAnsi = "\xFF";
constexpr std::string_view kKeySeparatorUtf8 = "\xC3\xBF";

// Sizes of one record of a w x h image: 60 + Sc + Sm bytes, with Sc = (3w + 3) h and
// Sm = r h where r is the whole (w + 7) / 8 rounded to even, padded to 4 bytes.
int64_t IconRecordColourArea(int64_t w, int64_t h);
int64_t IconRecordMaskArea(int64_t w, int64_t h);
int64_t IconRecordLength(int64_t w, int64_t h);

// Appends the record of an icon; displayDC is the device context its colour bits are read through.
// False (and nothing appended) when the icon's information or bits cannot be had.
bool AppendIconRecord(plat::HICON icon, plat::HDC displayDC, plat::Bytes& out);

// The outcome of decoding the record at an offset: the icon (0 when the record could not be rebuilt,
// in which case it adds no image) and the record's length. A length of 0 means the data holds no
// whole record there (a negative size, or a length beyond the data) and decoding must stop.
struct DecodedRecord {
    plat::HICON icon = 0;
    size_t length = 0;
};
DecodedRecord DecodeIconRecord(std::span<const uint8_t> data, size_t offset, plat::HDC displayDC);

// A run of records decoded: one icon per record read, in order, 0 for a record that could not be
// rebuilt (the caller destroys the others). `whole` is false when decoding stopped at a place where
// no whole record could be read: the records from there on are lost.
struct DecodedRecords {
    std::vector<plat::HICON> icons;
    bool whole = true;
};
DecodedRecords DecodeIconRecords(std::span<const uint8_t> data, plat::HDC displayDC);

// Which of a run's records became an image, in order, and whether the whole run was read.
struct RecordsAdded {
    std::vector<bool> added;
    bool whole = true;
};

// The keys of the images a run of records gave, from the key string stored with the records. The
// string holds one key per record, so it is cut for the records read (the last of them taking the
// rest, by the rule below) and the keys of records that gave no image are dropped: each image keeps
// its own key. When the run stopped early, the keys of the lost records stay apart from the last
// image's instead of running into it.
std::vector<std::string> KeysOfAddedImages(const RecordsAdded& records, std::string_view text,
                                           std::string_view separator);

// Fills keys from a key string, starting at index `start`: the string is cut at every separator and
// the pieces go to consecutive indexes; the last index of the table takes the whole rest of the string
// with the separators removed.
void FillKeysFromString(std::vector<std::string>& keys, size_t start, std::string_view text,
                        std::string_view separator);

// ---- image-list files --------------------------------------------------------------------------

struct ImageListFileData {
    int32_t imageWidth = 16;
    int32_t imageHeight = 16;
    int32_t colourDepth = 0;
    plat::Bytes images; // icon records
    std::string keys;   // single-byte characters: each key and character 255, then one more 255
};

// The file's bytes: width, height, colour depth, N, N bytes of records, L, L bytes of keys (all
// integers 32-bit little-endian).
plat::Bytes EncodeImageListFile(const ImageListFileData& data);

// How far a file could be read: the fields read before a fault stay filled in, and `error` says
// what was wrong (empty when the whole file was read).
struct ImageListFileRead {
    ImageListFileData data;
    bool headerRead = false; // width, height and colour depth are present
    int32_t errorNumber = 0; // 0, or the host's error number for the fault
    std::string error;
};
ImageListFileRead DecodeImageListFile(std::span<const uint8_t> bytes);

// ---- pictures from handles, temporary names ------------------------------------------------------

// Pictures that own the handle; nullptr for a 0 handle or one of the wrong kind.
plat::PicturePtr PictureFromBitmap(plat::HBITMAP bitmap);
plat::PicturePtr PictureFromIcon(plat::HICON icon);

// The host application's name (its executable's file name without extension) and directory.
std::string ApplicationName();
std::string ApplicationDirectory();
// The platform's temporary directory (ending with a separator), else the application's directory.
std::string TempDirectory();
// A new, empty, uniquely named file in the temporary directory whose name starts with up to the
// first three characters of prefix; empty when none could be made.
std::string TempFileName(const std::string& prefix);

} // namespace uxkit2
