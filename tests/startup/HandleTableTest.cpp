// The table behind every handle: what it refuses (destroyed, forged, other kind, stock) and that
// reusing its slots never lets an old handle reach a new object.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "uxkit2/core/System.h"

using namespace plat;

namespace {

struct Thing : Object {
    explicit Thing(ObjKind k = ObjKind::Brush) : Object(k) {}
};

// Owns another handle and gives it back when it goes, as a window does with its DC.
struct Owner : Object {
    Owner(HandleTable& t, HANDLE child) : Object(ObjKind::Window), table(t), child(child) {}
    ~Owner() override { table.destroy(child); }
    HandleTable& table;
    HANDLE child;
};

HANDLE Add(HandleTable& t, ObjKind k = ObjKind::Brush) {
    return t.add(std::make_unique<Thing>(k));
}

HANDLE IndexOf(HANDLE h) {
    return h & HandleTable::kIndexMask;
}

TEST(HandleTable, AHandleOfADestroyedObjectIsRefusedAfterItsSlotIsReused) {
    HandleTable t;
    const HANDLE old = Add(t);
    ASSERT_TRUE(t.destroy(old));
    const HANDLE now = Add(t, ObjKind::Brush);
    ASSERT_EQ(IndexOf(now), IndexOf(old)) << "the freed slot is reused";
    EXPECT_NE(now, old);
    EXPECT_EQ(t.find(old), nullptr);
    EXPECT_EQ(t.find<Thing>(old, ObjKind::Brush), nullptr);
    EXPECT_FALSE(t.destroy(old)) << "the old handle cannot destroy the new object";
    ASSERT_NE(t.find(now), nullptr);
    EXPECT_EQ(t.find(now)->handle, now);
    EXPECT_EQ(t.liveCount(ObjKind::Brush), 1u);
}

TEST(HandleTable, RefusesOtherKindsForgedValuesAndPlatformConstants) {
    HandleTable t;
    const HANDLE pen = Add(t, ObjKind::Pen);
    Add(t, ObjKind::Brush);
    EXPECT_NE(t.find<Thing>(pen, ObjKind::Pen), nullptr);
    for (ObjKind other : {ObjKind::Brush, ObjKind::Window, ObjKind::DC, ObjKind::Other})
        EXPECT_EQ(t.find<Thing>(pen, other), nullptr) << static_cast<int>(other);

    const HANDLE generation = HandleTable::kIndexMask + 1;
    const HANDLE forged[] = {0,
                             1,
                             0xFFFF,
                             0x12345,
                             0xFFFFFFFFu,
                             0xFFFFFFFEu,
                             IndexOf(pen),
                             pen + generation,
                             pen - generation,
                             pen + 2,
                             generation | 0xFFFFF};
    for (HANDLE h : forged) {
        EXPECT_EQ(t.find(h), nullptr) << std::hex << h;
        EXPECT_FALSE(t.destroy(h)) << std::hex << h;
    }
    EXPECT_EQ(t.liveCount(), 2u);
}

TEST(HandleTable, StockObjectsCannotBeDestroyedAndAreNotCounted) {
    HandleTable t;
    const HANDLE stock = t.add(std::make_unique<Thing>(ObjKind::Font), true);
    EXPECT_FALSE(t.destroy(stock));
    EXPECT_NE(t.find<Thing>(stock, ObjKind::Font), nullptr);
    EXPECT_EQ(t.liveCount(ObjKind::Font), 0u);
}

TEST(HandleTable, AnObjectGoingAwayMayDestroyTheHandlesItOwns) {
    HandleTable t;
    const HANDLE dc = Add(t, ObjKind::DC);
    const HANDLE window = t.add(std::make_unique<Owner>(t, dc));
    ASSERT_TRUE(t.destroy(window));
    EXPECT_EQ(t.find(dc), nullptr);
    EXPECT_EQ(t.liveCount(), 0u);
}

// Objects come and go in a random order; every live handle stays findable as its own object, and no
// handle value is ever given out twice.
TEST(HandleTable, ManyAddsAndDestroysKeepEveryLiveHandleFindable) {
    HandleTable t;
    std::mt19937 random(15);
    std::map<HANDLE, ObjKind> live;
    std::set<HANDLE> given;
    const ObjKind kinds[] = {ObjKind::DC, ObjKind::Bitmap, ObjKind::Window, ObjKind::Region};
    for (int step = 0; step < 20000; ++step) {
        const bool grow = live.size() < 50 || random() % 100 < (live.size() < 2000 ? 55 : 45);
        if (grow) {
            const ObjKind kind = kinds[random() % 4];
            const HANDLE h = Add(t, kind);
            ASSERT_TRUE(given.insert(h).second) << "handle given twice: " << std::hex << h;
            ASSERT_GE(h, 0x10000u) << "clear of menu command identifiers";
            live.emplace(h, kind);
        } else {
            auto victim = std::next(live.begin(), static_cast<long>(random() % live.size()));
            ASSERT_TRUE(t.destroy(victim->first));
            live.erase(victim);
        }
    }
    EXPECT_EQ(t.liveCount(), live.size());
    for (ObjKind kind : kinds)
        EXPECT_EQ(t.liveCount(kind),
                  static_cast<std::size_t>(
                      std::count_if(live.begin(), live.end(), [&](auto& e) { return e.second == kind; })));
    for (const auto& [h, kind] : live) {
        const Thing* thing = t.find<Thing>(h, kind);
        ASSERT_NE(thing, nullptr) << std::hex << h;
        EXPECT_EQ(thing->handle, h);
    }
    for (HANDLE h : given) {
        if (!live.count(h)) {
            EXPECT_EQ(t.find(h), nullptr) << std::hex << h;
        }
    }
}

// A slot reused until its generation runs out is retired rather than wrapped round to a value an
// earlier object had, and handles stay clear of the large window constants.
TEST(HandleTable, ASlotWhoseGenerationsRunOutIsNotReused) {
    HandleTable t;
    const HANDLE first = Add(t);
    std::set<HANDLE> given{first};
    HANDLE h = first;
    for (HANDLE g = 1; g < HandleTable::kMaxGeneration; ++g) {
        ASSERT_TRUE(t.destroy(h));
        h = Add(t);
        ASSERT_EQ(IndexOf(h), IndexOf(first));
        ASSERT_TRUE(given.insert(h).second);
    }
    EXPECT_LT(h, 0xFFFFFFFEu);
    ASSERT_TRUE(t.destroy(h));
    const HANDLE next = Add(t);
    EXPECT_NE(IndexOf(next), IndexOf(first));
    EXPECT_FALSE(given.count(next));
    EXPECT_EQ(t.find(first), nullptr);
    EXPECT_EQ(t.find(h), nullptr);
}

} // namespace
