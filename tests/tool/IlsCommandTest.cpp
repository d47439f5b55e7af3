// `uxkit2 ils`, run as a user runs it: a folder of PNGs made into an image-list file, shown, written
// back out as PNGs and made again into the very same file; damaged files and bad arguments give a
// message naming the file and the fault, and a non-zero exit.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/Canvas.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/imagelist/rkxImageList.h"

namespace {

namespace fs = std::filesystem;
using plat::COLORREF;
using plat::RGB;

// The canvases are filled with this pure green, which none of the three image colours match, so
// counting it counts the pixels the draw left transparent.
constexpr COLORREF kFence = RGB(0, 255, 0);

using uxtest::Outcome;

std::string Read(const std::string& path) {
    return uxtest::ReadWholeFile(path);
}
std::string Quoted(const std::string& arg) {
    return uxtest::ShellQuoted(arg);
}

struct IlsCommand : testing::Test {
    uxtest::TempDir dir;

    // Each argument is shell-quoted, so paths with spaces survive, and the command runs in the
    // temporary folder. The Outcome carries the exit code and both outputs.
    Outcome Uxkit2(std::initializer_list<std::string> args) {
        std::string command = Quoted(UXKIT2_TOOL);
        for (const std::string& a : args)
            command += " " + Quoted(a);
        return uxtest::RunShellCommand(command, dir.path());
    }
    // A 16 x 16 PNG of one colour with transparent pixels where `clear` says.
    std::string Png(const std::string& folder, const std::string& name, COLORREF colour,
                    bool (*clear)(int x, int y)) {
        // Pixels are stored row by row from the top. Opaque pixels get 0xFF in the top byte over
        // the colour, and clear pixels are 0.
        plat::Image image;
        image.width = image.height = 16;
        image.hasAlpha = true;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                image.px.push_back(clear(x, y) ? 0u : 0xFF000000 | colour);
        fs::create_directories(dir.file(folder));
        const std::string path = dir.file(folder + "/" + name);
        auto png = plat::EncodePng(image);
        // EXPECT rather than ASSERT is used because the helper returns a value, so the path is
        // returned even when writing failed.
        EXPECT_TRUE(png && plat::WriteImageFile(path, png.value()));
        return path;
    }
    // Three images: "open" (a clear diagonal), one without a key, "save" (three clear columns).
    void MakeFolder(const std::string& folder) {
        // The keys come from the names: "001-open.png" gives "open", "002.png" gives no key, and
        // "save.png" gives "save". notes.txt is not an image and is left out. The diagonal clears
        // 16 pixels and the three columns clear 48.
        Png(folder, "001-open.png", RGB(200, 0, 0), [](int x, int y) { return x == y; });
        Png(folder, "002.png", RGB(0, 200, 0), [](int, int) { return false; });
        Png(folder, "save.png", RGB(0, 0, 200), [](int x, int) { return x < 3; });
        std::ofstream(dir.file(folder + "/notes.txt")) << "not an image";
    }
    // This is the known-good file that later tests start from; the import must succeed.
    std::string MakeFile() {
        MakeFolder("in");
        const std::string ils = dir.file("icons.ils");
        EXPECT_EQ(Uxkit2({"ils", "import", dir.file("in"), ils}).code, 0);
        return ils;
    }
};

TEST_F(IlsCommand, ImportInfoExportAndImportAgainGiveTheSameFile) {
    MakeFolder("in");
    const std::string ils = dir.file("icons.ils");
    Outcome import = Uxkit2({"ils", "import", dir.file("in"), ils});
    EXPECT_EQ(import.code, 0) << import.err;
    // Only three images are counted because notes.txt is skipped.
    EXPECT_EQ(import.out, "wrote " + ils + ": 3 images of 16x16\n");
    EXPECT_EQ(import.err, "");

    // The file holds the pictures themselves, transparency included, under their keys.
    {
        plat::System sys;
        auto list = std::make_shared<uxkit2::rkxImageList>();
        list->InitProperties();
        ASSERT_TRUE(list->LoadFromFile(ils));
        // The images follow the order of the file names, and the unkeyed image keeps an empty key.
        EXPECT_EQ(list->Keys(), (std::vector<std::string>{"open", "", "save"}));
        const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
        for (int i = 0; i < 3; ++i) {
            uxtest::Canvas c(16, 16, kFence);
            // ILD_TRANSPARENT leaves clear pixels unpainted, so the green shows through where the
            // source was transparent.
            plat::ImageList_Draw(static_cast<plat::HANDLE>(list->hImageList()), i, c.dc(), 0, 0,
                                 plat::ILD_TRANSPARENT);
            // The clear pixels are 16 for the diagonal (i 0), none for i 1 and 48 for the three
            // columns (i 2); the image colour fills the rest of the 256.
            const int clear = i == 0 ? 16 : i == 1 ? 0 : 3 * 16;
            EXPECT_EQ(c.count(kFence), clear) << i;
            EXPECT_EQ(c.count(colours[i]), 256 - clear) << i;
        }
    }

    Outcome info = Uxkit2({"ils", "info", ils});
    EXPECT_EQ(info.code, 0) << info.err;
    // The image data is 2820 = 3 × 940 bytes. The key string of 12 is "open", "" and "save", each
    // followed by a separator byte, plus one more at the end: 4+1+0+1+4+1+1.
    EXPECT_EQ(info.out,
              "image size 16x16, colour depth 0, 2820 bytes of image data, key string of 12 characters\n"
              "   1  16x16  940 bytes  key \"open\"\n"
              "   2  16x16  940 bytes  key \"\"\n"
              "   3  16x16  940 bytes  key \"save\"\n");

    Outcome exported = Uxkit2({"ils", "export", ils, dir.file("out")});
    EXPECT_EQ(exported.code, 0) << exported.err;
    // Exported names are the position padded to three digits, then a dash and the key when there
    // is one, so "save.png" comes back as "003-save.png".
    const std::string names[] = {"001-open.png", "002.png", "003-save.png"};
    EXPECT_EQ(exported.out, dir.file("out/" + names[0]) + "\n" + dir.file("out/" + names[1]) + "\n" +
                                dir.file("out/" + names[2]) + "\n");
    auto first = plat::DecodeImage(plat::ReadImageFile(dir.file("out/001-open.png")).value());
    ASSERT_TRUE(first);
    // px[0] is pixel (0, 0), on the clear diagonal, so its alpha is 0. px[1] is pixel (1, 0),
    // opaque red.
    EXPECT_EQ(first.value().px[0] >> 24, 0u); // the clear diagonal
    EXPECT_EQ(first.value().px[1], 0xFF000000 | RGB(200, 0, 0));

    const std::string again = dir.file("again.ils");
    Outcome reimport = Uxkit2({"ils", "import", dir.file("out"), again});
    EXPECT_EQ(reimport.code, 0) << reimport.err;
    // Re-importing the exported PNGs must reproduce the file byte for byte.
    EXPECT_EQ(Read(again), Read(ils));
    // The size is 16 header bytes (width, height, a zero word and the record-data length), 3
    // records of 940, a 4-byte key length and 12 key bytes: 2852 in all.
    EXPECT_EQ(Read(ils).size(), 16 + 3 * 940 + 4 + 12u);
}

TEST_F(IlsCommand, DamagedFilesAreNamedWithTheirFaultAndNothingIsExported) {
    const std::string good = Read(MakeFile());
    // The value is written little-endian into the four bytes starting at `at`.
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    // The second record starts after the 16-byte header and the first 940-byte record.
    const size_t record2 = 16 + 940;
    // Inside a record come 12 leading bytes, a 24-byte description, 51 × 16 = 816 pixel bytes,
    // then the second description, whose width field sits 4 bytes in. Making that width 8 leaves
    // the mask disagreeing with a 16-wide image, so image 2 at offset 940 cannot be rebuilt. The
    // total for 16 × 16 is 12+24+816+24+64 = 940.
    const size_t mask2Width = record2 + 12 + 24 + 51 * 16 + 4;
    const struct {
        const char* name;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"header.ils", good.substr(0, 6), "the file ends inside its header"},
        {"cut.ils", good.substr(0, 100), "the image data is cut short"},
        {"keys.ils", good.substr(0, good.size() - 3), "the key string is cut short"},
        {"record.ils", patched(16 + 12 + 4, 0),
         "damaged record data at offset 0: the rest of the images are lost"},
        {"mask.ils", patched(mask2Width, 8), "image 2 (offset 940) cannot be rebuilt"},
        {"empty.ils", std::string("\x10\0\0\0\x10\0\0\0\0\0\0\0\0\0\0\0", 16), "the file holds no images"},
    };
    // Info and export must both exit 1 with the same message, and export must create nothing.
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        Outcome info = Uxkit2({"ils", "info", path});
        EXPECT_EQ(info.code, 1) << c.name;
        EXPECT_EQ(info.err, "uxkit2 ils: " + path + ": " + c.fault + "\n") << c.name;
        const std::string out = dir.file(std::string("out-") + c.name);
        Outcome exported = Uxkit2({"ils", "export", path, out});
        EXPECT_EQ(exported.code, 1) << c.name;
        EXPECT_EQ(exported.err, info.err) << c.name;
        EXPECT_FALSE(fs::exists(out)) << c.name;
    }
    // A missing file is reported with the system's error text after its name.
    Outcome missing = Uxkit2({"ils", "info", dir.file("missing.ils")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("missing.ils"), std::string::npos);
    EXPECT_NE(missing.err.find("No such file"), std::string::npos);
}

// The four bytes of `v` are returned little-endian, as the file stores its numbers.
std::string U32(uint32_t v) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

// The record of an image of w x h (w below 8): both descriptions and pixel areas of zeros.
std::string SmallRecord(int32_t w, int32_t h) {
    // Each description is 24 bytes: a zero word, w, h, a zero word, two bytes, the bit count, a
    // zero byte and a zero word.
    auto description = [&](char bits) {
        return U32(0) + U32(static_cast<uint32_t>(w)) + U32(static_cast<uint32_t>(h)) + U32(0) +
               std::string("\1\0", 2) + std::string(1, bits) + std::string(1, '\0') + U32(0);
    };
    // A negative height gives no pixel rows, so SmallRecord(0, -1) is only 60 bytes even though
    // its description claims height -1.
    const size_t rows = h > 0 ? static_cast<size_t>(h) : 0;
    // 24-bit rows take 3w+3 bytes each and mask rows 4 bytes each. SmallRecord(0, 16) is
    // 12+24+48+24+64 = 172 bytes, the size info reports for it.
    return U32(1) + U32(0) + U32(0) + description(24) + std::string((3 * w + 3) * rows, '\0') +
           description(1) + std::string(4 * rows, '\0');
}

// Info lists every record it reads under its own key, the one that cannot be rebuilt included; a
// record whose length cannot be told ends the list without the keys after it running into the last.
TEST_F(IlsCommand, InfoKeepsEachKeyWithItsRecord) {
    const std::string good = Read(MakeFile());
    // The first and third records of the good file are reused unchanged around a crafted middle
    // one.
    const std::string first = good.substr(16, 940), third = good.substr(16 + 2 * 940, 940);
    // The string holds three one-letter keys, each followed by the separator byte, plus a final
    // separator: 7 bytes.
    const std::string keys = "a\xFF"
                             "b\xFF"
                             "c\xFF\xFF";
    // The file uses the same layout as an imported one: width 16, height 16, a zero word, the
    // record-data length, the records, then the key length and the keys.
    auto write = [&](const std::string& name, const std::string& middle) {
        const std::string records = first + middle + third;
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << U32(16) + U32(16) + U32(0) +
                                                     U32(static_cast<uint32_t>(records.size())) + records +
                                                     U32(static_cast<uint32_t>(keys.size())) + keys;
        return path;
    };
    // A width-0 record still has a length info can compute, so it is listed as 0x0 under its own
    // key "b". The listing goes on to "c" and the exit code is 1.
    const std::string narrow = write("narrow.ils", SmallRecord(0, 16));
    Outcome info = Uxkit2({"ils", "info", narrow});
    EXPECT_EQ(info.code, 1);
    EXPECT_NE(info.out.find("   1  16x16  940 bytes  key \"a\"\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("   2  0x0  172 bytes  key \"b\"  (cannot be rebuilt)\n"), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("   3  16x16  940 bytes  key \"c\"\n"), std::string::npos) << info.out;
    EXPECT_EQ(info.err, "uxkit2 ils: " + narrow + ": image 2 (offset 940) cannot be rebuilt\n");

    // With height -1 the record's length cannot be told, so the listing stops after record 1 and
    // the error names offset 940. Neither "b" nor "c" is printed against a wrong record.
    const std::string lying = write("lying.ils", SmallRecord(0, -1));
    info = Uxkit2({"ils", "info", lying});
    EXPECT_EQ(info.code, 1);
    EXPECT_NE(info.out.find("   1  16x16  940 bytes  key \"a\"\n"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("   2 "), std::string::npos) << info.out;
    EXPECT_EQ(info.err, "uxkit2 ils: " + lying +
                            ": damaged record data at offset 940: the rest of the images are lost\n");
}

TEST_F(IlsCommand, ImportRefusesWhatItCannotMakeAndLeavesNoFileBehind) {
    MakeFolder("bad");
    // The broken PNG has a valid signature and nothing after it; its name sorts among the good
    // files.
    std::ofstream(dir.file("bad/002-broken.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n and then nothing";
    fs::create_directories(dir.file("none"));
    for (int i = 0; i < 6; ++i) // six records of 4096 x 4096 would make a file of over 300 MB
        Png("six", std::to_string(i) + ".png", RGB(9, 9, 9), [](int, int) { return false; });
    const std::string ils = dir.file("x.ils");
    const struct {
        std::initializer_list<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"ils", "import", dir.file("bad"), ils}, 1, "uxkit2 ils: " + dir.file("bad/002-broken.png") + ": "},
        {{"ils", "import", dir.file("none"), ils},
         1,
         "uxkit2 ils: " + dir.file("none") + ": no PNG, BMP, ICO"},
        {{"ils", "import", dir.file("bad"), ils, "--size", "0x16"}, 1, "uxkit2 ils: --size takes WxH"},
        {{"ils", "import", dir.file("bad"), ils, "--size", "20000x16"},
         1,
         "uxkit2 ils: images of 20000x16 are larger than an image list holds"},
        {{"ils", "import", dir.file("bad"), ils, "--size", "16384x16384"},
         1,
         "uxkit2 ils: images of 16384x16384 are larger than an image list holds"},
        {{"ils", "import", dir.file("six"), ils, "--size", "4096x4096"},
         1,
         "uxkit2 ils: 6 images of 4096x4096 make a file of 300 MB or more; an image-list file is read back "
         "only up to 256 MB"},
        {{"ils", "import", dir.file("bad"), ils, "--colours", "8"}, 2, "usage: uxkit2 ils info FILE\n"},
        {{"ils", "info"}, 2, "usage: uxkit2 ils info FILE\n"},
    };
    for (const auto& c : cases) {
        // Every case must leave no x.ils, whatever stage refused it. Bad options and a missing
        // FILE give usage and exit 2.
        Outcome r = Uxkit2(c.args);
        EXPECT_EQ(r.code, c.code) << c.err;
        // rfind with position 0 equals 0 only when err starts with c.err; only that prefix is
        // fixed.
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_FALSE(fs::exists(ils)) << c.err;
    }
}

TEST_F(IlsCommand, AFailedImportLeavesTheOldFileWhole) {
    const std::string ils = MakeFile();
    const std::string before = Read(ils);
    // The fourth image makes the new file larger than the old one, past the 1 KB limit set below.
    MakeFolder("more");
    Png("more", "004-extra.png", RGB(1, 2, 3), [](int, int) { return false; });
    // Files may grow to 1 KB only, so writing the new, larger file fails part-way (as on a full disk).
    struct rlimit old;
    // The previous limit is saved so it can be restored right after the run; the reads that follow
    // need files larger than 1 KB.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    // SIGXFSZ would otherwise end the tool. The ignored disposition and the lowered limit are
    // inherited by the command the shell runs.
    auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Outcome r = Uxkit2({"ils", "import", dir.file("more"), ils});
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("uxkit2 ils: " + ils + ": ", 0), 0u) << r.err;
    // The old file must be unchanged, and no temporary file with ".tmp." in its name may be left
    // in the folder.
    EXPECT_EQ(Read(ils), before);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST_F(IlsCommand, InfoOnSomethingOtherThanAFileAnswersAtOnce) {
    // Opening a named pipe for reading waits for a writer that never comes.
    const std::string pipe = dir.file("pipe.ils");
    // Both a named pipe and the folder itself must be refused with "is not a file" without
    // blocking.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, dir.path()}) {
        Outcome r = Uxkit2({"ils", "info", path});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "uxkit2 ils: '" + path + "' is not a file\n");
    }
}

TEST_F(IlsCommand, KeysThatCannotBeKeptAreReported) {
    MakeFolder("in");
    // "open.png" sorts after "001-open.png", whose key "open" is taken first, so the later image
    // is kept without a key. The import still succeeds with 4 images and a warning.
    Png("in", "open.png", RGB(1, 2, 3), [](int, int) { return false; }); // "open" again
    const std::string ils = dir.file("k.ils");
    Outcome r = Uxkit2({"ils", "import", dir.file("in"), ils});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "uxkit2 ils: " + dir.file("in/open.png") +
                         ": key \"open\" is already used, the image has no key\n");
    EXPECT_EQ(r.out, "wrote " + ils + ": 4 images of 16x16\n");
}

} // namespace

TEST_F(IlsCommand, StorePutsTheImagesIntoAFormsImageListAndRefusesWhatItCannotStore) {
    const std::string ils = MakeFile();
    const std::string form = dir.file("icons.uxf");
    std::ofstream(form) << R"({"format": "UxKit2 form", "version": 1,
      "form": {"name": "frmIcons", "properties": {"Caption": "Icons"}},
      "controls": [
        {"progId": "UxKit2.rkxImageList", "name": "ilsIcons",
         "extender": {"Left": 0, "Top": 0, "Width": 570, "Height": 570}, "properties": {}},
        {"progId": "UxKit2.rkxContainer", "name": "ctnBox",
         "extender": {"Left": 600, "Top": 0, "Width": 1500, "Height": 900}, "properties": {"Caption": "Box"}}]})";
    // The image list named ilsIcons in the form file is filled from the .ils file.
    Outcome stored = Uxkit2({"ils", "store", ils, form, "ilsIcons"});
    EXPECT_EQ(stored.code, 0) << stored.err;
    EXPECT_EQ(stored.out, "stored 3 images in ilsIcons of " + form + "\n");
    {
        plat::System sys;
        auto loaded = plat::host::Form::LoadFile(form, true, uxkit2::Types());
        // The control is found by name and its object is cast; a failed cast leaves `list` empty.
        auto list = std::dynamic_pointer_cast<uxkit2::rkxImageList>(loaded->Find("ilsIcons")->Object());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->Keys(), (std::vector<std::string>{"open", "", "save"}));
        uxtest::Canvas c(16, 16, kFence);
        plat::ImageList_Draw(static_cast<plat::HANDLE>(list->hImageList()), 2, c.dc(), 0, 0,
                             plat::ILD_TRANSPARENT);
        // Index 2 is "save", with its 48 clear pixels.
        EXPECT_EQ(c.count(kFence), 3 * 16);
        EXPECT_EQ(c.count(RGB(0, 0, 200)), 256 - 3 * 16);
        // The other control's properties survive the rewrite of the form file.
        EXPECT_EQ(plat::host::CStr(loaded->Find("ctnBox")->Get("Caption")), "Box");
        loaded->Unload();
    }

    // Nothing is stored from a damaged file or into something that is not an image list, and the
    // form file stays as it was.
    const std::string before = Read(form);
    const std::string damaged = dir.file("cut.ils");
    // Only the first 100 bytes are kept, so the image data is cut short.
    std::ofstream(damaged, std::ios::binary) << Read(ils).substr(0, 100);
    const struct {
        std::string file, name, err;
    } cases[] = {
        {damaged, "ilsIcons", damaged + ": the image data is cut short"},
        {ils, "ctnBox", form + ": no image list named \"ctnBox\""},
        {ils, "ilsMissing", form + ": no image list named \"ilsMissing\""},
    };
    for (const auto& c : cases) {
        Outcome refused = Uxkit2({"ils", "store", c.file, form, c.name});
        EXPECT_EQ(refused.code, 1) << c.name;
        EXPECT_EQ(refused.err, "uxkit2 ils: " + c.err + "\n");
    }
    // After all the refusals, the form file's bytes must be exactly as they were before.
    EXPECT_EQ(Read(form), before);
}
