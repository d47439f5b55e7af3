// The image list control: look-up and key rules, adding with insertion and transparency, strips,
// the icon record, property-bag and file round trips, and damaged input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/Canvas.h"
#include "support/TempDir.h"
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/framework/modImageLists.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/PropertyBag.h"
#include "uxkit2/host/StdPicture.h"
#include "uxkit2/imagelist/modImageListData.h"
#include "uxkit2/imagelist/rkxImageList.h"

using namespace plat;
using plat::host::Variant;
using uxkit2::rkxImageList;
using uxtest::Canvas;

namespace {

// A colour that none of the test images use, so untouched target pixels read back as exactly this
// value.
constexpr COLORREF kFence = RGB(0, 255, 0);
// The corner colour for a bitmap whose top-left pixel should become transparent.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A w x h bitmap of one colour with its top-left pixel in `corner`.
HBITMAP SolidBitmap(int w, int h, COLORREF colour, COLORREF corner) {
    Canvas c(w, h, colour);
    SetPixelV(c.dc(), 0, 0, corner);
    // The pixels are copied into a fresh memory bitmap, which TakeBitmap hands over so that it
    // outlives both contexts; the caller owns it and must delete it.
    MemoryDC copy(c.dc(), w, h);
    BitBlt(copy.dc(), 0, 0, w, h, c.dc(), 0, 0, SRCCOPY);
    return copy.TakeBitmap().release();
}

struct ImageListFixture : testing::Test {
    System sys;
    // The count from uxtest::LiveObjects before the test; TearDown releases the list and expects
    // the same count, so every test also checks that nothing was leaked.
    size_t live = uxtest::LiveObjects();
    std::shared_ptr<rkxImageList> il = std::make_shared<rkxImageList>();
    void SetUp() override { il->InitProperties(); }
    void TearDown() override {
        il.reset();
        EXPECT_EQ(uxtest::LiveObjects(), live);
    }
    // Appends a solid image of `colour` with a key.
    bool Add(COLORREF colour, Variant key = Variant::Missing(), Variant after = Variant::Missing(),
             int w = 16, int h = 16) {
        // GdiObject deletes the bitmap as soon as Add returns; the colours drawn later show that
        // the list kept pixels of its own.
        const GdiObject b(SolidBitmap(w, h, colour, colour));
        return il->AddFromHandle(static_cast<int32_t>(b.get()), uxkit2::IMAGE_BITMAP, key, 0x010101, after);
    }
    COLORREF Colour(int index) {
        Canvas c(16, 16, kFence);
        // ILD_NORMAL draws without the mask, and the centre pixel (8, 8) gives the image's colour.
        ImageList_Draw(static_cast<HANDLE>(il->hImageList()), index, c.dc(), 0, 0, ILD_NORMAL);
        return c.at(8, 8);
    }
    std::vector<std::string> KeysOf() {
        std::vector<std::string> k;
        // ItemKey counts from 1, unlike ItemIndex, which answers a 0-based index.
        for (int i = 1; i <= il->ImageCount(); ++i)
            k.push_back(host::CStr(il->ItemKey(i)));
        return k;
    }
};

// ItemIndex answers a 0-based index or -1. A number or numeric text is a 1-based position, so "3"
// and 3 give 2 while 0 and 4 give -1; any other text is a key matched without case. "7" is read as
// position 7 and misses, instead of finding the key "7".
TEST_F(ImageListFixture, LookUpByNumberTextAndKeyWithItsCaseRules) {
    ASSERT_TRUE(Add(RGB(10, 0, 0), "Open"));
    ASSERT_TRUE(Add(RGB(20, 0, 0), "7"));
    ASSERT_TRUE(Add(RGB(30, 0, 0)));
    struct Case {
        Variant key;
        int32_t index;
    } cases[] = {{Variant("3"), 2},         {Variant(int32_t(3)), 2}, {Variant(int32_t(0)), -1},
                 {Variant(int32_t(4)), -1}, {Variant("OPEN"), 0},     {Variant("open"), 0},
                 {Variant("7"), -1},        {Variant("nope"), -1},    {Variant(""), -1}};
    for (const auto& c : cases)
        EXPECT_EQ(il->ItemIndex(c.key), c.index) << host::DebugString(c.key);
    // KeyExists compares exactly, so "open" does not match the key "Open".
    EXPECT_TRUE(il->KeyExists("Open"));
    EXPECT_FALSE(il->KeyExists("open"));
    // ImageIndexFromKey answers a 1-based number: "open" gives 1, and "5" comes back as 5 although
    // only three images exist.
    EXPECT_EQ(uxkit2::ImageIndexFromKey(il, Variant("open")), 1);
    EXPECT_EQ(uxkit2::ImageIndexFromKey(il, Variant("5")), 5);
}

TEST_F(ImageListFixture, DuplicateKeysAreRefusedQuietlyAndBadIndexesRaise9) {
    ASSERT_TRUE(Add(RGB(10, 0, 0), "a"));
    ASSERT_TRUE(Add(RGB(20, 0, 0), "b"));
    // Giving image 2 the key "a" while image 1 holds it changes nothing and raises nothing.
    il->SetItemKey(2, Variant("a"));
    EXPECT_EQ(KeysOf(), (std::vector<std::string>{"a", "b"}));
    il->SetItemKey(2, Variant("A")); // exact comparison: a different key
    // Keys compare exactly, so "A" is accepted beside "a"; image 1's key is then cleared, giving
    // "" and "A".
    il->SetItemKey(1, Variant(""));
    EXPECT_EQ(KeysOf(), (std::vector<std::string>{"", "A"}));
    // Character 255 is the stored keys' separator: such a key is refused as well, so that a saved
    // list cannot come back with its keys shifted.
    il->SetItemKey(1, Variant("x\u00FFy"));
    EXPECT_EQ(KeysOf(), (std::vector<std::string>{"", "A"}));
    // 0 and 3 lie outside 1..2: ItemKey and SetItemKey both raise error 9, with the control's own
    // error source.
    for (int32_t bad : {0, 3}) {
        try {
            il->ItemKey(bad);
            ADD_FAILURE() << bad;
        } catch (const host::Error& e) {
            EXPECT_EQ(e.Number(), 9);
            EXPECT_EQ(e.Source(), rkxImageList::ErrorSource());
            EXPECT_NE(e.Source().find(".qztyImageList"), std::string::npos);
        }
        EXPECT_THROW(il->SetItemKey(bad, Variant("x")), host::Error);
    }
}

// Adding with "two" as the "after" key puts the new image at two's position, moving two and three
// up one place together with their keys.
TEST_F(ImageListFixture, InsertionAfterAKeyMovesLaterImagesUpWithTheirKeys) {
    ASSERT_TRUE(Add(RGB(10, 0, 0), "one"));
    ASSERT_TRUE(Add(RGB(20, 0, 0), "two"));
    ASSERT_TRUE(Add(RGB(30, 0, 0), "three"));
    ASSERT_TRUE(Add(RGB(99, 0, 0), "new", "two"));
    EXPECT_EQ(KeysOf(), (std::vector<std::string>{"one", "new", "two", "three"}));
    EXPECT_EQ(Colour(1), RGB(99, 0, 0));
    EXPECT_EQ(Colour(2), RGB(20, 0, 0));
    EXPECT_EQ(Colour(3), RGB(30, 0, 0));
    // An unknown "after" key makes Add fail and add nothing, and RemoveImage with an unknown key
    // leaves the list as it was.
    EXPECT_FALSE(Add(RGB(50, 0, 0), "x", "missing"));
    EXPECT_EQ(il->ImageCount(), 4);
    il->RemoveImage("missing");
    EXPECT_EQ(il->ImageCount(), 4);
    // RemoveImage finds "NEW" without regard to case.
    il->RemoveImage("NEW");
    EXPECT_EQ(KeysOf(), (std::vector<std::string>{"one", "two", "three"}));
    // eilSwap exchanges both the images and the keys of one and three, so position 0 now draws
    // three's colour.
    il->SwapOrCopyImage("one", "three", uxkit2::eilSwap);
    EXPECT_EQ(KeysOf(), (std::vector<std::string>{"three", "two", "one"}));
    EXPECT_EQ(Colour(0), RGB(30, 0, 0));
}

// With -1 as the fourth argument, the top-left colour becomes transparent: only pixel (0, 0) shows
// the fence colour after drawing.
TEST_F(ImageListFixture, TopLeftColourIsTransparentByDefault) {
    HBITMAP b = SolidBitmap(16, 16, RGB(200, 0, 0), kMagenta);
    Canvas c(16, 16);
    // Selects the bitmap into a context and straight out again, so the bitmap is free again when
    // the list receives it.
    SelectObject(c.dc(), SelectObject(c.dc(), b)); // not selected anywhere afterwards
    ASSERT_TRUE(il->AddFromHandle(static_cast<int32_t>(b), uxkit2::IMAGE_BITMAP, Variant::Missing(), -1,
                                  Variant::Missing()));
    DeleteObject(b);
    Canvas target(16, 16, kFence);
    // Image 1 is picked by a 1-based number, and DrawImage must answer non-zero.
    EXPECT_NE(il->DrawImage(Variant(int32_t(1)), static_cast<int32_t>(target.dc()), 0, 0, false, false, false,
                            0x80000005, 0),
              0);
    EXPECT_EQ(target.at(0, 0), kFence);
    EXPECT_EQ(target.at(5, 5), RGB(200, 0, 0));
    EXPECT_EQ(target.count(kFence), 1);
}

// ImagePictureStrip(2, 2, colour) gives a 48-pixel strip, three 16-pixel slots, in which only the
// middle slot shows image 2 and the other two keep the given background colour.
TEST_F(ImageListFixture, StripOfOneImageKeepsTheBackgroundElsewhere) {
    for (COLORREF c : {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0)})
        ASSERT_TRUE(Add(c));
    Variant strip = il->ImagePictureStrip(Variant(int32_t(2)), Variant(int32_t(2)), RGB(1, 2, 3));
    PicturePtr pic = host::PictureOf(strip);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Type(), PICTYPE_BITMAP);
    EXPECT_EQ(pic->pixelSize().cx, 48);
    Canvas c(48, 16, kFence);
    {
        // The strip is selected into a memory context and copied onto the canvas to read its
        // pixels; the inner scope undoes the selection before the context is released.
        const MemoryDC mem(c.dc());
        const ScopedSelect picture(mem.dc(), pic->Handle());
        BitBlt(c.dc(), 0, 0, 48, 16, mem.dc(), 0, 0, SRCCOPY);
    }
    EXPECT_EQ(c.at(8, 8), RGB(1, 2, 3));
    EXPECT_EQ(c.at(24, 8), RGB(20, 0, 0));
    EXPECT_EQ(c.at(40, 8), RGB(1, 2, 3));
    // A start (3) after the end (2) gives no picture.
    EXPECT_FALSE(host::PictureOf(il->ImagePictureStrip(Variant(int32_t(3)), Variant(int32_t(2)), 0)));
}

// One 16 x 16 image stores a 940-byte record; IconRecordLength gives 940 for 16 x 16 and 13308 for
// 64 x 64, and IconRecordMaskArea gives 8 for 32 x 1.
TEST_F(ImageListFixture, SixteenBySixteenRecordIs940Bytes) {
    ASSERT_TRUE(Add(RGB(10, 20, 30)));
    EXPECT_EQ(il->ImageRecords().size(), 940u);
    EXPECT_EQ(uxkit2::IconRecordLength(16, 16), 940);
    EXPECT_EQ(uxkit2::IconRecordLength(64, 64), 13308);
    EXPECT_EQ(uxkit2::IconRecordMaskArea(32, 1), 8);
}

TEST_F(ImageListFixture, PropertyBagRoundTripKeepsImagesKeysAndLargeImages) {
    il->SetImageWidth(96);
    il->SetImageHeight(96);
    // Create builds the list at 96 x 96 before the images are added.
    ASSERT_TRUE(il->Create());
    ASSERT_TRUE(Add(RGB(10, 0, 0), "a", Variant::Missing(), 96, 96));
    ASSERT_TRUE(Add(RGB(20, 0, 0), "bb", Variant::Missing(), 96, 96));
    ASSERT_TRUE(Add(RGB(30, 0, 0), Variant::Missing(), Variant::Missing(), 96, 96));
    host::PropertyBag bag;
    il->WriteProperties(bag);
    // 96 x 96 records are larger than a fixed 16384 bytes per image would hold.
    EXPECT_EQ(host::CLng(bag.ReadProperty("Size")), 3 * uxkit2::IconRecordLength(96, 96));
    auto other = std::make_shared<rkxImageList>();
    // A fresh list takes its width, its images and its keys from the bag; the missing key comes
    // back as "".
    other->ReadProperties(bag);
    EXPECT_EQ(other->ImageCount(), 3);
    EXPECT_EQ(other->ImageWidth(), 96);
    EXPECT_EQ(other->Keys(), (std::vector<std::string>{"a", "bb", ""}));
}

// A 16 x 16 list is loaded into a 32 x 32 one, which takes width 16 from the file, and saving it
// again must give identical bytes.
TEST_F(ImageListFixture, FileRoundTripIntoAListOfAnotherSizeAndByteIdenticalRewrite) {
    uxtest::TempDir dir;
    ASSERT_TRUE(Add(RGB(10, 0, 0), "a"));
    ASSERT_TRUE(Add(RGB(20, 0, 0)));
    ASSERT_TRUE(Add(RGB(30, 0, 0), "cc"));
    const std::string first = dir.path() + "/one.ils", second = dir.path() + "/two.ils";
    ASSERT_TRUE(il->SaveToFile(first));
    auto other = std::make_shared<rkxImageList>();
    other->SetImageWidth(32);
    other->SetImageHeight(32);
    ASSERT_TRUE(other->Create());
    ASSERT_TRUE(other->LoadFromFile(first));
    EXPECT_EQ(other->ImageWidth(), 16);
    EXPECT_EQ(other->ImageCount(), 3);
    EXPECT_EQ(other->Keys(), (std::vector<std::string>{"a", "", "cc"}));
    ASSERT_TRUE(other->SaveToFile(second));
    auto read = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    std::vector<char> a = read(first), b = read(second);
    // 16 + 3 * 940 + 4 + 7 = 2847 bytes in all.
    EXPECT_EQ(a.size(), 16 + 3 * 940 + 4 + 7u); // keys: "a", "", "cc", each with 255, and one more 255
    EXPECT_EQ(a, b);
}

// Saving an empty list raises error 9 and writes no file. After Destroy, SaveToFile answers false
// instead of raising, and loading a file that does not exist answers false.
TEST_F(ImageListFixture, EmptyListsAndMissingListsRefuseToSaveOrLoad) {
    uxtest::TempDir dir;
    const std::string path = dir.path() + "/x.ils";
    try {
        il->SaveToFile(path);
        ADD_FAILURE();
    } catch (const host::Error& e) {
        EXPECT_EQ(e.Number(), 9);
    }
    EXPECT_FALSE(std::ifstream(path).good());
    il->Destroy();
    EXPECT_FALSE(il->SaveToFile(path));
    EXPECT_FALSE(il->LoadFromFile(dir.path() + "/does-not-exist.ils"));
}

// Each damaged copy of a good two-image file is loaded into the same list, and both the error
// number and the image count left behind are checked.
TEST_F(ImageListFixture, DamagedFilesRaiseAndNeverReadOutsideTheirData) {
    uxtest::TempDir dir;
    ASSERT_TRUE(Add(RGB(10, 0, 0), "a"));
    ASSERT_TRUE(Add(RGB(20, 0, 0), "b"));
    const std::string good = dir.path() + "/good.ils";
    ASSERT_TRUE(il->SaveToFile(good));
    std::ifstream in(good, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    auto patched = [&](size_t at, uint32_t v) {
        Bytes b = bytes;
        // Writes v low byte first at offset `at`, dropping any byte that would fall past the end.
        for (size_t i = 0; i < 4 && at + i < b.size(); ++i)
            b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    // "no key string" stops after 16 + 1880 bytes, the header and both 940-byte records, and still
    // loads both images. "lying width" loads nothing without raising, and "mask of another size"
    // keeps one image of two.
    struct Case {
        const char* name;
        Bytes data;
        int32_t error; // 0: loads
        int images;
    } cases[] = {
        {"header only", Bytes(bytes.begin(), bytes.begin() + 10), 62, 0},
        {"records cut short", Bytes(bytes.begin(), bytes.begin() + 500), 62, 0},
        {"no key string", Bytes(bytes.begin(), bytes.begin() + 16 + 1880), 0, 2},
        {"huge N", patched(12, 0x7FFFFFF0), 62, 0},
        {"negative N", patched(12, 0xFFFFFFFF), 321, 0},
        {"N of 0", patched(12, 0), 9, 0},
        {"lying width", patched(16 + 16, 5000), 0, 0},
        {"mask of another size", patched(16 + 36 + 816 + 4, 8), 0, 1},
        {"huge key length", patched(16 + 1880, 0x7FFFFFFF), 62, 0},
        {"width of 0", patched(0, 0), 321, 0},
    };
    for (auto& c : cases) {
        const std::string path = dir.path() + "/bad.ils";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.data.data()), static_cast<std::streamsize>(c.data.size()));
        int32_t error = 0;
        try {
            il->LoadFromFile(path);
        } catch (const host::Error& e) {
            // Every raised error must carry the control's error source as well as the expected
            // number.
            error = e.Number();
            EXPECT_EQ(e.Source(), rkxImageList::ErrorSource()) << c.name;
        }
        EXPECT_EQ(error, c.error) << c.name;
        // The count is checked after every case, because the same list is reused and each load
        // must leave it in the state the table names.
        EXPECT_EQ(il->ImageCount(), c.images) << c.name;
    }
}

// The record a writer would store for an image of w x h: both bitmap descriptions with that size and
// pixel areas of zeros, as long as the two sizes say.
Bytes RecordOfSize(int32_t w, int32_t h) {
    Bytes r;
    // Appends v as `bytes` bytes, low byte first.
    auto put = [&](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            r.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Each description is 24 bytes: four zero bytes, width, height, four zero bytes, a 2-byte 1, a
    // 2-byte bit count and four zero bytes.
    auto description = [&](int bits) {
        put(0, 4);
        put(static_cast<uint32_t>(w), 4);
        put(static_cast<uint32_t>(h), 4);
        put(0, 4);
        put(1, 2);
        put(static_cast<uint32_t>(bits), 2);
        put(0, 4);
    };
    put(1, 4);
    put(0, 8);
    description(24);
    // A negative size can give a negative area; clamping it to 0 keeps resize from receiving a
    // huge size_t.
    r.resize(r.size() + static_cast<size_t>(std::max<int64_t>(uxkit2::IconRecordColourArea(w, h), 0)));
    description(1);
    r.resize(r.size() + static_cast<size_t>(std::max<int64_t>(uxkit2::IconRecordMaskArea(w, h), 0)));
    return r;
}

// length must not exceed bytes.size().
Bytes Cut(const Bytes& bytes, size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

// Images "a" and "c" stored around a record that cannot become an image, keyed "a", "b", "c", loaded
// from a form's property bag and from an image-list file.
struct StoredAround : ImageListFixture {
    // The colours of images "a" and "c", checked after each reload.
    static constexpr COLORREF kA = RGB(10, 0, 0), kC = RGB(30, 0, 0);
    Bytes records;
    void SetUp() override {
        ImageListFixture::SetUp();
        ASSERT_TRUE(Add(kA, "a"));
        ASSERT_TRUE(Add(kC, "c"));
        records = il->ImageRecords();
        // Two records of 940 bytes each, for 16 x 16 images.
        ASSERT_EQ(records.size(), 2 * 940u);
    }
    // Puts the given bytes between the record of "a" and the record of "c".
    Bytes Around(const Bytes& middle) const {
        Bytes all(records.begin(), records.begin() + 940);
        all.insert(all.end(), middle.begin(), middle.end());
        all.insert(all.end(), records.begin() + 940, records.end());
        return all;
    }
    void ReadBag(const Bytes& images) {
        host::PropertyBag bag;
        // The bag names three keys, joined by the UTF-8 separator, even though at most two images
        // may load.
        bag.WriteProperty("Size", Variant(static_cast<int32_t>(images.size())));
        bag.WriteProperty("Images", Variant(host::ByteArray(images.begin(), images.end())));
        bag.WriteProperty("KeyCount", Variant(int16_t{3}));
        bag.WriteProperty("Keys", Variant(std::string("a") + std::string(uxkit2::kKeySeparatorUtf8) + "b" +
                                          std::string(uxkit2::kKeySeparatorUtf8) + "c"));
        il->ReadProperties(bag);
    }
    bool LoadFile(const Bytes& images) {
        uxtest::TempDir dir;
        uxkit2::ImageListFileData data;
        data.images = images;
        // In the file, the keys are joined by byte 0xFF and followed by one more.
        data.keys = "a\xFF"
                    "b\xFF"
                    "c\xFF\xFF";
        const Bytes bytes = uxkit2::EncodeImageListFile(data);
        const std::string path = dir.file("three.ils");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return il->LoadFromFile(path);
    }
};

// A record with no width, no height or too great a width is skipped. "c" still loads and keeps its
// own key, and the skipped record's key "b" is dropped instead of moving to "c", so ItemIndex("c")
// is 1.
TEST_F(StoredAround, ARecordThatCannotBeRebuiltIsPassedOverAndTheImagesAfterItStillLoad) {
    const struct {
        const char* name;
        Bytes record;
    } cases[] = {
        {"no width", RecordOfSize(0, 16)},
        {"no height", RecordOfSize(16, 0)},
        {"no width or height", RecordOfSize(0, 0)},
        {"wider than the platform allows", RecordOfSize(kMaxImageSide + 1, 1)},
    };
    for (const auto& c : cases) {
        const Bytes images = Around(c.record);
        ReadBag(images);
        EXPECT_EQ(il->ImageCount(), 2) << "form: " << c.name;
        EXPECT_EQ(il->Keys(), (std::vector<std::string>{"a", "c"})) << "form: " << c.name;
        EXPECT_EQ(Colour(0), kA) << "form: " << c.name;
        EXPECT_EQ(Colour(1), kC) << "form: " << c.name;
        EXPECT_EQ(il->ItemIndex("c"), 1) << "form: " << c.name;

        il->Clear();
        EXPECT_TRUE(LoadFile(images)) << "file: " << c.name;
        EXPECT_EQ(il->ImageCount(), 2) << "file: " << c.name;
        EXPECT_EQ(il->Keys(), (std::vector<std::string>{"a", "c"})) << "file: " << c.name;
        EXPECT_EQ(Colour(0), kA) << "file: " << c.name;
        EXPECT_EQ(Colour(1), kC) << "file: " << c.name;
    }
}

// A record whose length cannot be told ends the reading: what came before it stays, with its own key,
// and the keys of the lost images do not run into it.
TEST_F(StoredAround, ARecordOfUntellableLengthEndsTheReadingAndTheKeysStayApart) {
    const struct {
        const char* name;
        Bytes record;
    } cases[] = {
        {"negative height", RecordOfSize(16, -1)},
        {"negative width", RecordOfSize(-16, 16)},
        {"longer than the data", Cut(RecordOfSize(16, 1000), 100)},
    };
    // Reading stops at such a record and only "a" remains; LoadFromFile still answers true.
    for (const auto& c : cases) {
        Bytes images = Around(c.record);
        ReadBag(images);
        EXPECT_EQ(il->ImageCount(), 1) << "form: " << c.name;
        EXPECT_EQ(il->Keys(), (std::vector<std::string>{"a"})) << "form: " << c.name;
        il->Clear();
        EXPECT_TRUE(LoadFile(images)) << "file: " << c.name;
        EXPECT_EQ(il->ImageCount(), 1) << "file: " << c.name;
        EXPECT_EQ(il->Keys(), (std::vector<std::string>{"a"})) << "file: " << c.name;
        EXPECT_EQ(Colour(0), kA) << "file: " << c.name;
    }
}

// FillKeysFromString fills slots from `start`, splitting at the separator. The last slot takes the
// rest with separators removed ("a", sep, "b", sep, "c" into two slots gives "a" and "bc"), and
// slots the text does not reach stay "".
TEST(ImageListKeyString, PiecesFillFromTheStartAndTheLastTakesTheRest) {
    struct Case {
        size_t size, start;
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {3,
         0,
         "a\xFF"
         "bb\xFF",
         {"a", "bb", ""}},
        {3,
         0,
         "a\xFF\xFF"
         "c\xFF\xFF",
         {"a", "", "c"}},
        {2,
         0,
         "a\xFF"
         "b\xFF"
         "c",
         {"a", "bc"}},
        {3, 1, "x\xFFy", {"", "x", "y"}},
        {2, 0, "", {"", ""}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> keys(c.size);
        uxkit2::FillKeysFromString(keys, c.start, c.text, uxkit2::kKeySeparatorAnsi);
        EXPECT_EQ(keys, c.expected) << c.text;
    }
}

TEST(ImageListData, TemporaryFilesArePrefixedAndPicturesOwnTheirHandles) {
    System sys;
    // TempFileName creates the file, which exists afterwards, and returns its path.
    std::string name = uxkit2::TempFileName("ILSX");
    ASSERT_FALSE(name.empty());
    // The prefix is cut to three characters, then six random ones (which may well be an X) and ".tmp".
    const std::string base = std::filesystem::path(name).filename().string();
    EXPECT_EQ(base.substr(0, 3), "ILS");
    EXPECT_EQ(base.size(), 3u + 6u + 4u);
    EXPECT_EQ(base.substr(9), ".tmp");
    EXPECT_TRUE(std::ifstream(name).good());
    // Removes the file that TempFileName created.
    std::remove(name.c_str());
    // A zero handle gives no picture at all.
    EXPECT_FALSE(uxkit2::PictureFromBitmap(0));
    EXPECT_FALSE(uxkit2::PictureFromIcon(0));
    size_t live = uxtest::LiveObjects();
    {
        // A picture made from a bitmap owns its handle, so when p goes out of scope the live count
        // drops back and shows the bitmap was released with it.
        PicturePtr p = uxkit2::PictureFromBitmap(CreateBitmap(4, 4, 1, 1, nullptr));
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->ownsHandle());
    }
    EXPECT_EQ(uxtest::LiveObjects(), live);
}

} // namespace
