// Index: registration with the shortcut service; class description; settings; the store (identifiers,
// entries, add, insert, replace, remove, clear); item properties; measuring; drawing; messages; the
// shortcut hook.
#include "uxkit2/framework/pcmPopupMenu.h"

#include <algorithm>
#include <cmath>

#include "uxkit2/core/System.h"
#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/LibraryResources.h"
#include "uxkit2/framework/MenuCaption.h"
#include "uxkit2/framework/MenuDrawing.h"
#include "uxkit2/framework/modSubclass.h"
#include "uxkit2/framework/resPatternBitmap.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/Screen.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/User.h"
#include "uxkit2/user/UserDraw.h"

namespace uxkit2 {

using plat::host::Variant;

namespace {

// The owner-window messages subscribed while the owner is subclassed. CreateSubClass subscribes
// them in this order and undoes the ones already done when one fails; MsgResponse chooses a
// dispatch mode per message.
constexpr plat::UINT kMessages[] = {plat::WM_DRAWITEM,    plat::WM_MEASUREITEM,   plat::WM_COMMAND,
                                    plat::WM_MENUSELECT,  plat::WM_INITMENUPOPUP, plat::WM_MENUCHAR,
                                    plat::WM_WININICHANGE};
// Bit of the keyboard hook's lParam read as Alt held with the key.
constexpr plat::LPARAM kAltDown = 1 << 29;
// Bit read as the key being released; the hook ignores those, so a shortcut fires on the press.
constexpr plat::LPARAM kKeyGoingUp = static_cast<plat::LPARAM>(1u << 31);
// The shortcut table has kShortcutKeys x kModifierSets slots, indexed key * kModifierSets +
// modifiers; a key or modifier value outside these ranges never matches.
constexpr int kShortcutKeys = 256;
constexpr int kModifierSets = 8;

// The instances of one system, most recent last, and the hook installed while there is one.
struct ShortcutService {
    // Made on first request through System::service, one per system; it starts with no instances
    // and no hook.
    explicit ShortcutService(plat::System&) {}
    std::vector<pcmPopupMenu*> list;
    // Installed by the first instance and removed by the last; CallNextHookEx is given this
    // handle.
    plat::HHOOK hook = 0;
};

ShortcutService& Shortcuts() {
    return plat::System::current().service<ShortcutService>();
}

// Only a display text that is exactly one hyphen counts as a separator for sizing and drawing.
bool IsSeparatorCaption(std::string_view display) {
    return display == "-";
}

// The library's 8 x 8 checkerboard of light grey and white, its grey mapped to the 3D face colour: on
// displays of few colours a brush of it stands for a face colour lighter than the face.
plat::HBITMAP LoadPatternBitmap() {
    // The handle is owned by pattern_ once reset into it; a failed load gives 0, which leaves
    // checked-item highlighting without a pattern.
    return static_cast<plat::HBITMAP>(plat::LoadImage(LibraryInstance(), kPatternBitmapId, plat::IMAGE_BITMAP,
                                                      0, 0, plat::LR_LOADMAP3DCOLORS));
}

} // namespace

// ---- lifetime and registration -------------------------------------------------------------------

pcmPopupMenu::pcmPopupMenu() {
    // The hook goes in only when this is the first instance of the system and none is installed;
    // it watches the keyboard of the calling thread.
    ShortcutService& s = Shortcuts();
    if (s.list.empty() && !s.hook)
        s.hook = plat::SetWindowsHookEx(plat::WH_KEYBOARD, &pcmPopupMenu::ShortcutHookProc, 0,
                                        plat::GetCurrentThreadId());
    // Appended last, so the hook tries this instance before older ones.
    s.list.push_back(this);
    pattern_.reset(LoadPatternBitmap());
    // Sets h_ from the menu font, which AddItem and InsertItem use to size items before they are
    // measured.
    MakeMeasuringContext();
}

pcmPopupMenu::~pcmPopupMenu() {
    ShortcutService& s = Shortcuts();
    // Taken off the list before the hook is checked, so the last instance removes the hook with
    // it.
    std::erase(s.list, this);
    if (s.list.empty() && s.hook) {
        plat::UnhookWindowsHookEx(s.hook);
        s.hook = 0;
    }
    // Unsubscribes from the owner window before Clear destroys the menus and items.
    DestroySubClass();
    Clear();
    ClearBackgroundPicture();
    // The font saved when the measuring context was made goes back into it before the context is
    // released.
    if (savedFont_) plat::SelectObject(measureDC_.get(), savedFont_);
    measureDC_.reset();
    metrics_.ClearUp();
    ReleaseCheckGlyphCache();
}

const plat::host::ClassInfo& pcmPopupMenu::Class() const {
    using B = plat::host::ClassBuilder<pcmPopupMenu>;
    using plat::host::ByRefParam;
    // Built on the first call and shared by every instance. ByRefParam marks the DrawItem and
    // MeasureItem arguments a handler may change; OnDrawItem and OnMeasureItem read them back
    // after the event.
    static const plat::host::ClassInfo info =
        B("pcmPopupMenu")
            .Event("Click", 1, {"ItemNumber"})
            .Event("ItemHighlight", 2, {"ItemNumber", "bEnabled", "bSeparator"})
            .Event("MenuExit", 3)
            .Event("InitPopupMenu", 4, {"ParentItemNumber"})
            .Event("DrawItem", 5,
                   {"hDC", "lMenuIndex", ByRefParam("lLeft"), ByRefParam("lTop"), ByRefParam("lRight"),
                    ByRefParam("lBottom"), "bSelected", "bChecked", "bDisabled", ByRefParam("bDoDefault")})
            .Event("MeasureItem", 6, {"lMenuIndex", ByRefParam("lWidth"), ByRefParam("lHeight")})
            .Build();
    return info;
}

// ---- settings ------------------------------------------------------------------------------------

void pcmPopupMenu::MakeMeasuringContext() {
    // The previously saved font is put back first, so savedFont_ keeps the context's own font
    // rather than a menu font selected by an earlier call.
    if (savedFont_) {
        plat::SelectObject(measureDC_.get(), savedFont_);
        savedFont_ = 0;
    }
    // The context is kept once made and is compatible with the owner window's context.
    if (!measureDC_) {
        plat::WindowDC model(owner_);
        measureDC_.reset(plat::CreateCompatibleDC(model.dc()));
    }
    // Metrics are read again before the menu font is selected, so a call after a settings change
    // selects the current font.
    metrics_.GetMetrics();
    savedFont_ = plat::SelectObject(measureDC_.get(), metrics_.FontHandle(efnMenu));
    plat::RECT r{0, 0, 0, 0};
    plat::DrawText(measureDC_.get(), "yY", -1, &r, plat::DT_CALCRECT);
    const int h = r.bottom - r.top;
    // The menu font's height measured on "yY" sets h_: 18 pixels or less give 22, more give the
    // text height plus 6, so 20 gives 26.
    h_ = h <= 18 ? 22 : h + 6;
}

void pcmPopupMenu::SethWndOwner(plat::HWND hWndA) {
    // A new owner clears every item and menu, then the measuring context is made anew against the
    // new window.
    Clear();
    if (savedFont_) plat::SelectObject(measureDC_.get(), savedFont_);
    savedFont_ = 0;
    measureDC_.reset();
    owner_ = hWndA;
    MakeMeasuringContext();
}

void pcmPopupMenu::SetImageList(const Variant& vImageList) {
    // A Long value is taken as the image list handle itself.
    if (vImageList.Type() == plat::host::VarType::Long) {
        imageList_ = static_cast<plat::HIMAGELIST>(plat::host::CLng(vImageList));
        return;
    }
    // Anything that is neither a Long nor a set object is ignored and the current list is kept.
    if (!vImageList.IsObject() || !vImageList.Object()) return;
    const plat::host::ObjectRef list = vImageList.Object();
    // A list that makes its handle on first use gets one when an image is drawn; a list that cannot
    // draw (empty, or no such members) is asked for its handle all the same.
    try {
        const Variant images = list->Get("ListImages");
        if (images.IsObject() && images.Object()) {
            const Variant first = images.Object()->Call("Item", {Variant(int32_t{1})});
            if (first.IsObject() && first.Object())
                first.Object()->Call("Draw", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{0})});
        }
    } catch (const Error&) {
    }
    try {
        // A failed read leaves imageList_ as it was.
        imageList_ = static_cast<plat::HIMAGELIST>(plat::host::CLng(list->Get("hImageList")));
    } catch (const Error&) {
    }
}

void pcmPopupMenu::SetHighlightCheckedItems(bool bState) {
    highlightChecked_ = bState;
    // The pattern bitmap is held only while highlighting is on and released when it is turned off.
    if (bState && !pattern_)
        pattern_.reset(LoadPatternBitmap());
    else if (!bState)
        pattern_.reset();
}

void pcmPopupMenu::SetBackgroundPicture(plat::HBITMAP picture) {
    // The previous picture is released first, so an invalid picture or a failure below leaves no
    // background at all.
    ClearBackgroundPicture();
    plat::BITMAP bm;
    if (!picture || plat::GetObject(picture, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    // The picture is copied into a bitmap compatible with the display and kept selected in its own
    // memory context, so drawing tiles from it without selecting it each time; the caller's bitmap
    // is only read.
    plat::OwnedDC display(plat::CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    plat::OwnedDC source(plat::CreateCompatibleDC(display.get()));
    plat::ScopedSelect sourceSelect(source.get(), picture);
    plat::OwnedDC copy(plat::CreateCompatibleDC(display.get()));
    plat::GdiObject bitmap(plat::CreateCompatibleBitmap(display.get(), bm.bmWidth, bm.bmHeight));
    // On any failure the owned contexts and bitmap are released by their scopes and the background
    // stays cleared.
    if (!sourceSelect || !copy || !bitmap) return;
    plat::ScopedSelect copySelect(copy.get(), bitmap.get());
    if (!copySelect ||
        !plat::BitBlt(copy.get(), 0, 0, bm.bmWidth, bm.bmHeight, source.get(), 0, 0, plat::SRCCOPY))
        return;
    // The members take ownership only after the copy succeeded. The selection moves with them so
    // ClearBackgroundPicture can deselect the bitmap before the context and bitmap are freed.
    backgroundBitmap_ = std::move(bitmap);
    backgroundDC_ = std::move(copy);
    backgroundSelect_ = std::move(copySelect);
    backgroundWidth_ = bm.bmWidth;
    backgroundHeight_ = bm.bmHeight;
}

void pcmPopupMenu::ClearBackgroundPicture() {
    // The bitmap is deselected before its context and then the bitmap itself are released.
    backgroundSelect_.Restore();
    backgroundDC_.reset();
    backgroundBitmap_.reset();
    backgroundWidth_ = backgroundHeight_ = 0;
}

// ---- the store -----------------------------------------------------------------------------------

pcmPopupMenu::Item& pcmPopupMenu::At(int32_t lIndex) {
    // Indices run from 1; 0 or anything past Count() raises subscript out of range.
    if (lIndex < 1 || lIndex > Count()) throw Error(errSubscriptOutOfRange, "pcmPopupMenu");
    return items_[static_cast<size_t>(lIndex - 1)];
}

const pcmPopupMenu::Item& pcmPopupMenu::At(int32_t lIndex) const {
    if (lIndex < 1 || lIndex > Count()) throw Error(errSubscriptOutOfRange, "pcmPopupMenu");
    return items_[static_cast<size_t>(lIndex - 1)];
}

int32_t pcmPopupMenu::IndexOf(const Variant& vKey) const {
    // An object key matches nothing. A numeric key is rounded to the nearest whole number and used
    // as an index, so 2.6 gives 3; outside 1 to Count() gives 0.
    if (vKey.IsObject()) return 0;
    if (plat::host::IsNumeric(vKey)) {
        const double n = std::nearbyint(plat::host::ReadAsNumber(vKey));
        return n >= 1 && n <= Count() ? static_cast<int32_t>(n) : 0;
    }
    // Any other key is compared as text with each item's key, and the first match wins.
    const std::string key = plat::host::CStr(vKey);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].key_ == key) return static_cast<int32_t>(i + 1);
    return 0;
}

int32_t pcmPopupMenu::IndexForKey(const Variant& sKey) const {
    return IndexOf(sKey);
}

int32_t pcmPopupMenu::IndexOfEntry(uint32_t entryId) const {
    // The map is rebuilt on demand after StoreChanged. Filling it from the last item back leaves
    // the first item with a given identifier in the map.
    if (!entryIndexValid_) {
        entryIndex_.clear();
        for (size_t i = items_.size(); i-- > 0;)
            entryIndex_[items_[i].entryId] = static_cast<int32_t>(i + 1);
        entryIndexValid_ = true;
    }
    const auto it = entryIndex_.find(entryId);
    return it == entryIndex_.end() ? 0 : it->second;
}

uint32_t pcmPopupMenu::IDForItem(int32_t lIndex) const {
    // 0 for an index out of range, without raising an error.
    return lIndex >= 1 && lIndex <= Count() ? items_[static_cast<size_t>(lIndex - 1)].entryId : 0;
}

int32_t pcmPopupMenu::ItemForID(uint32_t wID) const {
    return IndexOfEntry(wID);
}

void pcmPopupMenu::StoreChanged() {
    // Each change to the items or their entries goes through here: the identifier map, the
    // shortcut table and the per-menu measures are dropped and rebuilt on next use.
    entryIndexValid_ = false;
    shortcutsValid_ = false;
    measures_.clear();
}

// The store already counts the new item: the first items get 2049, 2050, ... and an identifier in use
// is passed over without looking through the items.
uint32_t pcmPopupMenu::AllocateIdentifier() {
    // With 3 items stored and nextId_ 2051, count is 4 and the candidate 2052; if 2052 is still in
    // usedIds_ it steps to 2053 and nextId_ follows. When nextId_ is below the count, the count
    // itself is tried.
    const uint32_t count = static_cast<uint32_t>(items_.size()) + 1;
    uint32_t candidate = nextId_ < count ? count : nextId_ + 1;
    nextId_ = candidate;
    while (usedIds_.contains(candidate)) {
        ++candidate;
        ++nextId_;
    }
    return candidate;
}

void pcmPopupMenu::ApplyCaption(Item& item, std::string_view caption) {
    // The caption is parsed once into display text, access key, shortcut and break flags;
    // captionHeight is reset so the next measure or draw measures the new text.
    MenuCaption parsed = ParseMenuCaption(caption);
    item.rawCaption = ValidUtf8(caption);
    item.display = std::move(parsed.display);
    item.accessKey = std::move(parsed.accessKey);
    item.shortcutText = std::move(parsed.shortcutText);
    item.modifiers = parsed.shortcutModifiers;
    item.key = parsed.shortcutKey;
    item.header = parsed.header;
    item.barBreak = parsed.barBreak;
    item.columnBreak = parsed.columnBreak;
    item.captionHeight = 0;
}

// Separators and headers are never selectable; a header is disabled rather than greyed.
plat::UINT pcmPopupMenu::EntryFlags(const Item& item) const {
    // Each entry is owner drawn, so its size and drawing come from WM_MEASUREITEM and WM_DRAWITEM,
    // handled by OnMeasureItem and OnDrawItem while the owner is subclassed.
    plat::UINT flags = plat::MF_OWNERDRAW;
    if (item.checked) flags |= plat::MF_CHECKED;
    if (!item.enabled) flags |= plat::MF_GRAYED;
    if (item.header) flags |= plat::MF_DISABLED;
    // A header, or a raw caption whose first non-blank character is a hyphen, gets the separator
    // flag.
    if (item.header || TrimBlanks(item.rawCaption).starts_with('-')) flags |= plat::MF_SEPARATOR;
    if (item.barBreak) flags |= plat::MF_MENUBARBREAK;
    if (item.columnBreak) flags |= plat::MF_MENUBREAK;
    if (item.radio) flags |= plat::MFT_RADIOCHECK;
    return flags;
}

// An entry holding a sub-menu is matched by the sub-menu handle, which its item keeps in entryId;
// any other entry by its command identifier. -1 when the menu lacks the entry.
int pcmPopupMenu::PositionInMenu(plat::HMENU menu, uint32_t entryId) {
    const int count = plat::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        const plat::HMENU sub = plat::GetSubMenu(menu, pos);
        if ((sub ? sub : plat::GetMenuItemID(menu, pos)) == entryId) return pos;
    }
    return -1;
}

// Writes the entry again from the record, in place, keeping the sub-menu it holds.
void pcmPopupMenu::RewriteEntry(Item& item) {
    if (!item.menu) return;
    // entryId differs from commandId once the item holds a sub-menu, and then holds that
    // sub-menu's handle; the entry is rewritten as a popup so the sub-menu stays attached.
    const bool holdsMenu = item.entryId != item.commandId;
    plat::ModifyMenu(item.menu, item.entryId,
                     plat::MF_BYCOMMAND | EntryFlags(item) | (holdsMenu ? plat::MF_POPUP : 0),
                     holdsMenu ? item.entryId : item.commandId, static_cast<plat::DWORD>(item.itemData));
    // Flags and captions may have changed sizes, so the cached measures and tables are dropped.
    StoreChanged();
}

pcmPopupMenu::Item pcmPopupMenu::NewItem(std::string_view sCaption, std::string_view sHelptext,
                                         int32_t lItemData, int32_t lIconIndex, bool bChecked, bool bEnabled,
                                         std::string_view sKey) {
    Item item;
    // Both identifiers start equal; AddItem replaces entryId with a sub-menu handle when the first
    // child is added under the item.
    item.commandId = item.entryId = AllocateIdentifier();
    ApplyCaption(item, sCaption);
    item.helpText = ValidUtf8(sHelptext);
    item.icon = lIconIndex;
    item.itemData = lItemData;
    item.checked = bChecked;
    item.enabled = bEnabled;
    item.key_ = ValidUtf8(sKey);
    return item;
}

int32_t pcmPopupMenu::AddItem(std::string_view sCaption, std::string_view sHelptext, int32_t lItemData,
                              int32_t lParentIndex, int32_t lIconIndex, bool bChecked, bool bEnabled,
                              std::string_view sKey) {
    // A parent must be an item before this one: an item cannot hold itself, and removal's walk down
    // the children always ends.
    if (lParentIndex < 0 || lParentIndex > Count())
        throw Error(plat::host::errInvalidProcedureCall, "pcmPopupMenu",
                    "The parent must be an earlier item");
    // Parent 0 puts the item in the root menu.
    Item item = NewItem(sCaption, sHelptext, lItemData, lIconIndex, bChecked, bEnabled, sKey);

    plat::HMENU menu = 0;
    if (lParentIndex) {
        Item& parent = items_[static_cast<size_t>(lParentIndex - 1)];
        // The first child turns the parent's plain entry into a popup with a new sub-menu; the
        // handle is counted in usedIds_ so AllocateIdentifier passes over the same value.
        if (parent.entryId == parent.commandId) {
            const plat::HMENU sub = plat::CreatePopupMenu();
            if (parent.menu && plat::ModifyMenu(parent.menu, parent.entryId,
                                                plat::MF_BYCOMMAND | EntryFlags(parent) | plat::MF_POPUP, sub,
                                                static_cast<plat::DWORD>(parent.itemData))) {
                // Kept in createdSubMenus_ so Clear can destroy sub-menus that no longer hang from
                // the root.
                createdSubMenus_.push_back(sub);
                usedIds_[sub]++;
                parent.entryId = sub;
            } else {
                // If the parent's entry could not be rewritten, the sub-menu is dropped and the
                // parent stays a plain entry.
                plat::DestroyMenu(sub);
            }
        }
        if (parent.entryId != parent.commandId) menu = parent.entryId;
        // The child records its parent even when it gets no entry, so removal and ItemParentIndex
        // still find it.
        item.parentId = parent.entryId;
    } else {
        // The root menu is made on the first top-level item and kept until the store empties or is
        // cleared.
        if (!root_) root_ = plat::CreatePopupMenu();
        menu = root_;
    }
    // A failed append leaves item.menu 0: the item stays in the store but has no entry to show or
    // rewrite.
    if (menu &&
        plat::AppendMenu(menu, EntryFlags(item), item.commandId, static_cast<plat::DWORD>(item.itemData)))
        item.menu = menu;
    // Heights before measuring: three quarters of h_ for a header (22 gives 16), 6 for a
    // separator, h_ for any other.
    item.height = item.header ? h_ * 3 / 4 : IsSeparatorCaption(item.display) ? 6 : h_;

    usedIds_[item.commandId]++;
    items_.push_back(std::move(item));
    StoreChanged();
    // The new item's index is the count, since it is appended last.
    return Count();
}

int32_t pcmPopupMenu::InsertItem(std::string_view sCaption, const Variant& vKeyBefore,
                                 std::string_view sHelptext, int32_t lItemData, int32_t lIconIndex,
                                 bool bChecked, bool bEnabled, std::string_view sKey) {
    const int32_t before = IndexOf(vKeyBefore);
    // A key that matches no item inserts nothing and gives 0.
    if (!before) return 0;
    Item item = NewItem(sCaption, sHelptext, lItemData, lIconIndex, bChecked, bEnabled, sKey);
    const Item& next = items_[static_cast<size_t>(before - 1)];
    // The new entry lives in the menu of the item it goes before, so it has that item's parent.
    item.parentId = next.parentId;
    // The entry takes the next item's position in its menu and moves that entry down; in the store
    // the new item is still appended, so its index is Count().
    const int pos = next.menu ? PositionInMenu(next.menu, next.entryId) : -1;
    if (pos >= 0 &&
        plat::InsertMenu(next.menu, static_cast<plat::UINT>(pos), plat::MF_BYPOSITION | EntryFlags(item),
                         item.commandId, static_cast<plat::DWORD>(item.itemData)))
        item.menu = next.menu;
    item.height = item.header ? h_ * 3 / 4 : IsSeparatorCaption(item.display) ? 6 : h_;

    usedIds_[item.commandId]++;
    items_.push_back(std::move(item));
    StoreChanged();
    return Count();
}

void pcmPopupMenu::ReplaceItem(const Variant& vKey, const ItemChanges& changes) {
    // Only the fields set in changes are applied, and the entry is rewritten once after all of
    // them; a key matching nothing changes nothing.
    const int32_t index = IndexOf(vKey);
    if (!index) return;
    Item& item = items_[static_cast<size_t>(index - 1)];
    if (changes.caption) ApplyCaption(item, *changes.caption);
    if (changes.helpText) item.helpText = ValidUtf8(*changes.helpText);
    if (changes.itemData) item.itemData = *changes.itemData;
    if (changes.iconIndex) item.icon = *changes.iconIndex;
    if (changes.checked) item.checked = *changes.checked;
    if (changes.enabled) item.enabled = *changes.enabled;
    RewriteEntry(item);
}

void pcmPopupMenu::DestroyRoot() {
    if (root_) plat::DestroyMenu(root_);
    root_ = 0;
}

// Takes the item's entry out of its menu together with every item below it. The sub-menu it held comes
// back from its menu and is destroyed with the menus below it, each once.
void pcmPopupMenu::RemoveOne(int32_t index) {
    // Children are found breadth-first through parents, the sub-menu handles of removed items,
    // since a child's parentId is the entryId of the item holding it. Items are only marked at
    // first, so the walk sees the whole store before any item moves.
    Item& item = items_[static_cast<size_t>(index - 1)];
    const bool holdsMenu = item.entryId != item.commandId;
    if (item.menu) plat::RemoveMenu(item.menu, item.entryId, plat::MF_BYCOMMAND);
    item.removed = true;
    std::vector<uint32_t> parents;
    if (holdsMenu) parents.push_back(item.entryId);
    for (size_t p = 0; p < parents.size(); ++p)
        for (Item& child : items_)
            if (!child.removed && child.parentId == parents[p]) {
                child.removed = true;
                if (child.entryId != child.commandId) parents.push_back(child.entryId);
            }
    // Destroying the item's own sub-menu takes the menus below it; their handles are then dropped
    // from createdSubMenus_ so Clear does not destroy them again.
    if (holdsMenu) plat::DestroyMenu(item.entryId);
    std::erase_if(createdSubMenus_,
                  [&](plat::HMENU m) { return std::ranges::find(parents, m) != parents.end(); });

    std::vector<Item> kept;
    kept.reserve(items_.size());
    for (Item& i : items_) {
        if (i.removed) {
            // Each identifier's use count drops by one, and the number is free for reuse when the
            // count reaches zero.
            auto release = [&](uint32_t id) {
                if (--usedIds_[id] <= 0) usedIds_.erase(id);
            };
            release(i.commandId);
            if (i.entryId != i.commandId) release(i.entryId);
        } else {
            kept.push_back(std::move(i));
        }
    }
    items_ = std::move(kept);
    // nextId_ falls back to the largest command identifier of an item without a sub-menu, or to
    // the item count when that is larger, so new identifiers continue above those in use.
    uint32_t largest = static_cast<uint32_t>(items_.size());
    for (const Item& i : items_)
        if (i.entryId == i.commandId) largest = std::max(largest, i.entryId);
    nextId_ = largest;
    // An empty store also loses its root menu, which AddItem makes again when needed.
    if (items_.empty()) DestroyRoot();
    // The remembered keyboard-reached index is forgotten when it lies past the new count.
    if (lastKeyboardDisabled_ > Count()) lastKeyboardDisabled_ = 0;
    StoreChanged();
}

void pcmPopupMenu::RemoveItem(const Variant& vKey) {
    // The key is passed to IndexOf in its text form.
    const int32_t index = IndexOf(Variant(plat::host::CStr(vKey)));
    if (index) RemoveOne(index);
}

int32_t pcmPopupMenu::ClearSubMenusOfItem(const Variant& vKey) {
    const int32_t index = IndexOf(vKey);
    if (!index) return 0;
    const uint32_t entryId = items_[static_cast<size_t>(index - 1)].entryId;
    // Walks from the last item down, removing each item whose menu is the given item's sub-menu;
    // each removal can take further items with it, hence the bound check on every step.
    for (int32_t i = Count(); i >= 1; --i)
        if (i <= Count() && items_[static_cast<size_t>(i - 1)].menu == entryId &&
            entryId != items_[static_cast<size_t>(index - 1)].commandId)
            RemoveOne(i);
    // The item's index may have moved during the removals, so it is looked up again by its entry
    // identifier.
    return IndexOfEntry(entryId);
}

void pcmPopupMenu::Clear() {
    // Identifiers start over at 2048, so the first item added after a clear gets 2049.
    nextId_ = 2048;
    // Destroying the root takes every sub-menu hanging from it; one that is no longer there is not
    // destroyed again.
    DestroyRoot();
    for (plat::HMENU sub : createdSubMenus_)
        if (plat::IsMenu(sub)) plat::DestroyMenu(sub);
    createdSubMenus_.clear();
    items_.clear();
    usedIds_.clear();
    lastKeyboardDisabled_ = 0;
    StoreChanged();
}

void pcmPopupMenu::GroupToggle(int32_t lIndex, bool) {
    if (lIndex < 1 || lIndex > Count()) return;
    // Makes the item a radio item, then clears the radio flag of its neighbours in the same menu,
    // walking outward both ways until a separator or an unreadable entry stops each walk. Entries
    // that belong to no item are passed over.
    SetRadioCheck(lIndex, true);
    const Item& item = items_[static_cast<size_t>(lIndex - 1)];
    const plat::HMENU menu = item.menu;
    const int pos = menu ? PositionInMenu(menu, item.entryId) : -1;
    if (pos < 0) return;
    const int count = plat::GetMenuItemCount(menu);
    auto visit = [&](int p) {
        plat::MENUITEMINFO info;
        // A sub-menu entry is resolved by its sub-menu handle, the same value its item keeps in
        // entryId.
        info.fMask = plat::MIIM_FTYPE | plat::MIIM_ID | plat::MIIM_SUBMENU;
        if (!plat::GetMenuItemInfo(menu, static_cast<plat::UINT>(p), plat::TRUE, &info) ||
            (info.fType & plat::MFT_SEPARATOR))
            return false;
        if (const int32_t other = IndexOfEntry(info.hSubMenu ? info.hSubMenu : info.wID))
            SetRadioCheck(other, false);
        return true;
    };
    for (int p = pos - 1; p >= 0 && visit(p); --p) {
    }
    for (int p = pos + 1; p < count && visit(p); ++p) {
    }
}

void pcmPopupMenu::EmulateMenuClick(uint32_t wID) {
    // An identifier that belongs to no item raises nothing.
    if (const int32_t index = IndexOfEntry(wID)) RaiseClick(index);
}

void pcmPopupMenu::RaiseClick(int32_t index) {
    RaiseEvent("Click", {Variant(index)});
}

// ---- item properties -----------------------------------------------------------------------------

std::string pcmPopupMenu::Caption(int32_t lIndex) const {
    // The display text, not the raw caption the item was made from.
    return At(lIndex).display;
}

void pcmPopupMenu::SetCaption(int32_t lIndex, std::string_view value) {
    Item& item = At(lIndex);
    // The value is taken as display text as it stands: no shortcut or break is parsed from it, and
    // only the access key is derived again.
    item.display = ValidUtf8(value);
    item.accessKey = MenuAccessKey(item.display);
    item.captionHeight = 0;
    RewriteEntry(item);
}

std::string pcmPopupMenu::HelpText(int32_t lIndex) const {
    return At(lIndex).helpText;
}
std::string pcmPopupMenu::ItemKey(int32_t lIndex) const {
    return At(lIndex).key_;
}
void pcmPopupMenu::SetItemKey(int32_t lIndex, std::string value) {
    At(lIndex).key_ = ValidUtf8(value);
}
int32_t pcmPopupMenu::ItemData(int32_t lIndex) const {
    return At(lIndex).itemData;
}
void pcmPopupMenu::SetItemData(int32_t lIndex, int32_t value) {
    Item& item = At(lIndex);
    item.itemData = value;
    if (!item.menu) return;
    plat::MENUITEMINFO info;
    info.fMask = plat::MIIM_DATA;
    info.dwItemData = static_cast<plat::DWORD>(value);
    // The menu entry's own item data is changed too, addressed by entryId.
    plat::SetMenuItemInfo(item.menu, item.entryId, plat::FALSE, &info);
}
int32_t pcmPopupMenu::ItemIcon(int32_t lIndex) const {
    return At(lIndex).icon;
}
void pcmPopupMenu::SetItemIcon(int32_t lIndex, int32_t value) {
    At(lIndex).icon = value;
}
bool pcmPopupMenu::OwnerDraw(int32_t lIndex) const {
    return At(lIndex).ownerDraw;
}
void pcmPopupMenu::SetOwnerDraw(int32_t lIndex, bool value) {
    At(lIndex).ownerDraw = value;
}
bool pcmPopupMenu::Header(int32_t lIndex) const {
    return At(lIndex).header;
}
void pcmPopupMenu::SetHeader(int32_t lIndex, bool value) {
    Item& item = At(lIndex);
    item.header = value;
    RewriteEntry(item);
}
bool pcmPopupMenu::Default(int32_t lIndex) const {
    return At(lIndex).isDefault;
}
void pcmPopupMenu::SetDefault(int32_t lIndex, bool value) {
    Item& item = At(lIndex);
    item.isDefault = value;
    item.captionHeight = 0;
    RewriteEntry(item);
}

bool pcmPopupMenu::Checked(int32_t lIndex) {
    Item& item = At(lIndex);
    if (item.menu) {
        // The entry's state is read back into the record, so a check made directly on the menu
        // shows here; a state of all ones leaves the stored flag as it is.
        const plat::UINT state = plat::GetMenuState(item.menu, item.entryId, plat::MF_BYCOMMAND);
        if (state != 0xFFFFFFFF) item.checked = (state & plat::MF_CHECKED) != 0;
    }
    return item.checked;
}
void pcmPopupMenu::SetChecked(int32_t lIndex, bool value) {
    Item& item = At(lIndex);
    item.checked = value;
    RewriteEntry(item);
}
bool pcmPopupMenu::Enabled(int32_t lIndex) {
    Item& item = At(lIndex);
    // A header is disabled in its menu by EntryFlags, so its state is not read back; grayed or
    // disabled both read as not enabled.
    if (item.menu && !item.header) {
        const plat::UINT state = plat::GetMenuState(item.menu, item.entryId, plat::MF_BYCOMMAND);
        if (state != 0xFFFFFFFF) item.enabled = (state & (plat::MF_GRAYED | plat::MF_DISABLED)) == 0;
    }
    return item.enabled;
}
void pcmPopupMenu::SetEnabled(int32_t lIndex, bool value) {
    Item& item = At(lIndex);
    item.enabled = value;
    RewriteEntry(item);
}
bool pcmPopupMenu::RadioCheck(int32_t lIndex) const {
    // Gives false outside 1 to Count() instead of raising an error.
    return lIndex >= 1 && lIndex <= Count() && items_[static_cast<size_t>(lIndex - 1)].radio;
}
void pcmPopupMenu::SetRadioCheck(int32_t lIndex, bool value) {
    Item& item = At(lIndex);
    // Turning radio on clears the check mark; the radio flag alone then makes the item drawn as
    // marked.
    if (value && item.checked) item.checked = false;
    item.radio = value;
    RewriteEntry(item);
}
int32_t pcmPopupMenu::ItemParentIndex(int32_t lIndex) const {
    const Item& item = At(lIndex);
    // 0 for a top-level item; the parent is found by the sub-menu handle kept in parentId.
    return item.parentId ? IndexOfEntry(item.parentId) : 0;
}
plat::HMENU pcmPopupMenu::hMenu(int32_t lIndex) const {
    // The menu the item's entry sits in, not a sub-menu it holds.
    return At(lIndex).menu;
}
int32_t pcmPopupMenu::MenuItemHeight(int32_t lIndex) const {
    return At(lIndex).height;
}
int32_t pcmPopupMenu::MenuItemWidth(int32_t lIndex) const {
    return At(lIndex).width;
}
std::string pcmPopupMenu::AccessKey(int32_t lIndex) const {
    return At(lIndex).accessKey;
}
std::string pcmPopupMenu::ShortcutText(int32_t lIndex) const {
    return At(lIndex).shortcutText;
}
int32_t pcmPopupMenu::ShortcutModifiers(int32_t lIndex) const {
    return At(lIndex).modifiers;
}
int32_t pcmPopupMenu::ShortcutKey(int32_t lIndex) const {
    return At(lIndex).key;
}

// ---- measuring -----------------------------------------------------------------------------------

int32_t pcmPopupMenu::MeasureText(std::string_view text, bool bold, int32_t* height) {
    // Measures in the measuring context's menu font, or in a bold variant made for the call,
    // deselected and freed on return; height gets the text height when asked for.
    plat::GdiObject boldFont;
    plat::ScopedSelect select;
    if (bold) {
        boldFont.reset(metrics_.BoldenedFontHandle(efnMenu));
        select = plat::ScopedSelect(measureDC_.get(), boldFont.get());
    }
    plat::RECT r{0, 0, 0, 0};
    plat::DrawText(measureDC_.get(), text.data(), static_cast<int>(text.size()), &r, plat::DT_CALCRECT);
    if (height) *height = r.bottom - r.top;
    return r.right - r.left;
}

// Each caption and shortcut of the menu measured once, in the font it is drawn in.
const pcmPopupMenu::MenuMeasure& pcmPopupMenu::MeasureMenu(plat::HMENU menu) {
    // Cached per menu until StoreChanged. Measuring one menu measures all its items, setting their
    // captionHeight and shortcutColumn as well.
    if (const auto it = measures_.find(menu); it != measures_.end()) return it->second;
    MenuMeasure m;
    for (Item& item : items_) {
        if (item.menu != menu || IsSeparatorCaption(item.display)) continue;
        int32_t height = 0;
        m.captionWidth =
            std::max(m.captionWidth, MeasureText(TrimBlanks(item.display), item.isDefault, &height));
        item.captionHeight = height;
        const std::string_view shortcut = TrimBlanks(item.shortcutText);
        if (!shortcut.empty()) {
            m.hasShortcut = true;
            m.shortcutWidth = std::max(m.shortcutWidth, MeasureText(shortcut, false));
        }
    }
    // The shortcut column is 32 plus the widest caption plus 8: a widest caption of 100 gives 140.
    m.shortcutColumn = 32 + m.captionWidth + 8;
    for (Item& item : items_)
        if (item.menu == menu) item.shortcutColumn = m.hasShortcut ? m.shortcutColumn : 0;
    return measures_[menu] = m;
}

plat::LRESULT pcmPopupMenu::OnMeasureItem(plat::LPARAM lParam) {
    auto* mis = reinterpret_cast<plat::MEASUREITEMSTRUCT*>(lParam);
    const int32_t index = mis && mis->CtlType == plat::ODT_MENU ? IndexOfEntry(mis->itemID) : 0;
    // -1 for anything that is not an item of this store, so WindowProc hands the message to the
    // owner.
    if (!index) return -1;
    Item& item = items_[static_cast<size_t>(index - 1)];
    // Width is 32 plus the widest caption of the item's menu, or the shortcut column plus the
    // widest shortcut when the menu has one: caption 100 and shortcut 40 give 140 + 40 = 180.
    int32_t width = 32, height = h_;
    if (IsSeparatorCaption(item.display)) {
        height = 6;
    } else {
        if (item.header) height = h_ * 3 / 4;
        const MenuMeasure& m = MeasureMenu(item.menu);
        width += m.captionWidth;
        if (m.hasShortcut) width = m.shortcutColumn + m.shortcutWidth;
    }
    const uint32_t entryId = item.entryId;
    if (item.ownerDraw) {
        // A handler of MeasureItem may change width and height, which are read back from its
        // by-reference arguments.
        std::vector<Variant> args{Variant(index), Variant(width), Variant(height)};
        RaiseEvent("MeasureItem", args);
        width = plat::host::CLng(args[1]);
        height = plat::host::CLng(args[2]);
    }
    // A handler may have changed the store.
    if (const int32_t again = IndexOfEntry(entryId)) {
        // Kept for MenuItemWidth and MenuItemHeight.
        items_[static_cast<size_t>(again - 1)].width = width;
        items_[static_cast<size_t>(again - 1)].height = height;
    }
    // Negative sizes from a handler become 0.
    mis->itemWidth = static_cast<plat::UINT>(std::max(width, 0));
    mis->itemHeight = static_cast<plat::UINT>(std::max(height, 0));
    return 1;
}

// ---- drawing -------------------------------------------------------------------------------------

plat::LRESULT pcmPopupMenu::OnDrawItem(plat::LPARAM lParam) {
    auto* dis = reinterpret_cast<plat::DRAWITEMSTRUCT*>(lParam);
    const int32_t index = dis && dis->CtlType == plat::ODT_MENU ? IndexOfEntry(dis->itemID) : 0;
    // -1 for anything that is not an item of this store, so WindowProc hands the message to the
    // owner.
    if (!index) return -1;
    DrawItemAt(index, dis->hDC, dis->rcItem, dis->itemAction, dis->itemState);
    return 1;
}

void pcmPopupMenu::DrawImage(int32_t image, plat::HDC dc, int x, int y, bool disabled) {
    // A disabled image is drawn by DrawDisabledImage; others straight from the image list with
    // transparency.
    if (disabled)
        DrawDisabledImage(dc, imageList_, image, x, y);
    else
        plat::ImageList_Draw(imageList_, image, dc, x, y, plat::ILD_TRANSPARENT);
}

void pcmPopupMenu::DrawCaption(const Item& item, plat::HDC dc, const plat::RECT& textRect,
                               const plat::RECT& itemRect) {
    plat::GdiObject boldFont;
    plat::ScopedSelect select;
    if (item.isDefault) {
        boldFont.reset(metrics_.BoldenedFontHandle(efnMenu));
        select = plat::ScopedSelect(dc, boldFont.get());
    }
    const std::string_view caption = TrimBlanks(item.display);
    plat::RECT r = textRect;
    plat::DrawText(dc, caption.data(), static_cast<int>(caption.size()), &r, 0);
    const std::string_view shortcut = TrimBlanks(item.shortcutText);
    if (!shortcut.empty()) {
        // The column is measured from the item's own left edge, so a second column lines up too.
        plat::RECT s = textRect;
        s.left = itemRect.left + item.shortcutColumn;
        plat::DrawText(dc, shortcut.data(), static_cast<int>(shortcut.size()), &s, 0);
    }
}

void pcmPopupMenu::DrawItemAt(int32_t index, plat::HDC dc, plat::RECT rect, plat::UINT action,
                              plat::UINT state) {
    const bool disabled = (state & (plat::ODS_GRAYED | plat::ODS_DISABLED)) != 0;
    const bool selected = (state & plat::ODS_SELECTED) != 0;
    const bool checkedState = (state & plat::ODS_CHECKED) != 0;
    // keyboard is true for a selection change while an up or down arrow key is down.
    const bool keyboard = action == plat::ODA_SELECT && (plat::GetAsyncKeyState(plat::VK_UP) != 0 ||
                                                         plat::GetAsyncKeyState(plat::VK_DOWN) != 0);
    // Transparent text lets the background or tiled picture show through the caption.
    plat::SetBkMode(dc, plat::TRANSPARENT);

    // An owner-drawn item goes to the DrawItem event first. Nothing more is drawn unless the
    // handler sets bDoDefault, and then the rectangle it may have changed is used; the item is
    // looked up again by identifier, since the handler may have changed the store.
    if (items_[static_cast<size_t>(index - 1)].ownerDraw) {
        const uint32_t entryId = items_[static_cast<size_t>(index - 1)].entryId;
        std::vector<Variant> args{Variant(static_cast<int32_t>(dc)),
                                  Variant(index),
                                  Variant(rect.left),
                                  Variant(rect.top),
                                  Variant(rect.right),
                                  Variant(rect.bottom),
                                  Variant(selected),
                                  Variant(checkedState || items_[static_cast<size_t>(index - 1)].radio),
                                  Variant(disabled),
                                  Variant(false)};
        RaiseEvent("DrawItem", args);
        if (!plat::host::CBool(args[9])) return;
        rect = plat::RECT{plat::host::CLng(args[2]), plat::host::CLng(args[3]), plat::host::CLng(args[4]),
                          plat::host::CLng(args[5])};
        index = IndexOfEntry(entryId);
        if (!index) return;
    }
    const Item& item = items_[static_cast<size_t>(index - 1)];
    // Drawn in the font it was measured in, whatever the menu window's context holds.
    plat::ScopedSelect menuFont(dc, metrics_.FontHandle(efnMenu));
    // The picture is tiled under each kind of item; paintBackground leaves the text area unfilled
    // when the item is not selected.
    if (backgroundDC_) TileBitmap(dc, rect, backgroundDC_.get(), backgroundWidth_, backgroundHeight_);

    const int H = h_;
    const bool hasIcon = item.icon >= 0;
    const bool radio = item.radio;
    const bool marked = checkedState || radio;

    if (IsSeparatorCaption(item.display)) {
        // A separator is an etched line two pixels below the top and nothing else.
        plat::RECT line{rect.left, rect.top + 2, rect.right, rect.top + 4};
        plat::DrawEdge(dc, &line, plat::EDGE_ETCHED, plat::BF_TOP);
        return;
    }
    if (item.header) {
        // headerStyle_ set: an etched line through the middle, with the caption over it on an
        // opaque menu-coloured ground; unset: a caption-coloured bar. The caption is centred in
        // the small caption font with a blank on each side.
        if (headerStyle_) {
            const int top = rect.top + (rect.bottom - rect.top - 2) / 2;
            plat::RECT line{rect.left, top, rect.right, top + 2};
            plat::DrawEdge(dc, &line, plat::EDGE_ETCHED, plat::BF_TOP);
            plat::SetBkMode(dc, plat::OPAQUE);
            plat::SetBkColor(dc, plat::GetSysColor(plat::COLOR_MENU));
            plat::SetTextColor(dc, plat::GetSysColor(plat::COLOR_MENUTEXT));
        } else {
            plat::RECT bar{rect.left + 1, rect.top + 2, rect.right - 1, rect.bottom - 2};
            plat::FillRect(dc, &bar, plat::GetSysColorBrush(plat::COLOR_ACTIVECAPTION));
            plat::SetTextColor(dc, plat::GetSysColor(plat::COLOR_CAPTIONTEXT));
        }
        const std::string_view caption = TrimBlanks(item.display);
        if (!caption.empty()) {
            const std::string text = " " + std::string(caption) + " ";
            plat::ScopedSelect small(dc, metrics_.FontHandle(efnSmallCaption));
            plat::RECT r = rect;
            plat::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r,
                           plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_CENTER);
        }
        // The mode goes back to transparent after the opaque caption.
        if (headerStyle_) plat::SetBkMode(dc, plat::TRANSPARENT);
        return;
    }

    // The bar: the item less the icon column when that column shows an icon or a mark.
    auto paintBackground = [&](bool selectedLook, bool menuColumnAlways) {
        plat::RECT area = rect;
        const bool leaveColumn = hasIcon || marked;
        if (leaveColumn) area.left += H;
        // The column is filled with the menu colour under an icon, or under a mark when
        // menuColumnAlways; the selected look is a gradient from highlight to menu colour when
        // gradient_ is set.
        if (hasIcon || (leaveColumn && menuColumnAlways)) {
            plat::RECT column{rect.left, rect.top, rect.left + H, rect.bottom};
            plat::FillRect(dc, &column, plat::GetSysColorBrush(plat::COLOR_MENU));
        }
        if (selectedLook) {
            if (gradient_)
                FillGradient(dc, area, plat::GetSysColor(plat::COLOR_HIGHLIGHT),
                             plat::GetSysColor(plat::COLOR_MENU));
            else
                plat::FillRect(dc, &area, plat::GetSysColorBrush(plat::COLOR_HIGHLIGHT));
        } else if (!backgroundDC_) {
            plat::FillRect(dc, &area, plat::GetSysColorBrush(plat::COLOR_MENU));
        }
    };
    // Centres the caption vertically in an h_-high band, measuring on the spot when the item has
    // no caption height yet; with h_ 22 and text 16 it goes 3 pixels down. Text starts 2 pixels
    // right of the icon column.
    auto textRect = [&]() {
        plat::RECT r = rect;
        int32_t h = item.captionHeight;
        if (!h) {
            plat::RECT calc{0, 0, 0, 0};
            const std::string_view caption = TrimBlanks(item.display);
            plat::DrawText(dc, caption.data(), static_cast<int>(caption.size()), &calc, plat::DT_CALCRECT);
            h = calc.bottom - calc.top;
        }
        if (H - h > 0) r.top += (H - h) / 2;
        r.left += H + 2;
        return r;
    };

    if (disabled) {
        // A disabled item is painted only when reached by the keyboard, or when it was the last
        // one so reached and is now left, so its highlight is painted over; lastKeyboardDisabled_
        // remembers that index.
        if (keyboard || (index == lastKeyboardDisabled_ && !selected)) {
            lastKeyboardDisabled_ = index;
            paintBackground(selected, true);
        }
        const plat::RECT r = textRect();
        // Engraved text: a copy in the highlight colour one pixel down and right, then the caption
        // in the shadow colour on top; the copy is skipped for a keyboard selection.
        if (!(keyboard && selected)) {
            plat::SetTextColor(dc, plat::GetSysColor(plat::COLOR_BTNHIGHLIGHT));
            plat::RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
            DrawCaption(item, dc, shifted, plat::RECT{rect.left + 1, rect.top, rect.right, rect.bottom});
        }
        plat::SetTextColor(dc, plat::GetSysColor(plat::COLOR_BTNSHADOW));
        DrawCaption(item, dc, r, rect);
        // The menu text colour is set again after the shadow colour.
        plat::SetTextColor(dc, plat::GetSysColor(plat::COLOR_MENUTEXT));
    } else {
        paintBackground(selected, false);
        plat::SetTextColor(dc,
                           plat::GetSysColor(selected ? plat::COLOR_HIGHLIGHTTEXT : plat::COLOR_MENUTEXT));
        DrawCaption(item, dc, textRect(), rect);
    }

    const plat::RECT box{rect.left, rect.top + 2, rect.left + H - 1, rect.top + H};
    if (marked) {
        // The box behind a marked icon is filled: face colour when selected; the pattern brush
        // with highlightChecked_ on displays of 8 bits or less; a lighter face colour on deeper
        // displays; plain face otherwise.
        if (hasIcon && !disabled) {
            const bool deep = DisplayHasMoreThan8Bits();
            if (selected) {
                plat::FillRect(dc, &box, plat::GetSysColorBrush(plat::COLOR_BTNFACE));
            } else if (highlightChecked_ && !deep) {
                if (pattern_) {
                    plat::GdiObject brush(plat::CreatePatternBrush(pattern_.get()));
                    plat::FillRect(dc, &box, brush.get());
                }
            } else if (deep) {
                plat::GdiObject brush(
                    plat::CreateSolidBrush(LighterColour(0x80000000u | plat::COLOR_BTNFACE)));
                plat::FillRect(dc, &box, brush.get());
            } else {
                plat::FillRect(dc, &box, plat::GetSysColorBrush(plat::COLOR_BTNFACE));
            }
        }
        // Without an icon the mark itself is drawn: a bullet for radio items and a tick otherwise,
        // from the system glyph when optionIcon_ or tickIcon_ is -1 and from that image of the
        // list otherwise.
        if (!hasIcon) {
            const int x = rect.left + (H - 18) / 2;
            const int menuHeight = plat::GetSystemMetrics(plat::SM_CYMENU);
            const plat::UINT inactive = disabled ? 0 : plat::DFCS_INACTIVE;
            if (radio) {
                if (optionIcon_ == -1)
                    DrawCheckGlyph(dc,
                                   plat::RECT{x + 1, rect.top + 4, x + menuHeight - 3, rect.top + menuHeight},
                                   plat::DFCS_MENUBULLET | inactive);
                else
                    DrawImage(optionIcon_, dc, x, rect.top + 3, disabled);
            } else if (tickIcon_ == -1) {
                DrawCheckGlyph(dc,
                               plat::RECT{x + 2, rect.top + 5, x + menuHeight - 2, rect.top + menuHeight + 1},
                               plat::DFCS_MENUCHECK | inactive);
            } else {
                DrawImage(tickIcon_, dc, x, rect.top + 3, disabled);
            }
        }
        plat::RECT edge = box;
        // A sunken edge around the box when selected or iconic, otherwise a frame in the menu
        // colour.
        if (selected || hasIcon)
            plat::DrawEdge(dc, &edge, plat::BDR_SUNKENOUTER, plat::BF_RECT);
        else
            plat::FrameRect(dc, &edge, plat::GetSysColorBrush(plat::COLOR_MENU));
    } else if (selected && hasIcon && (!disabled || keyboard)) {
        plat::RECT edge{rect.left, rect.top, rect.left + H - 1, rect.top + H};
        plat::DrawEdge(dc, &edge, plat::BDR_RAISEDINNER, plat::BF_RECT);
    }
    // The icon is drawn last, over the box and its edge.
    if (hasIcon) DrawImage(item.icon, dc, rect.left + (H - 18) / 2, rect.top + 3, disabled);
}

// ---- showing -------------------------------------------------------------------------------------

namespace {

// A point in twips of a window's client area, on the screen.
plat::POINT ScreenPointFromTwips(plat::HWND window, int32_t x, int32_t y) {
    // Twips are divided by the rounded twips per pixel, and a ratio of 0 leaves the value as it
    // is: at 15 twips per pixel, 1500 gives 100 pixels, then offset by the window's client origin.
    const auto perPixelX = static_cast<int32_t>(std::lround(plat::host::TwipsPerPixelX()));
    const auto perPixelY = static_cast<int32_t>(std::lround(plat::host::TwipsPerPixelY()));
    plat::POINT p{perPixelX ? x / perPixelX : x, perPixelY ? y / perPixelY : y};
    plat::ClientToScreen(window, &p);
    return p;
}

} // namespace

plat::HMENU pcmPopupMenu::MenuToShow(int32_t lIndex) const {
    // An index below 1 shows the root menu, an item index the menu that item's entry sits in; past
    // Count() gives 0.
    if (lIndex > Count()) return 0;
    return lIndex < 1 ? root_ : items_[static_cast<size_t>(lIndex - 1)].menu;
}

int32_t pcmPopupMenu::ShowPopupMenu(int32_t lLeft, int32_t lTop, int32_t lExcludeLeft, int32_t lExcludeTop,
                                    int32_t lExcludeRight, int32_t lExcludeBottom, bool bTryToKeepLeft) {
    return ShowPopupMenuAtIndex(lLeft, lTop, lExcludeLeft, lExcludeTop, lExcludeRight, lExcludeBottom,
                                bTryToKeepLeft, 0);
}

int32_t pcmPopupMenu::ShowPopupMenuAtIndex(int32_t lLeft, int32_t lTop, int32_t lExcludeLeft,
                                           int32_t lExcludeTop, int32_t lExcludeRight, int32_t lExcludeBottom,
                                           bool bTryToKeepLeft, int32_t lIndex) {
    // An empty store shows nothing and gives 0.
    const plat::HMENU menu = Count() ? MenuToShow(lIndex) : 0;
    if (!menu) return 0;
    plat::RECT exclude{0, 0, 0, 0};
    // The exclusion rectangle is used only when it has a width or a height, and is converted from
    // twips like the point.
    if (std::abs(lExcludeLeft - lExcludeRight) > 0 || std::abs(lExcludeTop - lExcludeBottom) > 0) {
        const plat::POINT a = ScreenPointFromTwips(owner_, lExcludeLeft, lExcludeTop);
        const plat::POINT b = ScreenPointFromTwips(owner_, lExcludeRight, lExcludeBottom);
        exclude = plat::RECT{a.x, a.y, b.x, b.y};
    }
    return Track(menu, ScreenPointFromTwips(owner_, lLeft, lTop), exclude, false, bTryToKeepLeft);
}

int32_t pcmPopupMenu::ShowPopupAbsolute(int32_t lLeftPixel, int32_t lTopPixel, int32_t lIndex,
                                        bool bTryToKeepLeft) {
    const plat::HMENU menu = Count() ? MenuToShow(lIndex) : 0;
    if (!menu) return 0;
    return Track(menu, plat::POINT{lLeftPixel, lTopPixel}, plat::RECT{0, 0, 0, 0}, true, bTryToKeepLeft);
}

int32_t pcmPopupMenu::Track(plat::HMENU menu, plat::POINT at, const plat::RECT& exclude, bool absolute,
                            bool keepLeft) {
    // A handler may unload the form that owns this instance while the menu is up.
    const std::shared_ptr<plat::host::DispatchObject> keepAlive = weak_from_this().lock();
    const plat::HWND owner = owner_;
    if (!plat::IsWindow(owner)) return 0;
    // The owner is told it enters and leaves a menu loop around the tracking.
    plat::SendMessage(owner, plat::WM_ENTERMENULOOP, 1, 0);
    // When the owner was not already subclassed, the subclass is made for this call only: Click is
    // raised here for the chosen item and the subclass removed again.
    const bool wasSubclassing = subclassed_ != 0;
    CreateSubClass(owner);
    // TPM_RETURNCMD makes the call return the chosen command identifier, 0 when nothing was
    // chosen.
    const plat::UINT flags = plat::TPM_RETURNCMD | (keepLeft ? 0 : plat::TPM_VERTICAL);
    plat::BOOL id = 0;
    if (absolute) {
        id = plat::TrackPopupMenu(menu, flags, at.x, at.y, 0, owner, nullptr);
    } else {
        plat::TPMPARAMS params;
        params.rcExclude = exclude;
        id = plat::TrackPopupMenuEx(menu, flags, at.x, at.y, owner, &params);
    }
    // An identifier that is no item's gives 0.
    const int32_t result = id > 0 ? ItemForID(static_cast<uint32_t>(id)) : 0;
    if (!wasSubclassing) {
        if (result) RaiseClick(result);
        DestroySubClass();
    }
    // A handler may have destroyed the owner while the menu was up.
    if (plat::IsWindow(owner)) plat::SendMessage(owner, plat::WM_EXITMENULOOP, 1, 0);
    return result;
}

// ---- messages ------------------------------------------------------------------------------------

void pcmPopupMenu::CreateSubClass(plat::HWND hWndA) {
    // Already subclassing this window: nothing to do. Otherwise the old subclass goes first; a
    // failure part way unsubscribes the messages already done and rethrows, leaving subclassed_ 0.
    if (subclassed_ == hWndA && hWndA) return;
    DestroySubClass();
    size_t done = 0;
    try {
        for (; done < std::size(kMessages); ++done)
            SubscribeMessage(this, hWndA, kMessages[done]);
    } catch (const Error&) {
        for (size_t i = 0; i < done; ++i)
            UnsubscribeMessage(this, hWndA, kMessages[i]);
        throw;
    }
    subclassed_ = hWndA;
}

void pcmPopupMenu::DestroySubClass() {
    if (!subclassed_) return;
    for (plat::UINT m : kMessages)
        UnsubscribeMessage(this, subclassed_, m);
    subclassed_ = 0;
}

EMsgResponse pcmPopupMenu::MsgResponse() const {
    // Read by the dispatcher: draw, measure and command are answered here without the owner's
    // procedure running first, and WindowProc passes on what it does not handle. Every other
    // message lets the owner run first, so PreprocessedResult holds its answer.
    switch (static_cast<plat::UINT>(CurrentMessageId())) {
    case plat::WM_DRAWITEM:
    case plat::WM_MEASUREITEM:
    case plat::WM_COMMAND:
        return emrConsume;
    default:
        return emrPreprocess;
    }
}

plat::LRESULT pcmPopupMenu::WindowProc(plat::HWND hWnd, plat::UINT iMsg, plat::WPARAM wParam,
                                       plat::LPARAM lParam) {
    // -1 marks a measure or draw message that was not for this store.
    plat::LRESULT result = -1;
    switch (iMsg) {
    case plat::WM_MEASUREITEM:
        result = OnMeasureItem(lParam);
        break;
    case plat::WM_DRAWITEM:
        result = OnDrawItem(lParam);
        break;
    case plat::WM_COMMAND:
        return OnCommand(hWnd, wParam, lParam);
    case plat::WM_MENUSELECT:
        return OnMenuSelect(wParam, lParam);
    case plat::WM_INITMENUPOPUP:
        OnInitMenuPopup(wParam, lParam);
        return 0;
    case plat::WM_MENUCHAR:
        return OnMenuChar(wParam, lParam);
    case plat::WM_WININICHANGE:
        OnSettingsChange();
        return 0;
    default:
        return 0;
    }
    // Measure and draw messages for anything that is not an item of this menu belong to the owner.
    return result == -1 ? CallPreviousProcedure(hWnd, iMsg, wParam, lParam) : result;
}

plat::LRESULT pcmPopupMenu::OnCommand(plat::HWND hWnd, plat::WPARAM wParam, plat::LPARAM lParam) {
    // Click is raised only for a command with lParam 0 or equal to the subclassed window, the low
    // word naming the item.
    if (lParam == 0 || static_cast<plat::HWND>(lParam) == subclassed_)
        if (const int32_t index = IndexOfEntry(plat::LOWORD(wParam))) RaiseClick(index);
    // The owner hears every command, its own ones above all.
    return CallPreviousProcedure(hWnd, plat::WM_COMMAND, wParam, lParam);
}

plat::LRESULT pcmPopupMenu::OnMenuSelect(plat::WPARAM wParam, plat::LPARAM lParam) {
    const plat::UINT id = plat::LOWORD(wParam);
    const plat::UINT flags = plat::HIWORD(wParam);
    // A high word of all ones with no menu is taken as the menu closing.
    if (flags == 0xFFFF && lParam == 0) return 0; // the menu closing
    const auto menu = static_cast<plat::HMENU>(lParam);
    // A sub-menu entry is named by its position, never by an item's identifier.
    if (flags & plat::MF_POPUP) {
        RaiseEvent("MenuExit");
        return 0;
    }
    // A command entry is looked up by identifier in the highlighted menu; ItemHighlight carries
    // its index, enabled state and whether it is a separator. An identifier not in that menu
    // raises MenuExit; one in the menu but no item's raises nothing.
    const int count = plat::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        if (plat::GetMenuItemID(menu, pos) != id) continue;
        if (const int32_t index = IndexOfEntry(id)) {
            const Item& item = items_[static_cast<size_t>(index - 1)];
            RaiseEvent("ItemHighlight",
                       {Variant(index), Variant(item.enabled), Variant(IsSeparatorCaption(item.display))});
        }
        return 0;
    }
    RaiseEvent("MenuExit");
    return 0;
}

void pcmPopupMenu::OnInitMenuPopup(plat::WPARAM wParam, plat::LPARAM lParam) {
    if (plat::HIWORD(static_cast<plat::WPARAM>(lParam))) return; // the window menu
    const auto menu = static_cast<plat::HMENU>(wParam);
    // A sub-menu's handle is the entry identifier of the item that holds it.
    if (menu == root_) return;
    // Raised with the index of the item holding the sub-menu; the root opening raises nothing.
    if (const int32_t parent = IndexOfEntry(menu)) RaiseEvent("InitPopupMenu", {Variant(parent)});
}

// Answers with the matching item's position in its menu; separators, headers and disabled items
// cannot be chosen by their key.
plat::LRESULT pcmPopupMenu::OnMenuChar(plat::WPARAM wParam, plat::LPARAM lParam) {
    // The typed character is upper-cased and compared with the access key of each eligible item of
    // the menu, and the first match in store order is executed by its position. Otherwise the
    // owner's own answer, from before this ran, is given back.
    if (!(plat::HIWORD(wParam) & plat::MF_SYSMENU)) {
        const char32_t c = UpperCaseCodePoint(plat::LOWORD(wParam));
        const auto menu = static_cast<plat::HMENU>(lParam);
        for (const Item& item : items_) {
            if (item.menu != menu || !item.enabled || item.header || IsSeparatorCaption(item.display))
                continue;
            if (AccessKeyCode(item.accessKey) != c) continue;
            const int pos = PositionInMenu(menu, item.entryId);
            if (pos >= 0) return plat::MAKELRESULT(pos, static_cast<int>(plat::MNC_EXECUTE));
        }
    }
    return PreprocessedResult();
}

void pcmPopupMenu::OnSettingsChange() {
    // Fonts and h_ are read again, and each entry is rewritten with its caption height cleared.
    metrics_.ClearUp();
    MakeMeasuringContext();
    for (Item& item : items_) {
        item.captionHeight = 0;
        RewriteEntry(item);
    }
    StoreChanged();
}

// ---- keyboard shortcuts --------------------------------------------------------------------------

int32_t pcmPopupMenu::ShortcutItem(int key, int modifiers) {
    if (key < 0 || key >= kShortcutKeys || modifiers < 0 || modifiers >= kModifierSets) return 0;
    // Rebuilt after StoreChanged. Walking from the last item to the first leaves the earliest item
    // with a given key and modifiers in each slot: key 65 with modifiers 2 sits in slot 65 * 8 + 2
    // = 522.
    if (!shortcutsValid_) {
        shortcuts_.assign(kShortcutKeys * kModifierSets, 0);
        for (size_t i = items_.size(); i-- > 0;) {
            const Item& item = items_[i];
            if (item.key > 0 && item.key < kShortcutKeys)
                shortcuts_[static_cast<size_t>(item.key * kModifierSets + item.modifiers)] =
                    static_cast<int32_t>(i + 1);
        }
        shortcutsValid_ = true;
    }
    return shortcuts_[static_cast<size_t>(key * kModifierSets + modifiers)];
}

plat::LRESULT pcmPopupMenu::ShortcutHookProc(int code, plat::WPARAM wParam, plat::LPARAM lParam) {
    ShortcutService& s = Shortcuts();
    try {
        // Only key presses are looked at, and only while instances exist.
        if (code == plat::HC_ACTION && !s.list.empty() && !(lParam & kKeyGoingUp)) {
            const int key = static_cast<int>(wParam);
            const bool alt = (lParam & kAltDown) != 0;
            const bool ctrl = plat::GetAsyncKeyState(plat::VK_CONTROL) != 0;
            // A key counts as a shortcut when Ctrl or Alt is held, or when it is one of the few
            // key codes listed here.
            const bool plainKey = (key >= 112 && key <= 123) || key == 27 || key == 46;
            if (ctrl || alt || plainKey) {
                const int modifiers = (plat::GetAsyncKeyState(plat::VK_SHIFT) != 0 ? kShortcutShift : 0) |
                                      (ctrl ? kShortcutCtrl : 0) | (alt ? kShortcutAlt : 0);
                // Newest first; a Click handler may create or destroy instances, so go by position.
                for (size_t i = s.list.size(); i-- > 0;) {
                    if (i >= s.list.size()) continue;
                    pcmPopupMenu* menu = s.list[i];
                    // The first instance whose table has the key raises Click, and returning 1
                    // swallows the key, so only the newest match fires.
                    if (const int32_t index = menu->ShortcutItem(key, modifiers)) {
                        menu->RaiseClick(index);
                        return 1;
                    }
                }
            }
        }
        return plat::CallNextHookEx(s.hook, code, wParam, lParam);
    } catch (const std::exception&) {
        return 0;
    }
}

bool pcmPopupMenu::ShortcutHookInstalled() {
    // Whether the hook of the current system is in place.
    return Shortcuts().hook != 0;
}

int pcmPopupMenu::RegisteredInstances() {
    // How many instances of the current system are registered with the shortcut service.
    return static_cast<int>(Shortcuts().list.size());
}

} // namespace uxkit2
