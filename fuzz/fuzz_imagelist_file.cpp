// libFuzzer target over the image-list decoders: the image-list file (header, icon records, key
// string) and the property bag's "Images" value as the control reads it.
//
// A file that decodes must encode back to the same bytes up to the end of its key string; every
// rebuilt icon must write a record that decodes again; every handle made must be gone after each
// input.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/PropertyBag.h"
#include "uxkit2/imagelist/modImageListData.h"
#include "uxkit2/imagelist/rkxImageList.h"

using namespace plat;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void UseRecords(std::span<const uint8_t> records, HDC display) {
    for (HICON icon : uxkit2::DecodeIconRecords(records, display).icons) {
        if (!icon) continue; // a record passed over
        Bytes again;
        Check(uxkit2::AppendIconRecord(icon, display, again));
        uxkit2::DecodedRecord back = uxkit2::DecodeIconRecord(again, 0, display);
        Check(back.length == again.size() && back.icon != 0);
        DestroyIcon(back.icon);
        DestroyIcon(icon);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static System sys;
    const size_t live = sys.handles().liveCount();
    std::span<const uint8_t> in(data, size);
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);

    uxkit2::ImageListFileRead file = uxkit2::DecodeImageListFile(in);
    if (file.errorNumber == 0) {
        Bytes encoded = uxkit2::EncodeImageListFile(file.data);
        const size_t n =
            file.data.keys.empty() && encoded.size() > size ? encoded.size() - 4 : encoded.size();
        Check(n <= size &&
              std::equal(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(n), data));
        UseRecords(file.data.images, display);
        std::vector<std::string> keys(file.data.images.size() % 7 + 1);
        uxkit2::FillKeysFromString(keys, size % 3, file.data.keys, uxkit2::kKeySeparatorAnsi);
    } else {
        Check(!file.error.empty());
    }
    DeleteDC(display);

    // The stored control: the input as its "Images", the tail as its keys.
    {
        host::PropertyBag bag;
        bag.WriteProperty("Size", host::Variant(static_cast<int32_t>(size)));
        bag.WriteProperty("Images", host::Variant(host::ByteArray(data, data + size)));
        bag.WriteProperty("Keys", host::Variant(std::string(reinterpret_cast<const char*>(data), size % 64)));
        auto list = std::make_shared<uxkit2::rkxImageList>();
        list->ReadProperties(bag);
        Check(list->Keys().size() == static_cast<size_t>(list->ImageCount()));
    }

    Check(sys.handles().liveCount() == live);
    return 0;
}
