#include "IlsCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "comctl/ImageList.h"
#include "core/Codepage.h"
#include "core/System.h"
#include "gdi/Gdi.h"
#include "gdi/ImageCodec.h"
#include "host/HostError.h"
#include "imagelist/modImageListData.h"
#include "imagelist/rkxImageList.h"

namespace uxkit2tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: uxkit2 ils info FILE\n"
                               "       uxkit2 ils export FILE DIR\n"
                               "       uxkit2 ils import DIR FILE [--size WxH]\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "uxkit2 ils: %s\n", message.c_str());
    return 1;
}

std::string Describe(const plat::host::Error& e) {
    return e.Description() + " (" + std::to_string(e.Number()) + ")";
}

int Info(const std::string& path) {
    plat::System sys;
    auto bytes = plat::ReadImageFile(path);
    if (!bytes) return Fail(path + ": " + bytes.error());
    uxkit2::ImageListFileRead file = uxkit2::DecodeImageListFile(bytes.value());
    if (file.errorNumber) return Fail(path + ": " + file.error);
    const auto& d = file.data;
    std::printf("image size %dx%d, colour depth %d, %zu bytes of image data, key string of %zu characters\n",
                d.imageWidth, d.imageHeight, d.colourDepth, d.images.size(), d.keys.size());
    plat::HDC display = plat::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    std::vector<std::pair<size_t, plat::HICON>> records;
    for (size_t at = 0; at < d.images.size();) {
        uxkit2::DecodedRecord r = uxkit2::DecodeIconRecord(d.images, at, display);
        if (r.length == 0) {
            std::printf("damaged record data at offset %zu: the rest is ignored\n", at);
            break;
        }
        records.emplace_back(r.length, r.icon);
        at += r.length;
    }
    plat::DeleteDC(display);
    std::vector<std::string> keys(records.size());
    uxkit2::FillKeysFromString(keys, 0, d.keys, uxkit2::kKeySeparatorAnsi);
    for (size_t i = 0; i < records.size(); ++i) {
        auto [length, icon] = records[i];
        plat::ICONINFO info;
        plat::BITMAP bm{};
        if (icon && plat::GetIconInfo(icon, &info)) {
            plat::GetObject(info.hbmColor, sizeof bm, &bm);
            plat::DeleteObject(info.hbmColor);
            plat::DeleteObject(info.hbmMask);
        }
        std::printf("%4zu  %dx%d  %zu bytes  key \"%s\"%s\n", i + 1, bm.bmWidth, bm.bmHeight, length,
                    plat::AnsiToUtf8(keys[i]).c_str(), icon ? "" : "  (cannot be rebuilt)");
        if (icon) plat::DestroyIcon(icon);
    }
    return 0;
}

// A key made safe as part of a file name: letters, digits, '-' and '_' only.
std::string FileSafe(const std::string& key) {
    std::string out;
    for (unsigned char c : key)
        out += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
    return out;
}

int Export(const std::string& path, const std::string& dir) {
    plat::System sys;
    auto list = std::make_shared<uxkit2::rkxImageList>();
    list->InitProperties();
    try {
        list->LoadFromFile(path);
    } catch (const plat::host::Error& e) {
        return Fail(path + ": " + Describe(e));
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    const auto handle = static_cast<plat::HANDLE>(list->hImageList());
    for (int i = 0; i < list->ImageCount(); ++i) {
        plat::HICON icon = plat::ImageList_GetIcon(handle, i, plat::ILD_NORMAL);
        auto image = plat::ImageFromIcon(icon);
        plat::DestroyIcon(icon);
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
        const std::string out =
            (fs::path(dir) / (std::string(number) + (key.empty() ? "" : "-" + FileSafe(key)) + ".png"))
                .string();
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

int Import(const std::string& dir, const std::string& path, const std::vector<std::string>& rest) {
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
    int w = 0, h = 0;
    for (size_t i = 0; i + 1 < rest.size(); ++i)
        if (rest[i] == "--size" && std::sscanf(rest[i + 1].c_str(), "%dx%d", &w, &h) != 2)
            return Fail("--size takes WxH");
    if (w <= 0 || h <= 0) {
        auto bytes = plat::ReadImageFile(files.front().string());
        auto first =
            bytes ? plat::DecodeImage(bytes.value()) : plat::CodecResult<plat::Image>::failure(bytes.error());
        if (!first) return Fail(files.front().string() + ": " + first.error());
        w = first.value().width;
        h = first.value().height;
    }
    auto list = std::make_shared<uxkit2::rkxImageList>();
    list->SetImageWidth(w);
    list->SetImageHeight(h);
    if (!list->Create())
        return Fail("cannot make an image list of " + std::to_string(w) + "x" + std::to_string(h));
    for (const fs::path& f : files) {
        const std::string key = KeyFromName(f);
        if (!list->AddFromFile(f.string(), uxkit2::IMAGE_ICON,
                               key.empty() ? plat::host::Variant::Missing() : plat::host::Variant(key), false,
                               -1, plat::host::Variant::Missing()))
            return Fail(f.string() + ": cannot be added as a " + std::to_string(w) + "x" + std::to_string(h) +
                        " image");
        if (!key.empty() && list->Keys().back() != key)
            std::fprintf(stderr, "uxkit2 ils: %s: key \"%s\" already used, left out\n", f.string().c_str(),
                         key.c_str());
    }
    try {
        list->SaveToFile(path);
    } catch (const plat::host::Error& e) {
        return Fail(path + ": " + Describe(e));
    }
    std::printf("wrote %s: %d images of %dx%d\n", path.c_str(), list->ImageCount(), w, h);
    return 0;
}

} // namespace

int Ils(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "info") return Info(args[1]);
    if (args.size() == 3 && args[0] == "export") return Export(args[1], args[2]);
    if (args.size() >= 3 && args[0] == "import")
        return Import(args[1], args[2], {args.begin() + 3, args.end()});
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace uxkit2tool
