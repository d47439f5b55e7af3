/*
 * Checks that one Add on a new Buttons collection gives a Count of one.
 */
#include <gtest/gtest.h>
#include "toolbar/Buttons.h"
TEST(Smoke, Add) {
    auto b = std::make_shared<uxkit2::Buttons>();
    b->Add("", "a", "A");
    EXPECT_EQ(b->Count(), 1);
}
