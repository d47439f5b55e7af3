// The gallery form loads completely: a container in every caption style, nested ones inside theirs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/HeadlessBackend.h"
#include "controls/rkxContainer.h"
#include "core/System.h"
#include "framework/Library.h"
#include "host/Form.h"
#include "user/User.h"

using namespace uxkit2;
using namespace plat::host;

TEST(GalleryForm, HoldsAContainerInEveryCaptionStyle) {
    const char* source = std::getenv("UXKIT2_SOURCE_DIR");
    // The path of the form file below is built from this variable, so the test stops here when it
    // is unset.
    ASSERT_NE(source, nullptr);
    plat::System sys;
    sys.service<plat::HeadlessBackend>();
    auto form = Form::LoadFile(std::string(source) + "/examples/gallery.uxf", true, Types());
    form->Show();
    const char* names[] = {"ctnNone", "ctnAbove", "ctnFrame", "ctnFlat", "ctnHeader"};
    // Names are indexed by the style value itself, so their order must follow the caption style
    // constants.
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
    // Nesting is checked at the native window level: the inner container's window handle must have
    // the outer container's handle as its parent.
    EXPECT_EQ(plat::GetParent(static_cast<plat::HWND>(CLng(inner->Get("hWnd")))),
              static_cast<plat::HWND>(CLng(outer->Get("hWnd"))));
    form->Unload();
}
