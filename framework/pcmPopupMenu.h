// The library's owner-drawn popup menu: a flat store of items (1 to Count) built into platform menus
// with sub-menus, measured and drawn by this class through its owner window's messages, with events
// for the highlight, the choice and the menu's exit, and keyboard shortcuts that work whenever an
// instance exists.
//
// Store invariants:
// - Items keep the order they were added in; removal closes the gap. A parent always comes before its
//   children (AddItem requires 1 <= parent < the new index; InsertItem takes the parent of the item it
//   is inserted before), so removal's walk down the children always ends.
// - Command identifiers are unique and allocated upwards from 2049 without rescanning the store. An
//   item with a sub-menu is found in its menu by the sub-menu's handle (its entry identifier); the
//   platform keeps handles and command identifiers apart.
// - The root menu exists exactly while the store has items; every menu the store made is destroyed
//   exactly once, by Clear or by the removal that takes its last holder away.
//
// Messages of the owner (while subclassed): WM_DRAWITEM, WM_MEASUREITEM and WM_COMMAND are consumed
// (passed on to the owner when they are not for an item of this menu); WM_MENUSELECT,
// WM_INITMENUPOPUP, WM_MENUCHAR and WM_WININICHANGE reach the owner first. A WM_MENUCHAR that matches
// no item is answered with the owner's own answer.
//
// Measuring: every caption and shortcut text of a menu is measured once per change of the store (in
// its own font, bold for a default item); each entry is as wide as the widest caption, plus the
// shortcut column when the menu has shortcuts.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/framework/ISubclass.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/Variant.h"
#include "uxkit2/painting/pcmNCMetrics.h"

namespace uxkit2 {

class pcmPopupMenu : public ISubclass {
  public:
    pcmPopupMenu();
    ~pcmPopupMenu() override;

    const plat::host::ClassInfo& Class() const override;

    // ---- settings ----
    plat::HWND hWndOwner() const { return owner_; }
    // Empties the store and makes the measuring context anew for the window.
    void SethWndOwner(plat::HWND hWndA);
    // A Long is an image list handle; an object is asked for its hImageList (after drawing its first
    // image once, so that a list that makes its handle lazily has one); anything else changes nothing.
    void SetImageList(const plat::host::Variant& vImageList);
    plat::HIMAGELIST ImageListHandle() const { return imageList_; }
    int32_t TickIconIndex() const { return tickIcon_; }
    void SetTickIconIndex(int32_t index) { tickIcon_ = index; }
    int32_t OptionIconIndex() const { return optionIcon_; }
    void SetOptionIconIndex(int32_t index) { optionIcon_ = index; }
    bool GradientHighlight() const { return gradient_; }
    void SetGradientHighlight(bool bState) { gradient_ = bState; }
    bool HighlightCheckedItems() const { return highlightChecked_; }
    void SetHighlightCheckedItems(bool bState);
    int32_t HeaderStyle() const { return headerStyle_ ? 1 : 0; }
    void SetHeaderStyle(int32_t eStyle) { headerStyle_ = eStyle != 0; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string sTag) { tag_ = std::move(sTag); }
    // Keeps a private copy of the bitmap, tiled behind the items from the menu's origin.
    void SetBackgroundPicture(plat::HBITMAP picture);
    void ClearBackgroundPicture();
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // The height of an ordinary item, from the menu font.
    int32_t StandardItemHeight() const { return h_; }

    // ---- the store ----
    // Returns the new index. Raises 5 for a parent that is not an earlier item.
    int32_t AddItem(std::string_view sCaption, std::string_view sHelptext = {}, int32_t lItemData = 0,
                    int32_t lParentIndex = 0, int32_t lIconIndex = -1, bool bChecked = false,
                    bool bEnabled = true, std::string_view sKey = {});
    // Inserts the entry before the named item, in that item's menu; 0 when it names no item.
    int32_t InsertItem(std::string_view sCaption, const plat::host::Variant& vKeyBefore,
                       std::string_view sHelptext = {}, int32_t lItemData = 0, int32_t lIconIndex = -1,
                       bool bChecked = false, bool bEnabled = true, std::string_view sKey = {});
    struct ItemChanges {
        std::optional<std::string> caption, helpText;
        std::optional<int32_t> itemData, iconIndex;
        std::optional<bool> checked, enabled;
    };
    void ReplaceItem(const plat::host::Variant& vKey, const ItemChanges& changes = {});
    void RemoveItem(const plat::host::Variant& vKey);
    int32_t ClearSubMenusOfItem(const plat::host::Variant& vKey);
    void Clear();
    void GroupToggle(int32_t lIndex, bool bRadio = true);
    // A numeric value is an index (1 to Count, else 0); anything else the first item with that key.
    int32_t IndexForKey(const plat::host::Variant& sKey) const;
    uint32_t IDForItem(int32_t lIndex) const;
    int32_t ItemForID(uint32_t wID) const;
    void EmulateMenuClick(uint32_t wID);

    // ---- items (an index outside 1 to Count raises 9) ----
    std::string Caption(int32_t lIndex) const;
    // Shown as given (no parsing); the access key follows it.
    void SetCaption(int32_t lIndex, std::string_view value);
    std::string HelpText(int32_t lIndex) const;
    std::string ItemKey(int32_t lIndex) const;
    void SetItemKey(int32_t lIndex, std::string value);
    int32_t ItemData(int32_t lIndex) const;
    void SetItemData(int32_t lIndex, int32_t value);
    int32_t ItemIcon(int32_t lIndex) const;
    void SetItemIcon(int32_t lIndex, int32_t value);
    bool OwnerDraw(int32_t lIndex) const;
    void SetOwnerDraw(int32_t lIndex, bool value);
    bool Header(int32_t lIndex) const;
    void SetHeader(int32_t lIndex, bool value);
    bool Default(int32_t lIndex) const;
    void SetDefault(int32_t lIndex, bool value);
    bool Checked(int32_t lIndex);
    void SetChecked(int32_t lIndex, bool value);
    bool Enabled(int32_t lIndex);
    void SetEnabled(int32_t lIndex, bool value);
    bool RadioCheck(int32_t lIndex) const; // tolerant: false outside 1 to Count
    void SetRadioCheck(int32_t lIndex, bool value);
    int32_t ItemParentIndex(int32_t lIndex) const; // 0 at top level
    plat::HMENU hMenu(int32_t lIndex) const;
    int32_t MenuItemHeight(int32_t lIndex) const;
    int32_t MenuItemWidth(int32_t lIndex) const;
    std::string AccessKey(int32_t lIndex) const;
    std::string ShortcutText(int32_t lIndex) const;
    int32_t ShortcutModifiers(int32_t lIndex) const;
    int32_t ShortcutKey(int32_t lIndex) const;

    // ---- showing ----
    // Shows the root menu at a point in twips of the owner's client area, keeping clear of the
    // exclusion rectangle (in the same units) when it has a width or a height, and returns the index of
    // the chosen item, 0 when the menu was dismissed. bTryToKeepLeft false moves the menu above or below
    // the rectangle rather than beside it. Without CreateSubClass beforehand the call subclasses the
    // owner for its own length and raises Click for the choice. The instance stays alive until the
    // call returns, whatever its handlers do.
    int32_t ShowPopupMenu(int32_t lLeft, int32_t lTop, int32_t lExcludeLeft = 0, int32_t lExcludeTop = 0,
                          int32_t lExcludeRight = 0, int32_t lExcludeBottom = 0, bool bTryToKeepLeft = true);
    // The same for the menu that holds item lIndex (the root menu for lIndex < 1); 0 beyond Count.
    int32_t ShowPopupMenuAtIndex(int32_t lLeft, int32_t lTop, int32_t lExcludeLeft, int32_t lExcludeTop,
                                 int32_t lExcludeRight, int32_t lExcludeBottom, bool bTryToKeepLeft,
                                 int32_t lIndex);
    // The same at a point in screen pixels, with no exclusion rectangle.
    int32_t ShowPopupAbsolute(int32_t lLeftPixel, int32_t lTopPixel, int32_t lIndex,
                              bool bTryToKeepLeft = true);

    // ---- the owner's messages ----
    // Starts receiving the window's menu messages (stops receiving another window's first).
    void CreateSubClass(plat::HWND hWndA);
    void DestroySubClass();
    plat::HWND SubclassedWindow() const { return subclassed_; }

    EMsgResponse MsgResponse() const override;
    plat::LRESULT WindowProc(plat::HWND hWnd, plat::UINT iMsg, plat::WPARAM wParam,
                             plat::LPARAM lParam) override;

    // ---- keyboard shortcuts ----
    // The hook procedure shared by every instance of this system's thread.
    static plat::LRESULT ShortcutHookProc(int code, plat::WPARAM wParam, plat::LPARAM lParam);
    static bool ShortcutHookInstalled();
    static int RegisteredInstances();

  private:
    struct Item {
        std::string helpText, rawCaption, display, accessKey, shortcutText;
        int16_t modifiers = 0, key = 0;
        uint32_t commandId = 0, entryId = 0, parentId = 0;
        int32_t itemData = 0, icon = -1;
        bool checked = false, radio = false, enabled = true;
        plat::HMENU menu = 0;
        int32_t height = 0, width = 0, shortcutColumn = 0, captionHeight = 0;
        bool removed = false;
        std::string key_;
        bool header = false, isDefault = false, ownerDraw = false, barBreak = false, columnBreak = false;
    };
    // What one menu's entries are measured against, made once per change of the store.
    struct MenuMeasure {
        int32_t captionWidth = 0, shortcutColumn = 0, shortcutWidth = 0;
        bool hasShortcut = false;
    };

    Item& At(int32_t lIndex);
    const Item& At(int32_t lIndex) const;
    int32_t IndexOf(const plat::host::Variant& vKey) const;
    int32_t IndexOfEntry(uint32_t entryId) const;
    uint32_t AllocateIdentifier();
    // A record with a fresh identifier and the caption parsed, not yet in any menu.
    Item NewItem(std::string_view sCaption, std::string_view sHelptext, int32_t lItemData, int32_t lIconIndex,
                 bool bChecked, bool bEnabled, std::string_view sKey);
    void ApplyCaption(Item& item, std::string_view caption);
    plat::UINT EntryFlags(const Item& item) const;
    static int PositionInMenu(plat::HMENU menu, uint32_t entryId);
    void RewriteEntry(Item& item);
    void ModifyEntryFlags(Item& item, plat::UINT add, plat::UINT remove);
    void RemoveOne(int32_t index);
    void StoreChanged();
    void DestroyRoot();

    void MakeMeasuringContext();
    const MenuMeasure& MeasureMenu(plat::HMENU menu);
    int32_t MeasureText(std::string_view text, bool bold, int32_t* height = nullptr);
    plat::LRESULT OnMeasureItem(plat::LPARAM lParam);
    plat::LRESULT OnDrawItem(plat::LPARAM lParam);
    void DrawItemAt(int32_t index, plat::HDC dc, plat::RECT rect, plat::UINT action, plat::UINT state);
    void DrawCaption(const Item& item, plat::HDC dc, const plat::RECT& textRect, const plat::RECT& itemRect);
    void DrawImage(int32_t image, plat::HDC dc, int x, int y, bool disabled);
    plat::LRESULT OnMenuSelect(plat::WPARAM wParam, plat::LPARAM lParam);
    void OnInitMenuPopup(plat::WPARAM wParam, plat::LPARAM lParam);
    plat::LRESULT OnMenuChar(plat::WPARAM wParam, plat::LPARAM lParam);
    plat::LRESULT OnCommand(plat::HWND hWnd, plat::WPARAM wParam, plat::LPARAM lParam);
    void OnSettingsChange();
    void RaiseClick(int32_t index);
    // Shows `menu` at a screen point; `exclude` is in screen pixels, empty for none.
    int32_t Track(plat::HMENU menu, plat::POINT at, const plat::RECT& exclude, bool absolute, bool keepLeft);
    plat::HMENU MenuToShow(int32_t lIndex) const;
    // The first item whose shortcut is this key with exactly these modifiers, 0 for none.
    int32_t ShortcutItem(int key, int modifiers);

    plat::HWND owner_ = 0;
    plat::HWND subclassed_ = 0;
    plat::OwnedDC measureDC_;
    plat::HGDIOBJ savedFont_ = 0;
    int32_t h_ = 0;
    pcmNCMetrics metrics_;
    plat::HIMAGELIST imageList_ = 0;
    int32_t tickIcon_ = -1, optionIcon_ = -1;
    bool highlightChecked_ = true;
    plat::GdiObject pattern_;
    bool gradient_ = false;
    bool headerStyle_ = false;
    std::string tag_;
    plat::OwnedDC backgroundDC_;
    plat::GdiObject backgroundBitmap_;
    plat::ScopedSelect backgroundSelect_;
    int32_t backgroundWidth_ = 0, backgroundHeight_ = 0;
    std::vector<Item> items_;
    plat::HMENU root_ = 0;
    std::vector<plat::HMENU> createdSubMenus_;
    uint32_t nextId_ = 2048;
    int32_t lastKeyboardDisabled_ = 0;

    // Identifiers in use (command and entry identifiers of every item, counted) and lookups made
    // lazily after each change of the store.
    std::unordered_map<uint32_t, int32_t> usedIds_;
    mutable std::unordered_map<uint32_t, int32_t> entryIndex_;
    mutable bool entryIndexValid_ = false;
    std::unordered_map<plat::HMENU, MenuMeasure> measures_;
    std::vector<int32_t> shortcuts_; // 256 keys x 8 modifier sets -> first index, 0 for none
    bool shortcutsValid_ = false;
};

} // namespace uxkit2
