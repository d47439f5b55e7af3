#include "IlsCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "ToolSupport.h"
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/core/Codepage.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/imagelist/modImageListData.h"
#include "uxkit2/imagelist/rkxImageList.h"

namespace uxkit2tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: uxkit2 ils info FILE\n"
                               "       uxkit2 ils export FILE DIR\n"
                               "       uxkit2 ils import DIR FILE [--size WxH]\n"
                               "       uxkit2 ils store FILE FORM NAME\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "uxkit2 ils: %s\n", message.c_str());
    return 1;
}

std::string Describe(const plat::host::Error& e) {
    return e.Description() + " (" + std::to_string(e.Number()) + ")";
}

// A file read record by record, as LoadFromFile would read it. `fault` names the file and the first
// damage found: a file that cannot be read at all (Inspect gives false), a record that cannot be read
// (the rest of the image data is lost), a record that cannot be rebuilt (its image is lost), or no
// image at all.
struct Inspection {
    uxkit2::ImageListFileData data;
    std::vector<uxkit2::DecodedRecord> records;
    std::vector<std::string> keys; // UTF-8, one per record
    std::string fault;

    Inspection() = default;
    Inspection(const Inspection&) = delete;
    Inspection& operator=(const Inspection&) = delete;
    ~Inspection() {
        for (const auto& r : records)
            if (r.icon) plat::DestroyIcon(r.icon);
    }
};

bool Inspect(const std::string& path, Inspection& in) {
    auto bytes = plat::ReadImageFile(path);
    if (!bytes) {
        in.fault = bytes.error(); // names the file
        return false;
    }
    uxkit2::ImageListFileRead file = uxkit2::DecodeImageListFile(bytes.value());
    if (file.errorNumber) {
        in.fault = path + ": " + file.error;
        return false;
    }
    in.data = std::move(file.data);
    const plat::OwnedDC display(plat::CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    uxkit2::RecordsAdded read;
    for (size_t at = 0; at < in.data.images.size();) {
        uxkit2::DecodedRecord r = uxkit2::DecodeIconRecord(in.data.images, at, display.get());
        if (r.length == 0) {
            in.fault = path + ": damaged record data at offset " + std::to_string(at) +
                       ": the rest of the images are lost";
            read.whole = false;
            break;
        }
        if (!r.icon && in.fault.empty())
            in.fault = path + ": image " + std::to_string(in.records.size() + 1) + " (offset " +
                       std::to_string(at) + ") cannot be rebuilt";
        in.records.push_back(r);
        // Every record read is listed with its key, whether it can be rebuilt or not.
        read.added.push_back(true);
        at += r.length;
    }
    if (in.records.empty() && in.fault.empty()) in.fault = path + ": the file holds no images";
    for (const std::string& k : uxkit2::KeysOfAddedImages(read, in.data.keys, uxkit2::kKeySeparatorAnsi))
        in.keys.push_back(plat::AnsiToUtf8(k));
    return true;
}

// Prints what the file holds; a damaged file is shown as far as it can be read and fails.
int Info(const std::string& path) {
    plat::System sys;
    Inspection in;
    if (!Inspect(path, in)) return Fail(in.fault);
    const auto& d = in.data;
    std::printf("image size %dx%d, colour depth %d, %zu bytes of image data, key string of %zu characters\n",
                d.imageWidth, d.imageHeight, d.colourDepth, d.images.size(), d.keys.size());
    for (size_t i = 0; i < in.records.size(); ++i) {
        const uxkit2::DecodedRecord& r = in.records[i];
        plat::ICONINFO info;
        plat::BITMAP bm{};
        if (r.icon && plat::GetIconInfo(r.icon, &info)) {
            const plat::GdiObject colour(info.hbmColor), mask(info.hbmMask);
            plat::GetObject(colour.get(), sizeof bm, &bm);
        }
        std::printf("%4zu  %dx%d  %zu bytes  key \"%s\"%s\n", i + 1, bm.bmWidth, bm.bmHeight, r.length,
                    in.keys[i].c_str(), r.icon ? "" : "  (cannot be rebuilt)");
    }
    return in.fault.empty() ? 0 : Fail(in.fault);
}

// A key as part of a file name: control characters and the characters that separate paths or that
// common file systems refuse become '_'; everything else, UTF-8 included, stays.
std::string FileSafe(const std::string& key) {
    std::string out;
    for (unsigned char c : key)
        out += c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) ? '_' : static_cast<char>(c);
    return out;
}

// Writes every image as a PNG; a damaged file writes nothing, since the images it would write are not
// all the file was meant to hold.
int Export(const std::string& path, const std::string& dir) {
    plat::System sys;
    {
        Inspection in;
        Inspect(path, in);
        if (!in.fault.empty()) return Fail(in.fault);
    }
    auto list = std::make_shared<uxkit2::rkxImageList>();
    list->InitProperties();
    try {
        list->LoadFromFile(path);
    } catch (const plat::host::Error& e) {
        return Fail(path + ": " + Describe(e));
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Fail(dir + ": " + ec.message());
    const auto handle = static_cast<plat::HANDLE>(list->hImageList());
    for (int i = 0; i < list->ImageCount(); ++i) {
        const plat::OwnedIcon icon(plat::ImageList_GetIcon(handle, i, plat::ILD_NORMAL));
        auto image = plat::ImageFromIcon(icon.get());
        if (!image) return Fail("image " + std::to_string(i + 1) + ": " + image.error());
        plat::Image& img = image.value();
        // The icon's mask becomes the PNG's alpha.
        for (size_t p = 0; p < img.px.size(); ++p) {
            const bool clear = p < img.mask.size() && img.mask[p];
            img.px[p] = (img.px[p] & 0x00FFFFFF) | (clear ? 0u : 0xFF000000u);
        }
        img.mask.clear();
        img.hasAlpha = true;
        auto png = plat::EncodePng(img);
        char number[16];
        std::snprintf(number, sizeof number, "%03d", i + 1);
        const std::string key = list->Keys()[static_cast<size_t>(i)];
        const std::string named = FileSafe(key);
        if (named != key)
            std::fprintf(stderr, "uxkit2 ils: image %d: key \"%s\" is written as \"%s\" in the file name\n",
                         i + 1, key.c_str(), named.c_str());
        const std::string out =
            (fs::path(dir) / (std::string(number) + (key.empty() ? "" : "-" + named) + ".png")).string();
        if (!png || !plat::WriteImageFile(out, png.value())) return Fail("cannot write " + out);
        std::printf("%s\n", out.c_str());
    }
    return 0;
}

// "001-open.png" gives the key "open", "002.png" no key, "folder.png" the key "folder".
std::string KeyFromName(const fs::path& file) {
    const std::string stem = file.stem().string();
    size_t digits = 0;
    while (digits < stem.size() && std::isdigit(static_cast<unsigned char>(stem[digits])))
        ++digits;
    if (digits == 0) return stem;
    if (digits == stem.size()) return {};
    return stem[digits] == '-' ? stem.substr(digits + 1) : stem;
}

// Makes a file of every PNG, BMP, ICO and CUR file of a folder, in name order, each keyed by its name.
// size: WxH of the images, or 0 x 0 for the size of the first file.
int Import(const std::string& dir, const std::string& path, int w, int h) {
    plat::System sys;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && (ext == ".png" || ext == ".bmp" || ext == ".ico" || ext == ".cur"))
            files.push_back(entry.path());
    }
    if (ec) return Fail(dir + ": " + ec.message());
    if (files.empty()) return Fail(dir + ": no PNG, BMP, ICO or CUR files");
    std::sort(files.begin(), files.end());
    if (w == 0) {
        auto bytes = plat::ReadImageFile(files.front().string());
        auto first =
            bytes ? plat::DecodeImage(bytes.value()) : plat::CodecResult<plat::Image>::failure(bytes.error());
        if (!first) return Fail(files.front().string() + ": " + first.error());
        w = first.value().width;
        h = first.value().height;
    }
    // The records alone are weighed before anything is made, so that no one gathers gigabytes of images
    // to learn that the reader would refuse the file; the file itself is weighed whole when saved.
    if (w > plat::kMaxImageSide || h > plat::kMaxImageSide || int64_t{w} * h > plat::kMaxImagePixels)
        return Fail("images of " + std::to_string(w) + "x" + std::to_string(h) +
                    " are larger than an image list holds (" + std::to_string(plat::kMaxImageSide) +
                    " pixels a side, " + std::to_string(plat::kMaxImagePixels) + " pixels in all)");
    const int64_t recordBytes = uxkit2::IconRecordLength(w, h);
    if (recordBytes > plat::kMaxImageFileBytes / static_cast<int64_t>(files.size()))
        return Fail(std::to_string(files.size()) + " images of " + std::to_string(w) + "x" +
                    std::to_string(h) + " make a file of " +
                    std::to_string(recordBytes * static_cast<int64_t>(files.size()) >> 20) +
                    " MB or more; an image-list file is read back only up to " +
                    std::to_string(plat::kMaxImageFileBytes >> 20) + " MB");
    auto list = std::make_shared<uxkit2::rkxImageList>();
    list->SetImageWidth(w);
    list->SetImageHeight(h);
    if (!list->Create())
        return Fail("cannot make an image list of " + std::to_string(w) + "x" + std::to_string(h));
    for (const fs::path& f : files) {
        // The loader only says yes or no: decode first so that a damaged file is named with its fault.
        auto bytes = plat::ReadImageFile(f.string());
        auto image =
            bytes ? plat::DecodeImage(bytes.value()) : plat::CodecResult<plat::Image>::failure(bytes.error());
        if (!image) return Fail(f.string() + ": " + image.error());
        const std::string key = KeyFromName(f);
        if (!list->AddFromFile(f.string(), uxkit2::IMAGE_ICON,
                               key.empty() ? plat::host::Variant::Missing() : plat::host::Variant(key), false,
                               -1, plat::host::Variant::Missing()))
            return Fail(f.string() + ": cannot be added as a " + std::to_string(w) + "x" + std::to_string(h) +
                        " image");
        if (key.empty()) continue;
        // Keys are stored in the single-byte character set, each ended by character 255.
        const std::string stored = plat::AnsiToUtf8(plat::Utf8ToAnsi(key));
        if (list->Keys().back() != key)
            std::fprintf(stderr, "uxkit2 ils: %s: key \"%s\" %s, the image has no key\n", f.string().c_str(),
                         key.c_str(),
                         key.find(uxkit2::kKeySeparatorUtf8) != std::string::npos ? "holds character 255"
                                                                                  : "is already used");
        else if (stored != key)
            std::fprintf(stderr, "uxkit2 ils: %s: key \"%s\" is stored as \"%s\"\n", f.string().c_str(),
                         key.c_str(), stored.c_str());
    }
    try {
        list->SaveToFile(path);
    } catch (const plat::host::Error& e) {
        if (e.Number() == plat::host::errOverflow)
            return Fail(path + ": the file would be larger than the " +
                        std::to_string(plat::kMaxImageFileBytes >> 20) +
                        " MB an image-list file is read back up to");
        return Fail(path + ": " + Describe(e));
    }
    std::printf("wrote %s: %d images of %dx%d\n", path.c_str(), list->ImageCount(), w, h);
    return 0;
}

// Puts the images of a file into the image list control NAME of a form file, as a designer does with
// LoadFromFile, and saves the form. A damaged file is refused whole: storing what could be read of it
// would lose images without a word.
int Store(const std::string& path, const std::string& formPath, const std::string& name) {
    plat::System sys;
    {
        Inspection in;
        if (!Inspect(path, in) || !in.fault.empty()) return Fail(in.fault);
    }
    auto form = LoadForm("ils", formPath, false, std::cerr);
    if (!form) return 1;
    auto extender = form->Find(name);
    auto list = extender
                    ? std::dynamic_pointer_cast<uxkit2::rkxImageList>(plat::host::Form::ControlOf(*extender))
                    : nullptr;
    if (!list) {
        form->Unload();
        return Fail(formPath + ": no image list named \"" + name + "\"");
    }
    bool loaded = false;
    try {
        loaded = list->LoadFromFile(path);
    } catch (const plat::host::Error& e) {
        form->Unload();
        return Fail(path + ": " + Describe(e));
    }
    if (!loaded) {
        form->Unload();
        return Fail(path + ": the images cannot be loaded");
    }
    const int count = list->ImageCount();
    try {
        form->SaveFile(formPath);
    } catch (const plat::host::Error& e) {
        form->Unload();
        return Fail(e.Description());
    }
    form->Unload();
    std::printf("stored %d images in %s of %s\n", count, name.c_str(), formPath.c_str());
    return 0;
}

} // namespace

int Ils(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "info") return Info(args[1]);
    if (args.size() == 3 && args[0] == "export") return Export(args[1], args[2]);
    if (args.size() == 3 && args[0] == "import") return Import(args[1], args[2], 0, 0);
    if (args.size() == 4 && args[0] == "store") return Store(args[1], args[2], args[3]);
    if (args.size() == 5 && args[0] == "import" && args[3] == "--size") {
        int w = 0, h = 0;
        char end = 0;
        if (std::sscanf(args[4].c_str(), "%dx%d%c", &w, &h, &end) != 2 || w <= 0 || h <= 0)
            return Fail("--size takes WxH, two whole numbers above 0, not \"" + args[4] + "\"");
        return Import(args[1], args[2], w, h);
    }
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace uxkit2tool
