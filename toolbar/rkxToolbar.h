// rkxToolbar: a row (or a column) of buttons that sizes each button from its style, caption and image,
// wraps into further rows when too narrow and then grows its own height to fit, and paints every
// button in its state (normal, hot, pushed, checked, disabled, ghosted) in the standard (3D) or flat
// appearance (ToolbarPainting).
//
// The buttons live in the Buttons collection, which tells the toolbar of every change (ButtonsOwner):
// a change that can move buttons lays out everything again, any other repaints that one button.
//
// Orientation is decided by the complete repaints before the first one has finished: vertical when
// the toolbar is docked left or right, or is undocked and taller than wide; after that it never
// changes. A horizontal, wrappable toolbar sets its own height once per complete repaint: it asks the
// host for the height its rows need and paints again at the height it actually got, so a host that
// cannot give exactly that height (twips rounding, a clamped size) does not start another round.
//
// Under the mouse the button under the pointer is drawn hot when the pointer enters it, a left press draws it
// pushed, and dragging off and back draws it normal and pushed again; the release over a button clicks it: a
// check button toggles, a group button presses itself and lets the rest of its run of group buttons up, any
// other raises ButtonClick, all with the click sound. Hot tracking ends within 100 ms of the pointer leaving
// the window (tmrButtonTimeOut), and a pointer resting 500 ms on a button with a ToolTipText shows its tip
// (tmrTip). A double click on a button is no second click; over an empty place or a separator it is
// DblClick, and the release that ends it raises nothing. Only the left button pushes a button down,
// so only its release clicks one: the right one raises ButtonRightClick, the middle one only lets the
// button up (over an empty place the right one raises RightClick, the middle one Click). Alt with a caption's
// access key clicks that button (the thread keyboard hook, while any caption has an "&"), and dragging a drag
// handle moves the toolbar to the nearer edge of its form.
//
// Menus are modal popup menus shown below their button (above it when the screen has no room below),
// with no tip while one is up. The arrow part of a drop-down button with menu items shows its items:
// ButtonMenuHighlight while one is highlighted, ButtonMenuClick for the one chosen, then ButtonMenuExit
// exactly once, chosen or not. A menu button asks the application for its menu object
// (RequestMenuObject) and calls that object's ShowPopupMenu; without one it clicks as a normal button.
// The customise button asks BeforeCustomise, then lists the buttons with their visibility and keeps the
// menu up while the user switches them (AfterCustomise once afterwards). While any menu is up, Left and
// Right close it and open the neighbouring menu button's, 1 ms later (tmrForce), so that the closing
// menu unwinds first. Floating and the customise dialog do not exist yet: a double click that would
// open them only ends the double click, and the menu's "Customise..." only asks BeforeCustomise.
//
// The property bag holds the toolbar's settings, then "ButtonCount" and under "Button<i><Name>" each
// button, with its menu items under "Button<i>Menu<j><Name>". The counts are checked against what the
// bag holds before anything is made: counts no saved toolbar could have written make the form
// damaged, rather than asking for millions of empty menu items.
//
// Save and Load keep the user's arrangement (order and visibility) in the settings store as one text,
// "new,1,open,0,save,1": each button's key and whether it is visible. Save writes only what Load can
// read back, and Load checks the whole text before it changes anything, so a layout is applied
// entirely or not at all.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "uxkit2/framework/ControlBase.h"
#include "uxkit2/framework/PropertyTable.h"
#include "uxkit2/framework/frmTooltip.h"
#include "uxkit2/framework/modKeyboard.h"
#include "uxkit2/framework/modRegistry.h"
#include "uxkit2/framework/pcmDottedGDI.h"
#include "uxkit2/framework/pcmPopupMenu.h"
#include "uxkit2/gdi/Picture.h"
#include "uxkit2/host/HostTimer.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/painting/clsLogFont.h"
#include "uxkit2/painting/pcmPainting.h"
#include "uxkit2/toolbar/Buttons.h"
#include "uxkit2/toolbar/ButtonsOwner.h"
#include "uxkit2/toolbar/ToolbarPainting.h"

namespace uxkit2 {

class rkxToolbar : public ControlBase, public ButtonsOwner, public IKeyboardClient {
  public:
    ~rkxToolbar() override;
    const plat::host::ClassInfo& Class() const override;
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    // ---- lifecycle ----
    void Initialize() override;
    void InitProperties() override;
    // A bag whose counts no saved toolbar could hold raises 321 "Invalid file format" before any
    // button is made; every other bad value is skipped and keeps its default.
    void ReadProperties(plat::host::PropertyBag& bag) override;
    void WriteProperties(plat::host::PropertyBag& bag) override;
    void Show() override { Refresh(); }
    // A complete repaint and the Resize event, unless the toolbar is setting its own height.
    void Resize() override;
    void Terminate() override;
    // The mouse messages of the toolbar's window: see the top of this file.
    void HandleInput(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

    // ---- methods ----
    // Lays out and paints every button; never raises.
    void Refresh() override;
    // Repaints one button at its current place and shows only its rectangle; 35600 "Index out of
    // bounds" when Index names none.
    void RefreshButton(const plat::host::Variant& Index, bool IsPushed = false, bool IsHovered = false);
    void About();
    // The first visible button, in collection order, whose rectangle holds the point (client pixels,
    // every edge included); 0 for none.
    int16_t HitTest(int32_t X, int32_t Y) const;
    // Clicks the button by its position or key as a left release on it would, without the sound and
    // without MouseUp: a check button toggles, ButtonClick is raised, a disabled button does nothing.
    // 35600 "Index out of bounds" when Index names no button.
    void ForceClick(const plat::host::Variant& Index);
    // Writes the arrangement under KeyRoot\KeyPath, in the value KeyName (ToolbarName when KeyName is
    // empty). A toolbar whose text Load could not read back is refused with 0x80040004 and nothing is
    // written: a button without a key, a key holding a comma or characters the store cannot keep, or
    // two buttons with one key (keys compare without case, as the collection's do).
    void Save(const std::string& KeyPath, const std::string& KeyName,
              CCRegRootConstants KeyRoot = rrcHKEY_CURRENT_USER);
    // Restores a saved arrangement: the buttons the text names come first, in the saved order, each
    // shown or hidden as saved, and every other button follows in its present order. Buttons are found by key
    // only, and keys no button has any more are skipped, so a layout saved before buttons were removed still
    // loads. A damaged text (entries that do not pair up, a flag that is no number) raises 321 and changes
    // nothing; a value that does not exist changes nothing. One ButtonMoved tells of the new order.
    void Load(const std::string& KeyPath, const std::string& KeyName,
              CCRegRootConstants KeyRoot = rrcHKEY_CURRENT_USER);

    // ---- properties (their rules: Properties()) ----
    const std::shared_ptr<uxkit2::Buttons>& Buttons() const { return pButtons_; }
    const ToolbarLook& Look() const { return look_; }
    int32_t BorderStyle() const { return look_.BorderStyle; }
    void SetBorderStyle(int32_t value) { Properties().Set(*this, "BorderStyle", value); }
    int32_t Appearance() const { return look_.Appearance; }
    void SetAppearance(int32_t value) { Properties().Set(*this, "Appearance", value); }
    int16_t Margin() const { return look_.Margin; }
    void SetMargin(int16_t value) { Properties().Set(*this, "Margin", value); }
    int16_t Gap() const { return look_.Gap; }
    void SetGap(int16_t value) { Properties().Set(*this, "Gap", value); }
    bool GapSeparators() const { return look_.GapSeparators; }
    // Repaints only where grooves can show (flat, with a gap).
    void SetGapSeparators(bool value);
    int16_t ButtonSize() const { return look_.ButtonSize; }
    void SetButtonSize(int16_t value) { Properties().Set(*this, "ButtonSize", value); }
    int32_t Style() const { return look_.Style; }
    void SetStyle(int32_t value) { Properties().Set(*this, "Style", value); }
    int16_t FixedSize() const { return look_.FixedSize; }
    void SetFixedSize(int16_t value) { Properties().Set(*this, "FixedSize", value); }
    int32_t CaptionAlignment() const { return look_.CaptionAlignment; }
    void SetCaptionAlignment(int32_t value) { Properties().Set(*this, "CaptionAlignment", value); }
    bool Wrappable() const { return look_.Wrappable; }
    void SetWrappable(bool value) { Properties().Set(*this, "Wrappable", value); }
    bool CheckDither() const { return look_.CheckDither; }
    void SetCheckDither(bool value) { Properties().Set(*this, "CheckDither", value); }
    bool SolidChecked() const { return look_.SolidChecked; }
    void SetSolidChecked(bool value) { Properties().Set(*this, "SolidChecked", value); }
    bool BoldOnChecked() const { return look_.BoldOnChecked; }
    void SetBoldOnChecked(bool value) { Properties().Set(*this, "BoldOnChecked", value); }
    bool HotTracking() const { return look_.HotTracking; }
    void SetHotTracking(bool value) { Properties().Set(*this, "HotTracking", value); }
    uint32_t HotTrackingColor() const { return look_.HotTrackingColor; }
    void SetHotTrackingColor(uint32_t value) { Properties().Set(*this, "HotTrackingColor", value); }
    uint32_t BackColor() const { return look_.BackColor; }
    void SetBackColor(uint32_t value) { Properties().Set(*this, "BackColor", value); }
    uint32_t ForeColor() const { return look_.ForeColor; }
    void SetForeColor(uint32_t value) { Properties().Set(*this, "ForeColor", value); }
    bool ShowTips() const { return showTips_; }
    bool PlaySounds() const { return playSounds_; }
    bool AllowDrag() const { return allowDrag_; }
    bool AllowFloatingWindow() const { return allowFloatingWindow_; }
    bool AllowCustomise() const { return allowCustomise_; }
    const std::string& ToolbarName() const { return toolbarName_; }
    void SetToolbarName(const std::string& value) { Properties().Set(*this, "ToolbarName", value); }
    // The image-list object the buttons draw from (an extender of an image list on the form).
    const plat::host::ObjectRef& ImageList() const { return imageList_; }
    void SetImageList(plat::host::ObjectRef list);

    // ---- layout state, for tests and for interaction ----
    bool IsVertical() const { return vertical_; }
    // (button position, upper-case key code) of every caption with an access key, rebuilt by every
    // horizontal layout.
    const std::vector<std::pair<int16_t, int32_t>>& AccessKeys() const { return accessKeys_; }
    // Whether the arrow part of the hot drop-down button is held down (set by the mouse handling).
    bool DropDownPressed() const { return dropDownPressed_; }
    void SetDropDownPressed(bool pressed) { dropDownPressed_ = pressed; }
    // The button drawn hot (0 for none), and whether the left button holds one down.
    int16_t HotButton() const { return hotButton_; }
    bool Pressed() const { return pressed_; }
    // A double click happened and the release that belongs to it has not come yet.
    bool InDoubleClick() const { return inDoubleClick_; }
    const std::shared_ptr<plat::host::HostTimer>& tmrTip() const { return tmrTip_; }
    const std::shared_ptr<plat::host::HostTimer>& tmrButtonTimeOut() const { return tmrButtonTimeOut_; }
    const std::shared_ptr<plat::host::HostTimer>& tmrForce() const { return tmrForce_; }
    // The button whose drop-down menu is showing; 0 for the customise menu and while none shows.
    int16_t MenuButton() const { return menuButton_; }
    // The tip window shown by the pointer resting on a button; nullptr while none is held.
    const frmTooltip* Tip() const { return tip_.get(); }

    // ---- IKeyboardClient ----
    plat::HWND TopParentWindow() override;
    bool OfferAccessKey(int virtualKey) override;
    // Any of the toolbar's menus is showing: a drop-down, the customise menu or an application's own.
    bool HasMenuOpen() override { return menuOpen_; }
    // Left and Right close the open menu and open the neighbouring menu button's (round the end of the
    // toolbar, skipping hidden and disabled buttons) once the closing menu has unwound; 1 when taken.
    long ProcessMenuKeypress(int KeyCode) override;

    // ---- ButtonsOwner ----
    void ButtonPropertyChanged(const std::shared_ptr<Button>& button, bool requiresFullRefresh) override;
    void ButtonAdded() override;
    void ButtonDeleted() override;
    void ButtonMoved() override;

  private:
    // The saved properties: defaults, ranges and what each assignment does.
    static const PropertyTable<rkxToolbar>& Properties();
    void RefreshIfFixed();

    // Steps of the complete repaint: the background, border and buttons at the current size.
    // Returns the number of rows.
    int PaintAll();
    // The complete repaint, short of pushing the image, once the toolbar is known to be able to paint.
    void RefreshSteps(plat::host::ControlSurface& surface);
    int LayoutHorizontal(int W, int bw, int topLine, int extent);
    void LayoutVertical(int bw, int extent);
    // The extent of a button along the toolbar's run.
    int MainExtent(const Button& b, int extent);
    // The separator rule: a separator right after another visible separator takes no room.
    bool FollowsSeparator(size_t position) const;
    // Whether the toolbar should set its own height, and the height its rows need.
    bool SizesItself() const;
    void PaintButton(size_t position, bool pushed, bool hovered);
    void ResolveImageList();
    // What every button's picture needs, gathered once per repaint into canvas_.
    void PrepareCanvas();

    // The value name Save and Load use; empty once the reason there is none has been reported.
    std::string LayoutValueName(const std::string& KeyPath, const std::string& KeyName,
                                std::string_view member) const;
    // The saved form of the arrangement; empty with the reason in problem when Load could not read it.
    std::string LayoutText(std::string& problem) const;
    void ApplyLayout(std::string_view text);

    // ---- interaction ----
    void MakeTimers();
    void StopTimers();
    // In run mode the toolbar listens to the keyboard hook while any caption holds an "&".
    void UpdateKeyboardClient();
    std::shared_ptr<Button> ButtonAt(int16_t position) const;
    bool IsCursorOverToolbar() const;
    void MousePressed(int16_t button, plat::WPARAM keys, int x, int y);
    void MouseMoved(int16_t buttons, int16_t shift, int x, int y);
    // The release of `button` at (x, y); `forced` is the position ForceClick clicks, 0 for a real one.
    void MouseReleased(int16_t button, int16_t shift, int x, int y, int16_t forced = 0);
    // The release's effect on what lies under it: Click or RightClick on an empty place or a separator,
    // the button's click on an enabled button.
    void ReleasedOn(int16_t position, int16_t mouseButton);
    void ClickButton(int16_t position, int16_t mouseButton);
    void DoubleClicked(int x, int y);
    // Another window took the mouse: a press or a double click it held ends without a release.
    void MouseLost();
    // Gives the mouse back once no button is held; the loss that this causes is no loss.
    void LetGoOfMouse(plat::WPARAM keys);
    void RaiseButtonEvent(const char* event, int16_t position);
    void RepaintNormal(int16_t position);
    void StartButtonTimeOut();
    void ButtonTimeOut();
    void TipTimer();
    void HideTip();
    void ResetTip();
    void LeaveHotButton(int16_t position);
    void DragToolbar();
    // The drop-down, menu-button and customise menus, shown modally below the button.
    void OpenButtonMenu(int16_t position);
    void ShowDropDownMenu(int16_t position);
    void ShowCustomiseMenu(int16_t position);
    // The application's own menu object for a menu button; false when it supplies none.
    bool ShowRequestedMenu(int16_t position);
    // A new engine owned by the toolbar's window, passing its highlight and exit on as button events.
    std::shared_ptr<pcmPopupMenu> MakePopupMenu();
    // Shows the engine's menu below button `position`, flipping above it when there is no room below.
    int32_t ShowBelow(pcmPopupMenu& menu, int16_t position);
    // The button not pushed, hovered when the pointer is on it.
    void RepaintAfterMenu(int16_t position);
    void ForceTimer();
    void OpenCustomiseDialog();

    void ReadButtons(plat::host::PropertyBag& bag);
    void WriteButtons(plat::host::PropertyBag& bag);

    ToolbarLook look_;
    bool allowFloatingWindow_ = false;
    bool allowCustomise_ = true;
    bool showTips_ = true;
    bool playSounds_ = true;
    bool allowDrag_ = true;
    uint32_t toolTipBackColor_ = kDefaultToolTipBackColor;
    uint32_t toolTipForeColor_ = kDefaultToolTipForeColor;
    std::string toolbarName_;
    plat::host::ObjectRef imageList_;
    // The saved name of the image list, until it can be found on the form.
    std::string imageListName_;

    // The image list as the last repaint found it.
    ButtonImages images_;
    ButtonCanvas canvas_;
    std::shared_ptr<uxkit2::Buttons> pButtons_;
    std::vector<std::pair<int16_t, int32_t>> accessKeys_;
    bool vertical_ = false;
    bool initialised_ = false;
    bool inRefresh_ = false;
    bool selfSizing_ = false;
    bool dropDownPressed_ = false;

    int16_t hotButton_ = 0;
    bool pressed_ = false;
    bool suppressMouseMove_ = false;
    bool inDoubleClick_ = false;
    bool inForceClick_ = false;
    bool lettingGo_ = false;
    bool keyboardClient_ = false; // registered with the keyboard hook
    bool readingButtons_ = false;
    std::unique_ptr<frmTooltip> tip_;
    std::shared_ptr<plat::host::HostTimer> tmrTip_;
    std::shared_ptr<plat::host::HostTimer> tmrButtonTimeOut_;
    std::shared_ptr<plat::host::HostTimer> tmrForce_;
    int16_t menuButton_ = 0;
    bool menuOpen_ = false;

    std::unique_ptr<pcmPainting> painter_;
    std::unique_ptr<pcmDottedGDI> dotted_;
    std::unique_ptr<clsLogFont> verticalFont_;
    plat::PicturePtr dropDownPicture_;
    ArrowPatches arrows_;
    // The buttons' face brush, of faceColour_.
    plat::GdiObject faceBrush_;
    plat::COLORREF faceColour_ = plat::CLR_INVALID;
};

} // namespace uxkit2
