// The gallery form loads completely: a container in every caption style, nested ones inside theirs,
// and the image list that the toolbar pictures come from.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "support/SourceTree.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/controls/rkxContainer.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/imagelist/rkxImageList.h"
#include "uxkit2/user/User.h"

using namespace uxkit2;
using namespace plat::host;

TEST(GalleryForm, HoldsAContainerInEveryCaptionStyle) {
    plat::System sys;
    sys.service<plat::HeadlessBackend>();
    auto form = uxtest::LoadGallery();
    ASSERT_TRUE(form);
    form->Show();
    const char* names[] = {"ctnNone", "ctnAbove", "ctnFrame", "ctnFlat", "ctnHeader"};
    // The style value indexes names, so the order of names follows the caption style constants
    // from accsNone to accsHeader: style accsNone gives "ctnNone".
    for (int style = accsNone; style <= accsHeader; ++style) {
        auto e = form->Find(names[style]);
        ASSERT_TRUE(e) << names[style];
        auto box = std::dynamic_pointer_cast<rkxContainer>(e->Object());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->CaptionStyle(), style);
    }
    auto outer = form->Find("ctnOuter");
    auto inner = form->Find("ctnInner");
    ASSERT_TRUE(outer && inner);
    // hWnd is read through the dispatch Get, turned to an integer by CLng and cast to a window
    // handle; nesting holds only if the inner container's parent window is the outer container's.
    EXPECT_EQ(plat::GetParent(static_cast<plat::HWND>(CLng(inner->Get("hWnd")))),
              static_cast<plat::HWND>(CLng(outer->Get("hWnd"))));
    form->Unload();
}

TEST(GalleryForm, HoldsTheToolbarPicturesInAnImageList) {
    plat::System sys;
    sys.service<plat::HeadlessBackend>();
    auto form = uxtest::LoadGallery();
    ASSERT_TRUE(form);
    // The form is never shown in this test: the image list is read straight after loading.
    auto e = form->Find("ilsToolbar");
    ASSERT_TRUE(e);
    auto list = std::dynamic_pointer_cast<rkxImageList>(e->Object());
    ASSERT_TRUE(list);
    // Keys come back in their stored order, so index 0 is "new".
    EXPECT_EQ(list->Keys(),
              (std::vector<std::string>{"new", "open", "save", "cut", "copy", "paste", "print", "help"}));
    EXPECT_EQ(list->ImageWidth(), 16);
    EXPECT_EQ(list->ImageHeight(), 16);
    // "new" is a white page in a black outline on a clear ground.
    uxtest::Canvas c(16, 16, plat::RGB(0, 255, 0));
    plat::ImageList_Draw(static_cast<plat::HANDLE>(list->hImageList()), 0, c.dc(), 0, 0,
                         plat::ILD_TRANSPARENT);
    // The corner is outside the page's outline and keeps the green ground; (2, 1) is on the black
    // outline and (5, 8) inside the white page.
    EXPECT_EQ(c.at(0, 0), plat::RGB(0, 255, 0));
    EXPECT_EQ(c.at(2, 1), plat::RGB(0, 0, 0));
    EXPECT_EQ(c.at(5, 8), plat::RGB(255, 255, 255));
    form->Unload();
}
