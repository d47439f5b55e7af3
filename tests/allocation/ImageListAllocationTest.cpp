// What an image list allocates: the room for its initial images is made at creation, and a full list
// grows by its step, so adding one image at a time allocates only when the room runs out.
#include <gtest/gtest.h>

#include <vector>

#include "allocation/AllocationCount.h"
#include "support/Canvas.h"
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/gdi/Gdi.h"

using namespace plat;

namespace {

constexpr int kSide = 16;

struct ImageListStorage : testing::Test {
    System sys;
    size_t live = uxtest::LiveObjects();
    // One image's pixels, not selected into any DC so it can be added.
    HBITMAP image = CreateBitmap(kSide, kSide, 1, 32, nullptr);

    void TearDown() override {
        DeleteObject(image);
        EXPECT_EQ(uxtest::LiveObjects(), live);
    }
    // The 1-based positions of the adds (one image each) that allocated.
    std::vector<int> AddsThatAllocate(HIMAGELIST list, int adds, HBITMAP one = 0) {
        std::vector<int> allocating;
        for (int n = 1; n <= adds; ++n) {
            int index = -1;
            if (uxtest::AllocationsDuring([&] { index = ImageList_Add(list, one ? one : image, 0); }) != 0)
                allocating.push_back(n);
            EXPECT_EQ(index, n - 1);
        }
        return allocating;
    }
};

TEST_F(ImageListStorage, AddsAllocateOnlyWhenTheInitialRoomAndEachGrowthStepAreFull) {
    struct Case {
        int initial, grow, adds;
        std::vector<int> allocating;
    } cases[] = {
        {10, 5, 21, {11, 16, 21}},
        {4, 4, 13, {5, 9, 13}},
        {0, 3, 7, {1, 4, 7}},
        {1, 0, 4, {2, 3, 4}}, // a step below one image is one image
    };
    for (const Case& c : cases) {
        HIMAGELIST list = ImageList_Create(kSide, kSide, ILC_COLOR24 | ILC_MASK, c.initial, c.grow);
        EXPECT_EQ(AddsThatAllocate(list, c.adds), c.allocating) << c.initial << "+" << c.grow;
        ImageList_Destroy(list);
    }
}

// Growing never moves what is stored: ten thousand adds allocate one step's room every fourth add and,
// all told, little more than the images themselves take.
TEST_F(ImageListStorage, ALongRunOfAddsAllocatesOnlyTheRoomOfTheNewImages) {
    HIMAGELIST list = ImageList_Create(kSide, kSide, ILC_COLOR24 | ILC_MASK, 4, 4);
    constexpr int kAdds = 10000;
    constexpr size_t kImageBytes = kSide * kSide * 5; // colours and mask
    size_t bytes = 0;
    long allocating = 0;
    for (int n = 1; n <= kAdds; ++n) {
        const uxtest::Allocated made = uxtest::AllocatedDuring([&] { ImageList_Add(list, image, 0); });
        bytes += made.bytes;
        allocating += made.calls != 0;
        EXPECT_LT(made.bytes, 64 * kImageBytes) << "add " << n;
    }
    EXPECT_EQ(allocating, kAdds / 4 - 1);
    EXPECT_LT(bytes, kAdds * kImageBytes * 11 / 10);
    EXPECT_EQ(ImageList_GetImageCount(list), kAdds);
    ImageList_Destroy(list);
}

TEST_F(ImageListStorage, ANewImageSizeReservesTheInitialRoomAgain) {
    HIMAGELIST list = ImageList_Create(kSide, kSide, ILC_COLOR24, 3, 2);
    AddsThatAllocate(list, 5);
    ASSERT_TRUE(ImageList_SetIconSize(list, kSide / 2, kSide / 2));
    HBITMAP small = CreateBitmap(kSide / 2, kSide / 2, 1, 32, nullptr);
    EXPECT_EQ(AddsThatAllocate(list, 6, small), (std::vector<int>{4, 6}));
    DeleteObject(small);
    ImageList_Destroy(list);
}

} // namespace
