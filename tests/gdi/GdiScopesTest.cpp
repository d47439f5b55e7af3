// Owned handles, scoped selections, released window contexts and memory contexts with their bitmap:
// what each one selects back, deletes and leaves alive, counted in the system's handle table.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/GdiScopes.h"

using namespace plat;
using uxtest::Canvas;

namespace {

// Each test gets its own System, and Live reads the live count of one kind of handle from the
// handle table of System::current(), so the tests can check exactly what each scope creates and
// frees.
struct GdiScopesTest : testing::Test {
    System sys;

    static size_t Live(ObjKind kind) { return System::current().handles().liveCount(kind); }
    // Reading through GetObject and returning 0 when it fails means a null or already deleted
    // bitmap shows up as 0 bits per pixel rather than as uninitialised data.
    static int BitsPerPixel(HBITMAP bitmap) {
        BITMAP bm;
        return GetObject(bitmap, sizeof bm, &bm) ? bm.bmBitsPixel : 0;
    }
    static int Width(HBITMAP bitmap) {
        BITMAP bm;
        return GetObject(bitmap, sizeof bm, &bm) ? bm.bmWidth : 0;
    }
    // The colour and mask bitmaps are owned by GdiObject and deleted when this returns; the icon
    // test below then checks that destroying the icon leaves no bitmap alive either.
    static HICON MakeIcon() {
        GdiObject colour(CreateBitmap(2, 2, 1, 32, nullptr)), mask(CreateBitmap(2, 2, 1, 1, nullptr));
        ICONINFO info{TRUE, 0, 0, mask.get(), colour.get()};
        return CreateIconIndirect(&info);
    }
};

TEST_F(GdiScopesTest, OwnedHandlesFreeWhatTheyHoldOnce) {
    {
        GdiObject brush(CreateSolidBrush(RGB(1, 2, 3)));
        ASSERT_TRUE(brush);
        EXPECT_EQ(Live(ObjKind::Brush), 1u);
        // Moving leaves the source empty and the count at one, so only one owner will ever delete
        // the brush.
        GdiObject moved(std::move(brush));
        EXPECT_FALSE(brush);
        EXPECT_EQ(Live(ObjKind::Brush), 1u);
        // Taking another handle frees the one held.
        moved.reset(CreateSolidBrush(RGB(4, 5, 6)));
        EXPECT_EQ(Live(ObjKind::Brush), 1u);
        // Move-assigning into other deletes the pen it held, so the pen count falls to zero while
        // the brush count stays at one.
        GdiObject other(CreatePen(PS_SOLID, 1, 0));
        other = std::move(moved);
        EXPECT_EQ(Live(ObjKind::Pen), 0u);
        EXPECT_EQ(Live(ObjKind::Brush), 1u);
    }
    // Only other held the brush when the block ended, so the brush is deleted once and nothing is
    // left.
    EXPECT_EQ(Live(ObjKind::Brush), 0u);

    // A released handle is the caller's.
    HBRUSH kept;
    {
        GdiObject brush(CreateSolidBrush(0));
        // release gives up ownership without deleting; DeleteObject returning TRUE below shows the
        // brush was still alive.
        kept = brush.release();
    }
    EXPECT_EQ(Live(ObjKind::Brush), 1u);
    EXPECT_TRUE(DeleteObject(kept));

    {
        // OwnedIcon does for icons what GdiObject does for brushes: the icon is destroyed when the
        // scope ends.
        OwnedIcon icon(MakeIcon());
        ASSERT_TRUE(icon);
        EXPECT_EQ(Live(ObjKind::Icon), 1u);
    }
    EXPECT_EQ(Live(ObjKind::Icon), 0u);
    EXPECT_EQ(Live(ObjKind::Bitmap), 0u);
}

TEST_F(GdiScopesTest, SelectionPutsBackWhatItReplacedBeforeTheObjectIsDeleted) {
    Canvas cv(2, 2);
    const HGDIOBJ originalPen = GetCurrentObject(cv.dc(), OBJ_PEN);
    const HGDIOBJ originalBrush = GetCurrentObject(cv.dc(), OBJ_BRUSH);
    {
        // The owner first, then the selection: the selection ends first.
        GdiObject pen(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
        // The owners are declared before the scopes, so they are destroyed after them: the context
        // gets its original pen and brush back before either object is deleted.
        GdiObject brush(CreateSolidBrush(RGB(0, 0, 255)));
        ScopedSelect penScope(cv.dc(), pen.get());
        ScopedSelect brushScope(cv.dc(), brush.get());
        ASSERT_TRUE(penScope);
        EXPECT_EQ(penScope.previous(), originalPen);
        EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_PEN), pen.get());
        EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_BRUSH), brush.get());
        // Deletion is refused while the pen is selected, so the pen survives until its owner
        // deletes it after deselection.
        EXPECT_FALSE(DeleteObject(pen.get())); // really held by the context
    }
    EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_PEN), originalPen);
    EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_BRUSH), originalBrush);
    // Both counts reaching zero shows that the owners deleted their objects once the scopes had
    // restored the originals.
    EXPECT_EQ(Live(ObjKind::Pen), 0u);
    EXPECT_EQ(Live(ObjKind::Brush), 0u);
}

TEST_F(GdiScopesTest, EarlyRestoreGivesBackWhatHeldThePlace) {
    Canvas cv(2, 2);
    const HGDIOBJ originalPen = GetCurrentObject(cv.dc(), OBJ_PEN);
    GdiObject first(CreatePen(PS_SOLID, 1, 0)), second(CreatePen(PS_SOLID, 1, 0));
    ScopedSelect scope(cv.dc(), first.get());
    SelectObject(cv.dc(), second.get()); // drawing code changed the pen meanwhile
    // Restore returns whatever held the pen slot at that moment, here second and not first, and
    // puts back the pen that was there before the scope began.
    EXPECT_EQ(scope.Restore(), second.get());
    EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_PEN), originalPen);
    EXPECT_FALSE(scope);
    // After a restore the scope is empty, so a second call returns 0 and selects nothing.
    EXPECT_EQ(scope.Restore(), 0u); // nothing left to put back
    EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_PEN), originalPen);
}

TEST_F(GdiScopesTest, RefusedSelectionChangesNothingThen) {
    Canvas a(2, 2), b(3, 3);
    {
        // A bitmap lives in one memory context at a time.
        ScopedSelect refused(b.dc(), a.bitmap());
        // a's bitmap is still selected into a's context, so selecting it into b fails, and the
        // scope records that nothing was replaced.
        EXPECT_FALSE(refused);
        ScopedSelect unknown(b.dc(), 0x7FFFFFF0);
        EXPECT_FALSE(unknown);
    }
    // Neither refused scope restores anything when it ends, so both canvases still have their own
    // bitmaps.
    EXPECT_EQ(GetCurrentObject(a.dc(), OBJ_BITMAP), a.bitmap());
    EXPECT_EQ(GetCurrentObject(b.dc(), OBJ_BITMAP), b.bitmap());
}

TEST_F(GdiScopesTest, MovedSelectionIsUndoneOnceByItsLastHolder) {
    Canvas cv(2, 2);
    const HGDIOBJ originalBrush = GetCurrentObject(cv.dc(), OBJ_BRUSH);
    const HGDIOBJ originalPen = GetCurrentObject(cv.dc(), OBJ_PEN);
    GdiObject red(CreateSolidBrush(RGB(255, 0, 0))), pen(CreatePen(PS_SOLID, 1, 0));
    {
        // A default-constructed ScopedSelect holds no context and nothing to restore.
        ScopedSelect outer;
        {
            ScopedSelect inner(cv.dc(), red.get());
            // The pending restore moves to outer, so inner ends without undoing anything and red
            // stays selected.
            outer = std::move(inner);
            EXPECT_FALSE(inner);
        }
        EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_BRUSH), red.get());
        // Taking another selection undoes the one held first.
        outer = ScopedSelect(cv.dc(), pen.get());
        EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_BRUSH), originalBrush);
        EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_PEN), pen.get());
    }
    // The pen selection held by outer is undone when outer is destroyed, and it is undone only
    // once.
    EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_PEN), originalPen);
    // DeleteObject succeeds only because neither object is still selected.
    EXPECT_TRUE(DeleteObject(red.release()));
    EXPECT_TRUE(DeleteObject(pen.release()));
}

TEST_F(GdiScopesTest, WindowContextIsReleased) {
    {
        // Passing 0 gives the screen's context, which counts as one live DC and reports 32 bits
        // per pixel.
        WindowDC screen(0);
        ASSERT_TRUE(screen);
        EXPECT_EQ(Live(ObjKind::DC), 1u);
        EXPECT_EQ(GetDeviceCaps(screen.dc(), BITSPIXEL), 32);
        // The moved-from WindowDC is empty, so the context is released once, by moved, at the end
        // of the block.
        WindowDC moved(std::move(screen));
        EXPECT_FALSE(screen);
        EXPECT_EQ(Live(ObjKind::DC), 1u);
    }
    EXPECT_EQ(Live(ObjKind::DC), 0u);
}

TEST_F(GdiScopesTest, MemoryContextHoldsItsBitmapAndLeavesNothing) {
    {
        // The context is made like the screen's context and holds a 3 x 2 bitmap that is selected
        // into it.
        MemoryDC image(0, 3, 2);
        ASSERT_TRUE(image);
        ASSERT_NE(image.bitmap(), 0u);
        // The screen's context it was made from is gone already.
        EXPECT_EQ(Live(ObjKind::DC), 1u);
        EXPECT_EQ(Live(ObjKind::Bitmap), 1u);
        EXPECT_EQ(GetCurrentObject(image.dc(), OBJ_BITMAP), image.bitmap());
        // The bitmap takes the screen's format, 32 bits per pixel.
        EXPECT_EQ(BitsPerPixel(image.bitmap()), 32);
        EXPECT_EQ(Width(image.bitmap()), 3);
        // Drawing through the context writes into the selected bitmap, so the pixel reads back
        // unchanged.
        SetPixelV(image.dc(), 2, 1, RGB(9, 8, 7));
        EXPECT_EQ(GetPixel(image.dc(), 2, 1), RGB(9, 8, 7));
    }
    // Destroying the MemoryDC frees both the context and its bitmap.
    EXPECT_EQ(Live(ObjKind::DC), 0u);
    EXPECT_EQ(Live(ObjKind::Bitmap), 0u);
}

TEST_F(GdiScopesTest, BitmapFollowsTheFormatOfTheContextGiven) {
    Canvas colour(1, 1);
    // Built without a size, this context has only the default bitmap, which is 1 bit per pixel, so
    // a bitmap made like it is monochrome.
    MemoryDC fresh(0);
    struct Case {
        const char* like;
        HDC dc;
        int bitsPerPixel;
    };
    const Case cases[] = {{"screen", 0, 32},
                          {"colour memory context", colour.dc(), 32},
                          {"fresh memory context", fresh.dc(), 1}};
    // Each case builds a 4 x 4 MemoryDC from the context in the table and checks the bits per
    // pixel of the bitmap it made.
    for (const Case& c : cases) {
        MemoryDC image(c.dc, 4, 4);
        EXPECT_EQ(BitsPerPixel(image.bitmap()), c.bitsPerPixel) << c.like;
    }
}

TEST_F(GdiScopesTest, RefusedBitmapLeavesTheContextWithItsDefault) {
    MemoryDC fresh(0);
    const HGDIOBJ defaultBitmap = GetCurrentObject(fresh.dc(), OBJ_BITMAP);
    // A width of 100000 is refused as a bitmap, but the context itself is still made, so the
    // MemoryDC is valid with no bitmap.
    MemoryDC huge(0, 100000, 1);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge.bitmap(), 0u);
    EXPECT_EQ(GetCurrentObject(huge.dc(), OBJ_BITMAP), defaultBitmap);
    EXPECT_EQ(Live(ObjKind::Bitmap), 0u);

    MemoryDC none;
    // A default-constructed MemoryDC has no context to select into, so SetBitmap fails; the bitmap
    // is passed by value and dies with the argument.
    EXPECT_FALSE(none.SetBitmap(GdiObject(CreateBitmap(2, 2, 1, 1, nullptr))));
    EXPECT_EQ(Live(ObjKind::Bitmap), 0u); // the refused bitmap went with the call
}

TEST_F(GdiScopesTest, ReplacedAndTakenBitmapsLeaveTheContextItsDefault) {
    MemoryDC image(0);
    const HGDIOBJ defaultBitmap = GetCurrentObject(image.dc(), OBJ_BITMAP);
    ASSERT_TRUE(image.SetBitmap(GdiObject(CreateBitmap(2, 2, 1, 32, nullptr))));
    // Setting a second bitmap first deselects the first one and then deletes it.
    ASSERT_TRUE(image.SetBitmap(GdiObject(CreateBitmap(5, 1, 1, 32, nullptr))));
    EXPECT_EQ(Live(ObjKind::Bitmap), 1u); // the first one was selected out and deleted
    EXPECT_EQ(Width(image.bitmap()), 5);

    // TakeBitmap deselects the bitmap, puts the default back and hands ownership to the caller; a
    // second call returns an empty GdiObject.
    GdiObject taken = image.TakeBitmap();
    EXPECT_EQ(Width(taken.get()), 5);
    EXPECT_EQ(image.bitmap(), 0u);
    EXPECT_EQ(GetCurrentObject(image.dc(), OBJ_BITMAP), defaultBitmap);
    EXPECT_FALSE(image.TakeBitmap());
    // No longer selected anywhere: it can be selected elsewhere and deleted.
    Canvas other(1, 1);
    // The temporary ScopedSelect restores the canvas at the end of this statement, which is why
    // the DeleteObject that follows can succeed.
    EXPECT_TRUE(ScopedSelect(other.dc(), taken.get()));
    EXPECT_TRUE(DeleteObject(taken.release()));
}

TEST_F(GdiScopesTest, MovedMemoryContextFreesWhatItHeldFirst) {
    MemoryDC image(0, 2, 2);
    const HDC first = image.dc();
    // Move-assigning frees the first context and its bitmap before taking the new ones, so each
    // count stays at one.
    image = MemoryDC(0, 3, 3);
    EXPECT_NE(image.dc(), first);
    EXPECT_EQ(Width(image.bitmap()), 3);
    EXPECT_EQ(Live(ObjKind::DC), 1u);
    EXPECT_EQ(Live(ObjKind::Bitmap), 1u);

    MemoryDC moved(std::move(image));
    EXPECT_FALSE(image);
    // Moving the MemoryDC keeps its bitmap selected in the same context.
    EXPECT_EQ(GetCurrentObject(moved.dc(), OBJ_BITMAP), moved.bitmap());
    EXPECT_EQ(Live(ObjKind::DC), 1u);
}

TEST_F(GdiScopesTest, SelectionsInAMemoryContextEndBeforeItDoes) {
    // The scopes are declared after image, so they end first and the context gets back its default
    // pen and font before it is destroyed; after the pen and the MemoryDC, nothing is left alive.
    const HFONT font = GetStockObject(DEFAULT_GUI_FONT);
    {
        GdiObject pen(CreatePen(PS_SOLID, 1, 0));
        MemoryDC image(0, 4, 4);
        ScopedSelect penScope(image.dc(), pen.get());
        ScopedSelect fontScope(image.dc(), font);
        ASSERT_TRUE(penScope);
        ASSERT_TRUE(fontScope);
    }
    EXPECT_EQ(uxtest::LiveObjects(), 0u);
}

} // namespace
