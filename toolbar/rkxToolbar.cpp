/*
 * Implements the toolbar control. It covers the property table and dispatch description, and
 * reading and writing buttons and their menu items in a property bag. It saves and restores button
 * order and visibility as a registry text, lays buttons out in wrapping rows or one column, and
 * handles the mouse, access keys, tips and menus. Refresh drives a complete repaint: PaintAll lays
 * out and paints every button through the shared canvas, then a self-sizing toolbar asks its host
 * for a new height. HandleInput routes mouse messages, and hotButton_, pressed_, dropDownPressed_
 * and menuOpen_ carry state between them. Many paths hold shared_from_this, because event handlers
 * may release the toolbar.
 */
#include "uxkit2/toolbar/rkxToolbar.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "uxkit2/core/Codepage.h"
#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/LibraryResources.h"
#include "uxkit2/framework/PropertyReader.h"
#include "uxkit2/framework/modControlReference.h"
#include "uxkit2/framework/modImageLists.h"
#include "uxkit2/framework/modSounds.h"
#include "uxkit2/framework/modWindowRoutines.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/Extender.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/toolbar/MenuItems.h"

namespace uxkit2 {

using namespace plat::host;

namespace {

// A menu item caption with every "<TAB>" marker (in any case) made a tab, which starts its shortcut.
std::string TabsFromMarkers(std::string_view caption) {
    static constexpr std::string_view kMarker = "<tab>";
    std::string out;
    for (size_t i = 0; i < caption.size();) {
        const std::string_view rest = caption.substr(i);
        // Only the caption side is lowered, so "<Tab>", "<TAB>" and "<tab>" all match. Example:
        // "Open<TAB>Ctrl+O" becomes "Open", a tab, then "Ctrl+O".
        const bool marker = rest.size() >= kMarker.size() &&
                            std::equal(kMarker.begin(), kMarker.end(), rest.begin(), [](char m, char c) {
                                return m == std::tolower(static_cast<unsigned char>(c));
                            });
        out += marker ? '\t' : caption[i];
        i += marker ? kMarker.size() : 1;
    }
    return out;
}

// Text shown as written by a menu that reads "&" as the access key mark.
std::string DoubledAmpersands(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        // Example: "A&B" becomes "A&&B", which such a menu shows as "A&B" with no access key.
        if (c == '&') out += '&';
    }
    return out;
}

constexpr int16_t kMaxExtent = std::numeric_limits<int16_t>::max();
// Menu items a bag may ask for beyond the entries it holds: an item left at its defaults writes no
// entry, so a saved toolbar can hold some without a trace, but not millions.
constexpr int64_t kUnwrittenMenuItems = std::numeric_limits<int16_t>::max();

// Example: a toolbar too small for its border gives a negative size, which clamps to 1. Anything
// above 32767 clamps to 32767.
int16_t ToExtent(int value) {
    return static_cast<int16_t>(std::clamp(value, 1, static_cast<int>(kMaxExtent)));
}

// Any of the three references counts, so room for an image is kept even when only the down or over
// picture is set.
bool HasPicture(const Button& b) {
    return !IsNoPicture(b.Picture()) || !IsNoPicture(b.PictureDown()) || !IsNoPicture(b.PictureOver());
}

// Example: ButtonKey(3, "Caption") is "Button3Caption" and MenuKey(3, 2, "Tag") is
// "Button3Menu2Tag". Positions are 1-based in both reading and writing.
std::string ButtonKey(size_t i, const char* suffix) {
    return "Button" + std::to_string(i) + suffix;
}

std::string MenuKey(size_t i, size_t j, const char* suffix) {
    return "Button" + std::to_string(i) + "Menu" + std::to_string(j) + suffix;
}

// Holds Redraw False while it lives and then puts back the value it found, however the scope ends.
class RedrawHold {
  public:
    // std::exchange records the old value and sets Redraw false in one step.
    explicit RedrawHold(bool& redraw) : redraw_(redraw), saved_(std::exchange(redraw, false)) {}
    ~RedrawHold() { redraw_ = saved_; }
    RedrawHold(const RedrawHold&) = delete;
    RedrawHold& operator=(const RedrawHold&) = delete;

  private:
    bool& redraw_;
    bool saved_;
};

// The delay before a tip shows and the pace of the poll that notices the pointer leaving, both in
// the host timer's interval units.
constexpr int32_t kTipDelay = 500;
constexpr int32_t kHoverInterval = 100;
// The deferred click of a menu button reached with Left or Right: after the closing menu has unwound.
constexpr int32_t kForceDelay = 1;

// Separators and drag handles are never pressed; every other style can be.
bool IsContentButton(CCTBButtonStyleConstants style) {
    return style != tbsySeparator && style != tbsyDragHandle;
}

// Sets a flag while it lives and clears it however the scope ends.
class FlagHold {
  public:
    explicit FlagHold(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagHold() { flag_ = false; }
    FlagHold(const FlagHold&) = delete;
    FlagHold& operator=(const FlagHold&) = delete;

  private:
    bool& flag_;
};

// Always throws errInvalidFileFormat with the reason appended. ApplyLayout calls it before it
// changes anything.
[[noreturn]] void DamagedLayout(const char* why) {
    throw Error(errInvalidFileFormat, "", std::string("The saved toolbar layout is damaged: ") + why);
}

} // namespace

const PropertyTable<rkxToolbar>& rkxToolbar::Properties() {
    using T = rkxToolbar;
    using P = PropertyTable<T>;
    using L = ToolbarLook;
    // Built once. Each entry gives the property name, its dispatch id, the member (or the
    // ToolbarLook field) that holds it, and its default. The table is used for reset, reading,
    // writing and the dispatch description. The chained calls after an entry (Range, Returns,
    // Then, Setter, ReportOnly) qualify that entry.
    static const P table =
        P().Field("AllowFloatingWindow", 0x68030000, &T::allowFloatingWindow_, false)
            .ReportOnly()
            .Field("AllowCustomise", 0x68030001, &T::allowCustomise_, true)
            .ReportOnly()
            .Field("ShowTips", 0x68030002, &T::showTips_, true)
            .ReportOnly()
            .Field("PlaySounds", 0x68030003, &T::playSounds_, true)
            .ReportOnly()
            .ToolTipFont(0x68030004)
            .Field("CheckDither", 0x68030005, &T::look_, &L::CheckDither, true)
            .Field("Style", 0x68030006, &T::look_, &L::Style, tbsAutoSize)
            .Range(tbsAutoSize, tbsFixed)
            .Returns("CCTBStyleConstants")
            .Field("FixedSize", 0x68030007, &T::look_, &L::FixedSize, int16_t{0})
            .Then(&T::RefreshIfFixed)
            .Field("SolidChecked", 0x6803000A, &T::look_, &L::SolidChecked, false)
            .Field("CaptionAlignment", 0x6803000B, &T::look_, &L::CaptionAlignment, tbcaCaptionOnRight)
            .Range(tbcaCaptionOnTop, tbcaCaptionOnRight)
            .Returns("CCTBCaptionAlignmentConstants")
            .Colour("HotTrackingColor", 0x6803000C, &T::look_, &L::HotTrackingColor, kDefaultHotTrackingColor)
            .ReportOnly()
            .Colour("BackColor", DISPID_BACKCOLOR, &T::look_, &L::BackColor, kDefaultBackColor)
            .Colour("ForeColor", DISPID_FORECOLOR, &T::look_, &L::ForeColor, kDefaultForeColor)
            .Field("ToolTipBackColor", 0x6803000D, &T::toolTipBackColor_, kDefaultToolTipBackColor)
            .Returns("OLE_COLOR")
            .ReportOnly()
            .Field("ToolTipForeColor", 0x6803000E, &T::toolTipForeColor_, kDefaultToolTipForeColor)
            .Returns("OLE_COLOR")
            .ReportOnly()
            .Colour("HighlightColor", 0x6803000F, &T::look_, &L::HighlightColor, kDefaultHighlightColor)
            .Colour("HighlightDkColor", 0x68030010, &T::look_, &L::HighlightDkColor, kDefaultHighlightDkColor)
            .Colour("ShadowColor", 0x68030011, &T::look_, &L::ShadowColor, kDefaultShadowColor)
            .Colour("ShadowDkColor", 0x68030012, &T::look_, &L::ShadowDkColor, kDefaultShadowDkColor)
            // 0 (or less) asks the next complete repaint to compute it.
            .Field("ButtonSize", 0x68030013, &T::look_, &L::ButtonSize, int16_t{0})
            .Field("BorderStyle", DISPID_BORDERSTYLE, &T::look_, &L::BorderStyle, tbbsRaised)
            .Range(tbbsNone, tbbsEtched)
            .Returns("CCTBBorderStyleConstants")
            .Font()
            .MousePointer(0x68030014)
            .MouseIcon(0x68030015)
            .Enabled()
            .Field("Appearance", DISPID_APPEARANCE, &T::look_, &L::Appearance, ccaStandard)
            .Range(ccaStandard, ccaFlat)
            .Returns("CCAppearanceConstants")
            .Field("Margin", 0x68030016, &T::look_, &L::Margin, int16_t{1})
            .Field("Wrappable", 0x68030017, &T::look_, &L::Wrappable, true)
            .Field("Gap", 0x68030018, &T::look_, &L::Gap, int16_t{0})
            .Field("AllowDrag", 0x68030019, &T::allowDrag_, true)
            .ReportOnly()
            .Field("ToolbarName", 0x68030009, &T::toolbarName_, std::string())
            .ReportOnly()
            .Field("HotTracking", 0x6803001A, &T::look_, &L::HotTracking, false)
            .ReportOnly()
            .Field("BoldOnChecked", 0x6803001B, &T::look_, &L::BoldOnChecked, false)
            .Field("GapSeparators", 0x6803001C, &T::look_, &L::GapSeparators, false)
            .Setter(&T::SetGapSeparators);
    return table;
}

const ClassInfo& rkxToolbar::Class() const {
    // Built once, on first use. It lists the members with their dispatch ids and parameter
    // defaults, adds the table's properties, then the events with their parameters, and marks the
    // class creatable. Button arguments pass by reference as Button objects, and the ByRef Cancel
    // parameters let a handler stop a drag or the customise menu.
    static const ClassInfo info = [] {
        using T = rkxToolbar;
        ClassBuilder<T> b("rkxToolbar", "UxKit2.rkxToolbar");
        auto button = [] { return ParamInfo("Button").ByRef().As("Button"); };
        b.Get(
             "Buttons", DISPID_VALUE, +[](T& c) { return c.Buttons(); })
            .Property(
                "Redraw", 0x40030011, +[](T& c) { return c.Redraw; }, +[](T& c, bool v) { c.Redraw = v; })
            .Hidden()
            .Get("hWnd", DISPID_HWND, &T::hWnd)
            .Get("hDC", 0x6803001E, &T::hDC);
        Properties().Describe(b);
        b.Property(
             "ImageList", 0x6803001D, +[](T& c) { return c.ImageList(); },
             +[](T& c, ObjectRef list) { c.SetImageList(std::move(list)); })
            .Method(
                "Refresh", 0x6003003E, +[](T& c) { c.Refresh(); })
            .Method("RefreshButton", 0x6003002E, &T::RefreshButton,
                    {ParamInfo("Index"), ParamInfo("IsPushed", false), ParamInfo("IsHovered", false)})
            .Method("About", DISPID_ABOUTBOX, &T::About)
            .Method("HitTest", 0x6003002D, &T::HitTest, {ParamInfo("X"), ParamInfo("Y")})
            .Method("ForceClick", 0x60030026, &T::ForceClick, {ParamInfo("Index")})
            .Method(
                "Load", 0x60030023, &T::Load,
                {ParamInfo("KeyPath"), ParamInfo("KeyName"),
                 ParamInfo("KeyRoot", static_cast<int32_t>(rrcHKEY_CURRENT_USER)).As("CCRegRootConstants")})
            .Method(
                "Save", 0x60030024, &T::Save,
                {ParamInfo("KeyPath"), ParamInfo("KeyName"),
                 ParamInfo("KeyRoot", static_cast<int32_t>(rrcHKEY_CURRENT_USER)).As("CCRegRootConstants")})
            .Event("Click", DISPID_CLICK)
            .Event("DblClick", DISPID_DBLCLICK)
            .Event("MouseDown", DISPID_MOUSEDOWN, MouseEventParams())
            .Event("MouseMove", DISPID_MOUSEMOVE, MouseEventParams())
            .Event("MouseUp", DISPID_MOUSEUP, MouseEventParams())
            .Event("RightClick", 1)
            .Event("ButtonMouseOver", 2, {button()})
            .Event("ButtonRightClick", 3, {button()})
            .Event("ButtonClick", 4, {button()})
            .Event("ButtonDropDownClick", 5, {button()})
            .Event("ButtonMenuClick", 6, {button(), ParamInfo("MenuItem").ByRef().As("MenuItem")})
            .Event("ButtonMenuHighlight", 7, {button(), ParamInfo("MenuItem").ByRef().As("MenuItem")})
            .Event("ButtonMenuExit", 8, {button()})
            .Event("Resize", 9)
            .Event("Wrap", 10)
            .Event("BeginDrag", 11, {ParamInfo("Cancel").ByRef().As("Boolean")})
            .Event("EndDrag", 12)
            .Event("BeforeCustomise", 15, {ParamInfo("Cancel").ByRef().As("Boolean")})
            .Event("AfterCustomise", 16)
            .Event("RequestMenuObject", 17, {button(), ParamInfo("Menu").ByRef().As("Object")})
            .Method(
                "ProcessMenuKeypress", 0x60030022,
                +[](T& c, int32_t KeyCode) { return static_cast<int32_t>(c.ProcessMenuKeypress(KeyCode)); },
                {ParamInfo("KeyCode")});
        return b.Creatable().Help("Toolbar").Build();
    }();
    return info;
}

// The values registered here match the enums in the painting header. A temporary toolbar is made
// only to reach its ClassInfo.
void rkxToolbar::RegisterTypes(TypeLibrary& library) {
    library.RegisterEnum({"CCTBStyleConstants", {{"tbsAutoSize", 0}, {"tbsFixed", 1}}});
    library.RegisterEnum({"CCTBCaptionAlignmentConstants",
                          {{"tbcaCaptionOnTop", 0},
                           {"tbcaCaptionOnBottom", 1},
                           {"tbcaCaptionOnLeft", 2},
                           {"tbcaCaptionOnRight", 3}}});
    library.Register(rkxToolbar().Class());
}

// ---- lifecycle ------------------------------------------------------------------------------------

rkxToolbar::~rkxToolbar() {
    // The hook holds toolbars by address.
    RemoveKeyboardClient(this);
}

void rkxToolbar::Initialize() {
    Redraw = true;
    MakeTimers();
    painter_ = std::make_unique<pcmPainting>();
    dotted_ = std::make_unique<pcmDottedGDI>();
    // A missing or unreadable DROPDOWN resource leaves dropDownPicture_ empty, and the drop-down
    // arrow is then not drawn.
    if (auto loaded = plat::Picture::LoadFromMemory(LoadLibraryResource(kBitmapResourceType, "DROPDOWN")))
        dropDownPicture_ = loaded.value();
    // shared_from_this on the next line needs the toolbar to be held by a shared_ptr already. The
    // aliasing constructor shares that ownership while pointing at the ButtonsOwner base.
    pButtons_ = std::make_shared<uxkit2::Buttons>();
    // The collection holds its owner weakly, through this control's own lifetime.
    pButtons_->SetOwner(std::shared_ptr<ButtonsOwner>(shared_from_this(), static_cast<ButtonsOwner*>(this)));
}

// Redraw is off while every property is reset, so no single reset repaints. It is switched back on
// without a repaint of its own.
void rkxToolbar::InitProperties() {
    Redraw = false;
    Properties().Reset(*this);
    InitCommonProperties();
    Redraw = true;
}

// Reads the table's properties, the image list's name and then the buttons, all with Redraw off.
// Redraw comes back on even when reading the buttons throws, and the error is passed on.
void rkxToolbar::ReadProperties(PropertyBag& bag) {
    Redraw = false;
    Properties().Read(*this, bag);
    PropertyReader reader(bag);
    // The image list is kept by name. Any list already held is dropped, so ResolveImageList looks
    // the name up again on the host.
    reader.Read("ImageList", std::string(), [&](const Variant& v) { imageListName_ = CStr(v); });
    imageList_ = nullptr;
    ResolveImageList();
    try {
        // Once at the end, rather than a look at every caption for each value read.
        FlagHold hold(readingButtons_);
        ReadButtons(bag);
    } catch (...) {
        Redraw = true;
        throw;
    }
    Redraw = true;
    // Colour subscriptions and the keyboard hook are set up only after a successful read.
    SubscribeColourChanges();
    UpdateKeyboardClient();
}

// Rebuilds the buttons from scratch. All counts are read and checked first; only then is the
// collection cleared and each button and its menu items added and filled in order, with entry
// names from ButtonKey and MenuKey.
void rkxToolbar::ReadButtons(PropertyBag& bag) {
    PropertyReader reader(bag);
    int16_t count = 0;
    reader.Integer("ButtonCount", 0, count);
    // Every count is checked before anything is made: the menu items asked for may not outnumber
    // what the bag could describe.
    std::vector<int16_t> menuCounts(std::max<int16_t>(count, 0), 0);
    int64_t items = 0;
    for (size_t i = 1; i <= menuCounts.size(); ++i) {
        reader.Integer(ButtonKey(i, "MenuCount").c_str(), 0, menuCounts[i - 1]);
        items += std::max<int16_t>(menuCounts[i - 1], 0);
    }
    // Example: a bag of 200 entries allows at most 32767 + 200 menu items in all. A count asking
    // for more fails before any button is touched.
    if (items > kUnwrittenMenuItems + static_cast<int64_t>(bag.Entries().size()))
        throw Error(errInvalidFileFormat, "UxKit2.rkxToolbar:ReadProperties",
                    "The toolbar's menu item counts exceed what its properties hold.");

    pButtons_->Clear();
    for (size_t i = 1; i <= menuCounts.size(); ++i) {
        // Each Add appends, so the bag's button i lands at position i.
        std::shared_ptr<Button> b = pButtons_->Add();
        auto text = [&](const char* suffix, void (Button::*set)(const std::string&)) {
            reader.Read(ButtonKey(i, suffix).c_str(), std::string(),
                        [&](const Variant& v) { (*b.*set)(CStr(v)); });
        };
        auto value = [&](const char* suffix, const Variant& def, void (Button::*set)(const Variant&)) {
            reader.Read(ButtonKey(i, suffix).c_str(), def, [&](const Variant& v) { (*b.*set)(v); });
        };
        text("Caption", &Button::SetCaption);
        text("Description", &Button::SetDescription);
        reader.Read(ButtonKey(i, "Enabled").c_str(), true,
                    [&](const Variant& v) { b->SetEnabled(CBool(v)); });
        // A key another button already has, or one that reads as a position, is not taken.
        reader.Read(ButtonKey(i, "Key").c_str(), std::string(), [&](const Variant& v) {
            const std::string key = CStr(v);
            // An empty key is always taken, since it names no button.
            if (key.empty() || pButtons_->KeyToIndex(key) == 0) b->SetKey(key);
        });
        value("Picture", int16_t{0}, &Button::SetPicture);
        value("PictureDown", int16_t{0}, &Button::SetPictureDown);
        value("PictureOver", int16_t{0}, &Button::SetPictureOver);
        reader.Read(ButtonKey(i, "Style").c_str(), int32_t{tbsyNormal}, [&](const Variant& v) {
            const int32_t style = CLng(v);
            // A style outside tbsyNormal..tbsyMenu is ignored, and the button keeps the style Add
            // gave it.
            if (InRange(style, tbsyNormal, tbsyMenu))
                b->SetStyle(static_cast<CCTBButtonStyleConstants>(style));
        });
        value("Tag", std::string(), &Button::SetTag);
        text("ToolTipText", &Button::SetToolTipText);
        reader.Read(ButtonKey(i, "Value").c_str(), int32_t{tbbvUnpressed},
                    [&](const Variant& v) { b->SetValue(static_cast<CCTBButtonValueConstants>(CLng(v))); });
        reader.Read(ButtonKey(i, "Visible").c_str(), true,
                    [&](const Variant& v) { b->SetVisible(CBool(v)); });
        reader.Read(ButtonKey(i, "Ghosted").c_str(), false,
                    [&](const Variant& v) { b->SetGhosted(CBool(v)); });
        reader.Read(ButtonKey(i, "AlwaysShowCaption").c_str(), int16_t{0},
                    [&](const Variant& v) { b->SetAlwaysShowCaption(CInt(v)); });
        reader.Read(ButtonKey(i, "PlaceholderSize").c_str(), int32_t{0},
                    [&](const Variant& v) { b->SetPlaceholderSize(CLng(v)); });
        // A zero or negative menu count adds no items.
        if (menuCounts[i - 1] <= 0) continue;
        std::shared_ptr<MenuItems> menus = b->ButtonMenus();
        for (size_t j = 1; j <= static_cast<size_t>(menuCounts[i - 1]); ++j) {
            std::shared_ptr<MenuItem> m = menus->Add();
            reader.Read(MenuKey(i, j, "Caption").c_str(), std::string(),
                        [&](const Variant& v) { m->SetCaption(CStr(v)); });
            reader.Read(MenuKey(i, j, "Checked").c_str(), false,
                        [&](const Variant& v) { m->SetChecked(CBool(v)); });
            reader.Read(MenuKey(i, j, "Enabled").c_str(), true,
                        [&](const Variant& v) { m->SetEnabled(CBool(v)); });
            reader.Read(MenuKey(i, j, "Picture").c_str(), int16_t{0},
                        [&](const Variant& v) { m->SetPicture(v); });
            reader.Read(MenuKey(i, j, "Tag").c_str(), std::string(), [&](const Variant& v) { m->SetTag(v); });
            reader.Read(MenuKey(i, j, "Key").c_str(), std::string(),
                        [&](const Variant& v) { m->SetKey(CStr(v)); });
        }
    }
}

void rkxToolbar::WriteProperties(PropertyBag& bag) {
    Properties().Write(*this, bag);
    // A resolved list is written as a control reference. A name that was never found is written
    // back as it was, so a later load can try it again.
    if (imageList_)
        WriteControlReference(imageList_, bag, "ImageList");
    else
        bag.WriteProperty("ImageList", imageListName_, std::string());
    WriteButtons(bag);
}

// Each value equal to the default given beside it writes no entry. Positions come from enumeration
// order, 1-based, matching the names ReadButtons asks for.
void rkxToolbar::WriteButtons(PropertyBag& bag) {
    bag.WriteProperty("ButtonCount", pButtons_->Count(), int16_t{0});
    size_t i = 0;
    for (const std::shared_ptr<Button>& b : *pButtons_) {
        ++i;
        bag.WriteProperty(ButtonKey(i, "Caption"), b->Caption(), std::string());
        bag.WriteProperty(ButtonKey(i, "Description"), b->Description(), std::string());
        bag.WriteProperty(ButtonKey(i, "Enabled"), b->Enabled(), true);
        bag.WriteProperty(ButtonKey(i, "Key"), b->Key(), std::string());
        bag.WriteProperty(ButtonKey(i, "Picture"), b->Picture(), int16_t{0});
        bag.WriteProperty(ButtonKey(i, "PictureDown"), b->PictureDown(), int16_t{0});
        bag.WriteProperty(ButtonKey(i, "PictureOver"), b->PictureOver(), int16_t{0});
        bag.WriteProperty(ButtonKey(i, "Style"), static_cast<int32_t>(b->Style()), int32_t{0});
        bag.WriteProperty(ButtonKey(i, "Tag"), b->Tag(), std::string());
        bag.WriteProperty(ButtonKey(i, "ToolTipText"), b->ToolTipText(), std::string());
        bag.WriteProperty(ButtonKey(i, "Value"), static_cast<int32_t>(b->Value()), int32_t{0});
        bag.WriteProperty(ButtonKey(i, "Visible"), b->Visible(), true);
        bag.WriteProperty(ButtonKey(i, "Ghosted"), b->Ghosted(), false);
        bag.WriteProperty(ButtonKey(i, "AlwaysShowCaption"), b->AlwaysShowCaption(), int16_t{0});
        bag.WriteProperty(ButtonKey(i, "PlaceholderSize"), b->PlaceholderSize(), int32_t{0});
        std::shared_ptr<MenuItems> menus = b->ButtonMenus();
        // MenuCount is written whenever it is not 0, even when every item holds its defaults and
        // writes nothing else. ReadButtons then recreates those items, which is what
        // kUnwrittenMenuItems allows for.
        bag.WriteProperty(ButtonKey(i, "MenuCount"), menus->Count(), int16_t{0});
        size_t j = 0;
        for (const std::shared_ptr<MenuItem>& m : *menus) {
            ++j;
            bag.WriteProperty(MenuKey(i, j, "Caption"), m->Caption(), std::string());
            bag.WriteProperty(MenuKey(i, j, "Checked"), m->Checked(), false);
            bag.WriteProperty(MenuKey(i, j, "Enabled"), m->Enabled(), true);
            bag.WriteProperty(MenuKey(i, j, "Picture"), m->Picture(), int16_t{0});
            bag.WriteProperty(MenuKey(i, j, "Tag"), m->Tag(), std::string());
            bag.WriteProperty(MenuKey(i, j, "Key"), m->Key(), std::string());
        }
    }
}

// A resize caused by the toolbar's own height change in RefreshSteps is ignored. Any other resize
// repaints and raises Resize.
void rkxToolbar::Resize() {
    if (selfSizing_) return;
    Refresh();
    RaiseEvent("Resize");
}

// The keyboard hook and the timers go first, so no callback arrives during the teardown. Then the
// tip, the buttons and the drawing helpers are released. The canvas and the patches are reset too,
// because they point into members released here.
void rkxToolbar::Terminate() {
    RemoveKeyboardClient(this);
    keyboardClient_ = false;
    StopTimers();
    tip_.reset();
    TerminateCommon();
    if (pButtons_) pButtons_->Clear();
    pButtons_.reset();
    verticalFont_.reset();
    painter_.reset();
    dotted_.reset();
    dropDownPicture_.reset();
    images_ = ButtonImages();
    canvas_ = ButtonCanvas();
    arrows_ = ArrowPatches();
    faceBrush_.reset();
    faceColour_ = plat::CLR_INVALID;
}

void rkxToolbar::About() {
    ShowAboutBox();
}

// ---- saved layouts --------------------------------------------------------------------------------

void rkxToolbar::Save(const std::string& KeyPath, const std::string& KeyName, CCRegRootConstants KeyRoot) {
    // An empty name means LayoutValueName has already reported that the key name or path is
    // missing.
    const std::string name = LayoutValueName(KeyPath, KeyName, "Save");
    if (name.empty()) return;
    std::string problem;
    // Nothing is written unless every button's key can be read back. The first problem found is
    // reported, and the registry keeps its old value.
    const std::string text = LayoutText(problem);
    if (!problem.empty()) return ReportError("Save", errLayoutNotSavable, problem);
    // The layout is stored as a string value. A non-zero result from the write is reported as
    // errRegistrySave.
    if (WriteRegistryValue(KeyPath, name, text, kRegSz, KeyRoot) != 0)
        ReportError("Save", errRegistrySave, "Error saving to the registry.");
}

// An empty value leaves the layout as it is. Any failure while reading or applying, including a
// damaged layout, is reported through ReportUnexpectedError.
void rkxToolbar::Load(const std::string& KeyPath, const std::string& KeyName, CCRegRootConstants KeyRoot) {
    const std::string name = LayoutValueName(KeyPath, KeyName, "Load");
    if (name.empty()) return;
    try {
        const std::string text = ReadRegistryValue(KeyPath, name, KeyRoot);
        if (!text.empty()) ApplyLayout(text);
    } catch (...) {
        ReportUnexpectedError("Load");
    }
}

std::string rkxToolbar::LayoutValueName(const std::string& KeyPath, const std::string& KeyName,
                                        std::string_view member) const {
    // KeyName takes precedence over the ToolbarName property. The name is checked before the path,
    // so a call lacking both reports the name.
    const std::string& name = KeyName.empty() ? toolbarName_ : KeyName;
    if (name.empty()) {
        ReportError(member, errNoRegistryKeyName, "No registry key name specified.");
        return {};
    }
    if (KeyPath.empty()) {
        ReportError(member, errNoRegistryKeyPath, "No registry key path specified.");
        return {};
    }
    return name;
}

// Builds "key,flag" pairs joined by commas in button order. Example: a visible New and a hidden
// Open give "New,1,Open,0". It stops at the first button whose key could not be found again,
// setting problem and returning empty text.
std::string rkxToolbar::LayoutText(std::string& problem) const {
    std::string text;
    size_t position = 0;
    for (const std::shared_ptr<Button>& b : *pButtons_) {
        ++position;
        const std::string& key = b->Key();
        const std::string which = "Button " + std::to_string(position);
        // Keys are checked in turn: present, free of commas, unchanged by a round trip through the
        // ANSI code page, and first at this position. PositionOfKey giving another position means
        // an earlier button has the same key.
        if (key.empty())
            problem = which + " has no key, and a saved layout finds every button by its key.";
        else if (key.find(',') != std::string::npos)
            problem = which + "'s key holds a comma, which separates the entries of a saved layout.";
        else if (key.find('\0') != std::string::npos || plat::AnsiToUtf8(plat::Utf8ToAnsi(key)) != key)
            problem = which + "'s key has characters the settings store cannot keep.";
        else if (const size_t first = pButtons_->PositionOfKey(key); first != position)
            problem = which + " has the same key as button " + std::to_string(first) +
                      ", and a saved layout finds every button by its key.";
        // The first problem ends the scan, so only one problem is reported.
        if (!problem.empty()) return {};
        if (!text.empty()) text += ',';
        text += key;
        text += b->Visible() ? ",1" : ",0";
    }
    return text;
}

// Parses the pairs and keeps the first mention of each key a button still has. Visibility and
// order are then changed in one batch with Redraw held off, finishing with a single Refresh.
void rkxToolbar::ApplyLayout(std::string_view text) {
    // The whole text is read and checked before anything changes.
    const std::shared_ptr<uxkit2::Buttons> buttons = pButtons_;
    const size_t count = static_cast<size_t>(buttons->Count());
    struct Entry {
        size_t position;
        bool visible;
    };
    std::vector<Entry> saved;
    std::vector<bool> named(count + 1, false);
    // n pairs need 2n - 1 commas, so a valid text has an odd count. An even count, zero included,
    // is damaged.
    if (std::count(text.begin(), text.end(), ',') % 2 == 0) DamagedLayout("its entries do not pair up.");
    for (size_t at = 0; at < text.size();) {
        // comma is the separator after the key, and flagEnd the one after the flag, or the end of
        // the text for the last pair. Example: "A,1,B,0" reads key A and flag "1", then goes on at
        // B.
        const size_t comma = text.find(',', at);
        const size_t flagEnd = std::min(text.find(',', comma + 1), text.size());
        const std::string key(text.substr(at, comma - at));
        const Variant flag(std::string(text.substr(comma + 1, flagEnd - comma - 1)));
        // The flag must be numeric; any non-zero number means visible.
        if (!IsNumeric(flag)) DamagedLayout("a visibility flag is no number.");
        at = flagEnd + 1;
        // A key no button has any more, or one named twice, is passed over.
        const size_t position = buttons->PositionOfKey(key);
        // named marks positions already taken, so a key repeated later in the text is passed over.
        if (position == 0 || named[position]) continue;
        named[position] = true;
        saved.push_back({position, ReadAsNumber(flag) != 0});
    }

    // Hidden buttons keep their saved places among the others, so that what Save wrote comes back as
    // it was; buttons the text does not name follow in their present order.
    std::vector<size_t> order;
    // Example: five buttons and a text naming 4 then 2 give the order 4, 2, 1, 3, 5.
    order.reserve(count);
    for (const Entry& e : saved)
        order.push_back(e.position);
    for (size_t p = 1; p <= count; ++p)
        if (!named[p]) order.push_back(p);

    // Held before anything changes: a handler of the visibility changes may change the collection.
    std::vector<std::pair<std::shared_ptr<Button>, bool>> shown;
    shown.reserve(saved.size());
    // begin()[p - 1] reaches the button at 1-based position p. The buttons are held by pointer, so
    // later changes to the collection cannot misdirect a visibility change.
    for (const Entry& e : saved)
        shown.emplace_back(buttons->begin()[static_cast<std::ptrdiff_t>(e.position - 1)], e.visible);

    // An event handler may release the toolbar; it stays whole until this returns.
    auto self = shared_from_this();
    {
        RedrawHold hold(Redraw);
        for (const auto& [button, visible] : shown)
            button->SetVisible(visible);
        // Reorder runs after the visibility changes and while Redraw is still off, so none of them
        // repaints before the one Refresh.
        buttons->Reorder(order);
    }
    Refresh();
}

// ---- properties -----------------------------------------------------------------------------------

void rkxToolbar::RefreshIfFixed() {
    // FixedSize only affects widths while Style is tbsFixed.
    if (look_.Style == tbsFixed) Refresh();
}

void rkxToolbar::SetGapSeparators(bool value) {
    look_.GapSeparators = value;
    PropertyChanged("GapSeparators");
    // The layout routines draw the grooves only on a flat toolbar whose Gap exceeds 3.
    if (look_.Appearance == ccaFlat && look_.Gap > 0) Refresh();
}

void rkxToolbar::SetImageList(ObjectRef list) {
    // A list set at run time replaces any saved name, so WriteProperties writes the reference from
    // now on.
    imageList_ = std::move(list);
    imageListName_.clear();
    PropertyChanged("ImageList");
    Refresh();
}

void rkxToolbar::ResolveImageList() {
    // The lookup is made only while no list is held. A failed lookup leaves imageList_ empty, and
    // it is tried again at the next repaint.
    if (imageList_ || imageListName_.empty()) return;
    imageList_ = FindHostControl(GetExtender(), imageListName_);
}

// ---- the collection's news ------------------------------------------------------------------------

void rkxToolbar::ButtonPropertyChanged(const std::shared_ptr<Button>& button, bool requiresFullRefresh) {
    // Called by the collection when a button's property changes.
    PropertyChanged("ButtonCount");
    // Only this button changed: a caption with an access key asks for the hook, and only a caption
    // without one can take the last one away.
    if (button && button->Caption().find('&') != std::string::npos) {
        if (!keyboardClient_) UpdateKeyboardClient();
    } else if (keyboardClient_ || !button) {
        UpdateKeyboardClient();
    }
    // Without a button, only the notification and the hook update happen; nothing is repainted.
    if (!button) return;
    const int16_t index = button->Index();
    // placed checks that the button still sits at its Index. A stale Index, or a button no longer
    // in the collection, gets a complete repaint instead.
    const bool placed = index >= 1 && index <= pButtons_->Count() && pButtons_->Item(index) == button;
    if (requiresFullRefresh || !placed)
        Refresh();
    else
        RefreshButton(index);
}

void rkxToolbar::ButtonAdded() {
    PropertyChanged("ButtonCount");
    // A new button may bring an access key; a toolbar already hooked needs no second look.
    if (!keyboardClient_) UpdateKeyboardClient();
    Refresh();
}

void rkxToolbar::ButtonDeleted() {
    PropertyChanged("ButtonCount");
    // The button gone may have held the only access key.
    if (keyboardClient_) UpdateKeyboardClient();
    Refresh();
}

// A move changes no caption, so the keyboard hook needs no update.
void rkxToolbar::ButtonMoved() {
    PropertyChanged("ButtonCount");
    Refresh();
}

// ---- layout and painting --------------------------------------------------------------------------

void rkxToolbar::Refresh() {
    // Skipped while Redraw is off, while a refresh is already running (an event raised below may
    // ask again), before the buttons exist, and without a surface or device context.
    if (!Redraw || inRefresh_ || !pButtons_) return;
    ControlSurface* s = Surface();
    if (!s || !s->hDC()) return;
    // An event handler may release the toolbar; it stays whole until this returns.
    auto self = shared_from_this();
    inRefresh_ = true;
    try {
        RefreshSteps(*s);
        // Pushed once everything is painted; an event handler may have taken the surface away.
        if (ControlSurface* now = Surface()) now->Refresh();
    } catch (const std::exception&) {
        // A repaint never raises: what could be painted stays.
    }
    // Reached on every way out, including after a caught exception, so these flags never stay set.
    Painting = false;
    selfSizing_ = false;
    inRefresh_ = false;
}

// Paints everything. A self-sizing toolbar then works out the height its rows need and asks the
// host for it. If the host's height changed, the toolbar paints again at the new size and raises
// Wrap. The first complete repaint also raises Resize.
void rkxToolbar::RefreshSteps(ControlSurface& surface) {
    ControlSurface* s = &surface;
    const int H = s->ScaleHeight();
    const int rows = PaintAll();
    if (SizesItself()) {
        const int inner = BorderWidth(look_.BorderStyle) + look_.Margin;
        // Each row takes ButtonSize plus Margin plus a 3-pixel groove, less one groove for the
        // last row. Example: bw 2, Margin 1, ButtonSize 22 and two rows give 6 + 52 - 3 = 55.
        const int newH = 2 * inner + rows * (look_.ButtonSize + look_.Margin + 3) - 3;
        auto extender = GetExtender();
        if (newH > 0 && newH != H && extender) {
            // Once per complete repaint: the height obtained is painted, whatever it is.
            selfSizing_ = true;
            try {
                extender->Move(extender->Left(), extender->Top(),
                               static_cast<float>(s->ScaleWidth() * kTwipsPerPixel),
                               static_cast<float>(newH * kTwipsPerPixel));
            } catch (const Error&) {
                // The host keeps the height it has.
            }
            selfSizing_ = false;
            // Compared with the height before the move, so a host that kept the old height causes
            // no second paint.
            if (s->ScaleHeight() != H) {
                PaintAll();
                RaiseEvent("Wrap");
            }
        }
    }
    // Raised once, after the first complete paint, when the orientation and layout are known.
    if (!initialised_) {
        initialised_ = true;
        RaiseEvent("Resize");
    }
}

// Only a horizontal, wrappable toolbar with at least one button changes its own height.
bool rkxToolbar::SizesItself() const {
    return !vertical_ && look_.Wrappable && pButtons_->Count() > 0;
}

// Clears the surface to BackColor and draws the control border. On the first complete paint it
// decides the orientation, and it fixes ButtonSize if unset. It then lays out and paints each
// visible button and returns the number of rows, which is always 1 when vertical. Painting is true
// while it runs.
int rkxToolbar::PaintAll() {
    ControlSurface* s = Surface();
    const plat::HDC dc = s->hDC();
    const int W = s->ScaleWidth(), H = s->ScaleHeight();
    ResolveImageList();
    images_.Resolve(imageList_);
    Painting = true;
    accessKeys_.clear();
    s->SetBackColor(look_.BackColor);
    s->Cls();
    const int bw = BorderWidth(look_.BorderStyle);
    auto extender = GetExtender();
    // topLine is 1 only for a toolbar aligned to the top of its form at Top 0, with a BorderStyle
    // below tbbsRaisedDouble. It moves the first row down one pixel and shortens the computed
    // button size.
    const int topLine = extender && extender->Align() == vbAlignTop && extender->Top() == 0 &&
                                look_.BorderStyle < tbbsRaisedDouble
                            ? 1
                            : 0;
    DrawControlBorder(dc, look_.BorderStyle, W, H, look_.BackColor, look_.HighlightColor,
                      look_.HighlightDkColor, look_.ShadowColor, look_.ShadowDkColor, topLine, UserMode(), 0);
    // Decided on the first complete paint only. Top or bottom alignment is horizontal and left or
    // right is vertical; an unaligned toolbar is vertical when taller than wide. Without an
    // extender it is vertical.
    if (!initialised_) {
        const int16_t align = extender ? extender->Align() : vbAlignLeft;
        vertical_ = !extender || (align != vbAlignTop && align != vbAlignBottom &&
                                  (align == vbAlignLeft || align == vbAlignRight || H > W));
    }
    const int inner = bw + look_.Margin;
    int extent = look_.ButtonSize;
    if (extent <= 0) {
        // Computed from the client size and kept; never less than a pixel, however small the toolbar.
        look_.ButtonSize = ToExtent(vertical_ ? W - 2 * inner : H - (2 * inner + topLine));
        extent = look_.ButtonSize;
    }
    PrepareCanvas();
    int rows = 1;
    if (vertical_)
        LayoutVertical(bw, extent);
    else
        rows = LayoutHorizontal(W, bw, topLine, extent);
    Painting = false;
    return rows;
}

// Places buttons left to right from the inner top-left corner, wrapping to a new row when one
// would reach the right edge, and paints each as soon as it is placed. It also records each
// caption's access key.
int rkxToolbar::LayoutHorizontal(int W, int bw, int topLine, int extent) {
    const plat::HDC dc = Surface()->hDC();
    const int inner = bw + look_.Margin;
    int x = bw + topLine + look_.Margin, y = x;
    int rows = 1;
    auto extender = GetExtender();
    // A hidden extender never wraps, so an invisible toolbar keeps one row.
    const bool wraps = look_.Wrappable && (!extender || extender->Visible());
    size_t position = 0;
    for (const std::shared_ptr<Button>& b : *pButtons_) {
        ++position;
        const std::string& caption = b->Caption();
        // Only the first "&" is looked at: a "&&" there gives no access key, even if a single "&"
        // follows later. The letter is uppercased for comparison with virtual-key codes.
        if (size_t amp = caption.find('&');
            amp != std::string::npos && amp + 1 < caption.size() && caption[amp + 1] != '&')
            accessKeys_.emplace_back(static_cast<int16_t>(position),
                                     std::toupper(static_cast<unsigned char>(caption[amp + 1])));
        if (!b->Visible()) continue;
        b->SetLeft(x);
        b->SetTop(y);
        b->SetHeight(extent);
        // A separator that directly follows another visible separator takes no width, so a run of
        // separators shows as one.
        const int width =
            b->Style() == tbsySeparator && FollowsSeparator(position) ? 0 : MainExtent(*b, extent);
        b->SetWidth(width);
        // Wraps when the right end plus the border, margin and gap reaches W, but never for the
        // button at position 1, however wide it is.
        if (wraps && x + width + 2 * bw + look_.Margin + look_.Gap >= W && position >= 2) {
            x = inner;
            b->SetLeft(x);
            // The next row starts Margin plus 3 pixels lower, which leaves room for the 2-pixel
            // groove drawn just above it.
            y += b->Height() + look_.Margin + 3;
            Draw3DBox(dc, inner, y - 3, W - 2 * inner, 2, look_.ShadowColor, look_.HighlightColor);
            b->SetTop(y);
            ++rows;
        }
        // A groove in the gap after each button, 2 and 3 pixels past its right end.
        if (look_.Gap > 3 && look_.Appearance == ccaFlat && look_.GapSeparators) {
            DrawLine(dc, x + width + 2, b->Top(), x + width + 2, b->Top() + b->Height(), look_.ShadowColor);
            DrawLine(dc, x + width + 3, b->Top(), x + width + 3, b->Top() + b->Height(),
                     look_.HighlightColor);
        }
        x += width + look_.Gap;
        // Painted in its normal state as soon as it is placed.
        PaintButton(position, false, false);
    }
    return rows;
}

// Stacks the visible buttons down one column of width extent, each as tall as MainExtent gives.
// The column never wraps.
void rkxToolbar::LayoutVertical(int bw, int extent) {
    const plat::HDC dc = Surface()->hDC();
    const int inner = bw + look_.Margin;
    int y = inner;
    size_t position = 0;
    for (const std::shared_ptr<Button>& b : *pButtons_) {
        ++position;
        if (!b->Visible()) continue;
        b->SetLeft(inner);
        b->SetTop(y);
        b->SetWidth(extent);
        // A separator that directly follows another visible separator takes no height.
        const int height =
            b->Style() == tbsySeparator && FollowsSeparator(position) ? 0 : MainExtent(*b, extent);
        b->SetHeight(height);
        // The grooves lie across the column, in the gap below each button.
        if (look_.Gap > 3 && look_.Appearance == ccaFlat && look_.GapSeparators) {
            DrawLine(dc, inner, y + height + 2, inner + extent, y + height + 2, look_.ShadowColor);
            DrawLine(dc, inner, y + height + 3, inner + extent, y + height + 3, look_.HighlightColor);
        }
        y += height + look_.Gap;
        PaintButton(position, false, false);
    }
}

// Looks back past hidden buttons to the nearest visible one, and is true only if that one is a
// separator. Position 1 has nothing before it.
bool rkxToolbar::FollowsSeparator(size_t position) const {
    for (size_t p = position - 1; p >= 1; --p) {
        const std::shared_ptr<Button> b = pButtons_->Item(static_cast<int16_t>(p));
        if (b->Visible()) return b->Style() == tbsySeparator;
    }
    return false;
}

// The length of a button along the toolbar. The special styles have fixed lengths, and FixedSize
// applies under tbsFixed. Otherwise the length comes from the caption's width and the image size,
// at least extent when horizontal, plus kArrowPartWidth for a drop-down.
int rkxToolbar::MainExtent(const Button& b, int extent) {
    switch (b.Style()) {
    case tbsySeparator:
        return 6;
    case tbsyPlaceholder:
        return b.PlaceholderSize();
    case tbsyDragHandle:
        return 8;
    case tbsyCustomise:
        return look_.Appearance == ccaFlat ? 11 : 13;
    default:
        break;
    }
    // A FixedSize of 0 or less falls back to the computed size. A fixed size does not add the
    // arrow part.
    if (look_.Style == tbsFixed && look_.FixedSize > 0) return look_.FixedSize;
    int iw = 0, ih = 0;
    if (images_.list && images_.sized && HasPicture(b)) {
        iw = images_.width;
        ih = images_.height;
    }
    const int arrow = b.Style() == tbsyDropDown ? kArrowPartWidth : 0;
    ControlSurface* s = Surface();
    int size = 0;
    if (b.Caption().empty()) {
        size = (vertical_ ? ih : iw) + 8;
    } else {
        const std::shared_ptr<StdFont>& font = Font();
        // With BoldOnChecked every caption is measured bold, so a button keeps its size when it is
        // checked. The font is put back at once.
        const bool bold = look_.BoldOnChecked && font && !font->Bold();
        if (bold) font->SetBold(true);
        const int tw = s->TextWidth(b.Caption());
        if (bold) font->SetBold(false);
        // Vertical caption: the text length, plus the image height and 16 (or 8 without an image),
        // plus any arrow part.
        if (vertical_) return tw + (iw != 0 ? ih + 16 : 8) + arrow;
        size = tw + 8;
        if (iw != 0) {
            // Side-by-side alignments add the image width and 4, and every alignment is at least
            // the image plus 12. Example: tw 30, iw 16 with the caption on the right gives 38 + 20
            // = 58.
            if (look_.CaptionAlignment == tbcaCaptionOnLeft || look_.CaptionAlignment == tbcaCaptionOnRight)
                size += iw + 4;
            size = std::max(size, iw + 12);
        }
    }
    if (vertical_) return size + arrow;
    // A horizontal button is never narrower than it is tall.
    return std::max(size, extent) + arrow;
}

// Fills the shared canvas from the current surface and state. It must run before PaintButton, and
// again whenever the surface, the images or the pressed arrow part may have changed.
void rkxToolbar::PrepareCanvas() {
    ControlSurface* s = Surface();
    ButtonCanvas& c = canvas_;
    c.hdc = s->hDC();
    c.vertical = vertical_;
    c.enabled = s->Enabled();
    c.runMode = UserMode();
    c.dropDownPressed = dropDownPressed_;
    c.images = &images_;
    c.arrow = dropDownPicture_.get();
    c.arrows = &arrows_;
    // Kept for the colour: every button fills its face on every repaint.
    const plat::COLORREF face = TranslateColour(look_.BackColor);
    // The brush is remade only when the translated back colour changes. An untranslatable colour
    // leaves no brush, and buttons then fill with FillSolid.
    if (face != faceColour_) {
        faceBrush_ = plat::GdiObject(face == plat::CLR_INVALID ? 0 : plat::CreateSolidBrush(face));
        faceColour_ = face;
    }
    c.face = static_cast<plat::HBRUSH>(faceBrush_.get());
    c.painter = painter_.get();
    c.dotted = dotted_.get();
    c.font = Font();
    c.verticalFont = &verticalFont_;
    // The function captures the surface pointer, so the canvas is only usable while that surface
    // lives.
    c.measure = [s](const std::string& text) { return plat::SIZE{s->TextWidth(text), s->TextHeight(text)}; };
}

void rkxToolbar::PaintButton(size_t position, bool pushed, bool hovered) {
    const std::shared_ptr<Button> b = pButtons_->Item(static_cast<int16_t>(position));
    // Painting is set for the duration and then restored, so a single-button repaint inside
    // PaintAll leaves PaintAll's state as it was.
    const bool wasPainting = Painting;
    Painting = true;
    PaintToolbarButton(canvas_, look_, *b, pushed, hovered);
    Painting = wasPainting;
}

void rkxToolbar::RefreshButton(const Variant& Index, bool IsPushed, bool IsHovered) {
    // Index may be a position or a key. An unknown one is reported even while Redraw is off.
    const int16_t p = pButtons_ ? pButtons_->KeyToIndex(Index) : 0;
    if (p < 1 || p > pButtons_->Count())
        return ReportError("RefreshButton", errIndexOutOfBounds, "Index out of bounds");
    if (!Redraw) return;
    ControlSurface* s = Surface();
    if (!s || !s->hDC()) return;
    // Outside a complete repaint the canvas may be stale, so the images and canvas are prepared
    // again. Inside one, PaintAll's canvas is reused.
    if (!inRefresh_ || !canvas_.hdc) {
        images_.Resolve(imageList_);
        PrepareCanvas();
    }
    PaintButton(static_cast<size_t>(p), IsPushed, IsHovered);
    // Only the button's own rectangle changed: the rest of the window need not be shown again.
    const std::shared_ptr<Button> b = pButtons_->Item(p);
    // Inside a complete repaint, Refresh pushes the whole surface once at the end instead.
    if (!inRefresh_) s->Refresh(plat::MakeRect(b->Left(), b->Top(), b->Width(), b->Height()));
}

// ---- mouse, keyboard and tips ---------------------------------------------------------------------

void rkxToolbar::MakeTimers() {
    // Weak references: the timers must not keep the toolbar alive.
    std::weak_ptr<DispatchObject> self = weak_from_this();
    // Each timer starts disabled. Its handler reaches the toolbar through the weak reference and
    // does nothing once the toolbar is gone.
    auto make = [&](int32_t interval, void (rkxToolbar::*action)()) {
        auto timer = std::make_shared<HostTimer>();
        timer->SetEnabled(false);
        timer->SetInterval(interval);
        timer->Connect("Timer", [self, action](DispatchObject&, const EventInfo&, std::span<Variant>) {
            if (auto alive = std::dynamic_pointer_cast<rkxToolbar>(self.lock())) ((*alive).*action)();
        });
        return timer;
    };
    tmrTip_ = make(kTipDelay, &rkxToolbar::TipTimer);
    tmrButtonTimeOut_ = make(kHoverInterval, &rkxToolbar::ButtonTimeOut);
    tmrForce_ = make(kForceDelay, &rkxToolbar::ForceTimer);
}

void rkxToolbar::StopTimers() {
    // Missing timers are skipped.
    for (const auto& timer : {tmrTip_, tmrButtonTimeOut_, tmrForce_})
        if (timer) timer->SetEnabled(false);
}

void rkxToolbar::UpdateKeyboardClient() {
    // Skipped while ReadButtons runs; ReadProperties calls it once afterwards. The hook is wanted
    // at run time when any caption holds an "&", and whenever a menu is open.
    if (readingButtons_) return;
    bool wanted = false;
    if (UserMode() && pButtons_)
        for (const std::shared_ptr<Button>& b : *pButtons_)
            if (b->Caption().find('&') != std::string::npos) {
                wanted = true;
                break;
            }
    // Added only when missing, so that the toolbars keep the order in which they first asked.
    // An open menu listens too, for Left and Right between menu buttons.
    wanted = wanted || menuOpen_;
    if (wanted)
        AddKeyboardClient(this);
    else
        RemoveKeyboardClient(this);
    keyboardClient_ = wanted;
}

// The host form's window when there is one, else the root ancestor of the toolbar's own window,
// else 0.
plat::HWND rkxToolbar::TopParentWindow() {
    if (auto form = std::dynamic_pointer_cast<Form>(FindTopParent(GetExtender()))) return form->hWnd();
    const ControlSurface* s = Surface();
    return s && s->hWnd() ? plat::GetAncestor(s->hWnd(), plat::GA_ROOT) : 0;
}

// Takes a virtual-key code. It clicks the first recorded button whose key matches and that is
// enabled and visible, and returns true when the key was used. A hidden or disabled toolbar takes
// no keys.
bool rkxToolbar::OfferAccessKey(int virtualKey) {
    auto extender = GetExtender();
    if (!pButtons_ || !extender || !extender->Visible() || !Enabled()) return false;
    // A handler of the click may release the toolbar; it stays whole until this returns.
    auto self = shared_from_this();
    for (const auto& [position, key] : accessKeys_) {
        if (key != virtualKey) continue;
        const std::shared_ptr<Button> b = ButtonAt(position);
        if (!b || !b->Enabled() || !b->Visible()) continue;
        ForceClick(Variant(position));
        return true;
    }
    return false;
}

std::shared_ptr<Button> rkxToolbar::ButtonAt(int16_t position) const {
    if (!pButtons_ || position < 1 || position > pButtons_->Count()) return nullptr;
    // begin()[position - 1] reaches the 1-based position directly.
    return pButtons_->begin()[position - 1];
}

// Edges are inclusive, so a point on the edge two buttons share belongs to the earlier one.
// Returns 0 when the point is outside every visible button.
int16_t rkxToolbar::HitTest(int32_t X, int32_t Y) const {
    if (!pButtons_) return 0;
    int16_t position = 0;
    for (const std::shared_ptr<Button>& b : *pButtons_) {
        ++position;
        if (b->Visible() && X >= b->Left() && X <= b->Left() + b->Width() && Y >= b->Top() &&
            Y <= b->Top() + b->Height())
            return position;
    }
    return 0;
}

bool rkxToolbar::IsCursorOverToolbar() const {
    const ControlSurface* s = Surface();
    return s && s->hWnd() && IsCursorOverWindow(s->hWnd());
}

void rkxToolbar::HandleInput(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (!pButtons_) return;
    // A handler may release the toolbar; it stays whole until the message is done.
    auto self = shared_from_this();
    const int x = plat::GET_X_LPARAM(lParam), y = plat::GET_Y_LPARAM(lParam);
    switch (msg) {
    case plat::WM_MOUSEMOVE:
        return MouseMoved(MouseButtonsHeld(wParam), MouseShiftState(wParam), x, y);
    case plat::WM_LBUTTONDOWN:
        return MousePressed(kLeftButton, wParam, x, y);
    // Right and middle double clicks count as presses; only the left double click has its own
    // path.
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONDBLCLK:
        return MousePressed(kRightButton, wParam, x, y);
    case plat::WM_MBUTTONDOWN:
    case plat::WM_MBUTTONDBLCLK:
        return MousePressed(kMiddleButton, wParam, x, y);
    case plat::WM_LBUTTONDBLCLK:
        return DoubleClicked(x, y);
    case plat::WM_LBUTTONUP:
    case plat::WM_RBUTTONUP:
    case plat::WM_MBUTTONUP: {
        const int16_t button = msg == plat::WM_LBUTTONUP   ? kLeftButton
                               : msg == plat::WM_RBUTTONUP ? kRightButton
                                                           : kMiddleButton;
        // Runs before the release is handled, so capture ends once no mouse button is held.
        LetGoOfMouse(wParam);
        if (inDoubleClick_) {
            // The release that ends a double click raises nothing.
            inDoubleClick_ = false;
            return;
        }
        return MouseReleased(button, MouseShiftState(wParam), x, y);
    }
    case plat::WM_CAPTURECHANGED:
        return MouseLost();
    default:
        return;
    }
}

// Capture is released only when no mouse button is still held and the toolbar's window has it.
// lettingGo_ tells MouseLost that the loss of capture that follows is the toolbar's own.
void rkxToolbar::LetGoOfMouse(plat::WPARAM keys) {
    const ControlSurface* s = Surface();
    if (MouseButtonsHeld(keys) || !s || plat::GetCapture() != s->hWnd()) return;
    FlagHold hold(lettingGo_);
    plat::ReleaseCapture();
}

// Capture taken away elsewhere ends a press: the pressed button is drawn normal and stops being
// hot.
void rkxToolbar::MouseLost() {
    if (lettingGo_) return;
    // No release will come: neither the double click nor the press waits for one any more.
    inDoubleClick_ = false;
    if (!pressed_) return;
    pressed_ = false;
    dropDownPressed_ = false;
    RepaintNormal(hotButton_);
    hotButton_ = 0;
}

void rkxToolbar::MousePressed(int16_t button, plat::WPARAM keys, int x, int y) {
    // A press means the release of an earlier double click never came.
    inDoubleClick_ = false;
    // Capture keeps the release coming here even when the pointer leaves the toolbar.
    if (const ControlSurface* s = Surface(); s && s->hWnd()) plat::SetCapture(s->hWnd());
    std::vector<Variant> args = {button, MouseShiftState(keys), static_cast<float>(x), static_cast<float>(y)};
    RaiseEvent("MouseDown", args);
    dropDownPressed_ = false;
    // Only the left button presses toolbar buttons; the others raise MouseDown alone.
    if (button != kLeftButton || !pButtons_) return;
    const int16_t b = HitTest(x, y);
    // The previously hot button is drawn normal, unless it is the one just pressed.
    if (hotButton_ != 0 && hotButton_ != b) RepaintNormal(hotButton_);
    hotButton_ = 0;
    const std::shared_ptr<Button> pressed = ButtonAt(b);
    if (!pressed || !pressed->Enabled()) return;
    HideTip();
    if (!IsContentButton(pressed->Style())) return;
    // hotButton_ is 0 now, so the MouseMoved call below sees a change and draws the button pushed,
    // choosing the arrow part when the press lies over it. suppressMouseMove_ keeps that call from
    // raising MouseMove.
    suppressMouseMove_ = true;
    pressed_ = true;
    MouseMoved(MouseButtonsHeld(keys) | kLeftButton, MouseShiftState(keys), x, y);
}

void rkxToolbar::MouseMoved(int16_t buttons, int16_t shift, int x, int y) {
    if (!suppressMouseMove_) {
        std::vector<Variant> args = {buttons, shift, static_cast<float>(x), static_cast<float>(y)};
        RaiseEvent("MouseMove", args);
    }
    if (!pButtons_) return;
    // A point outside the toolbar's window counts as over no button, even while capture still
    // reports moves.
    const int16_t c = IsCursorOverToolbar() ? HitTest(x, y) : 0;
    if (const std::shared_ptr<Button> b = ButtonAt(c)) {
        // Dragging starts as soon as the pointer moves over a drag handle with the left button
        // down and AllowDrag on.
        if ((buttons & kLeftButton) && b->Style() == tbsyDragHandle && allowDrag_) {
            DragToolbar();
            // The toolbar moved: where the pointer is now is for the next move to find out.
            hotButton_ = 0;
            suppressMouseMove_ = false;
            return;
        }
        if (c != hotButton_) {
            HideTip();
            dropDownPressed_ = false;
            RepaintNormal(hotButton_);
            // The arrow part counts as pressed only for a press in the last kArrowPartWidth
            // pixels. Example: Left 10, Width 40 covers x from 39 to 50.
            if (b->Style() == tbsyDropDown && pressed_ && x >= b->Left() + b->Width() - kArrowPartWidth &&
                x <= b->Left() + b->Width() && y >= b->Top() && y <= b->Top() + b->Height())
                dropDownPressed_ = true;
            if (b->Enabled()) {
                // Drawn pushed only while the main part is pressed, and drawn hovered except for a
                // placeholder.
                RefreshButton(Variant(c), pressed_ && !dropDownPressed_, b->Style() != tbsyPlaceholder);
                if (UserMode()) StartButtonTimeOut();
            }
            // ButtonMouseOver is raised only while no mouse button is held and the move is not the
            // toolbar's own.
            if (buttons == 0 && !suppressMouseMove_) RaiseButtonEvent("ButtonMouseOver", c);
            // The event's handler may have changed the buttons.
            if (const std::shared_ptr<Button> still = ButtonAt(c)) tmrTip_->SetTag(still->ToolTipText());
            // Disabled and then enabled, so the tip delay restarts from this move. With ShowTips
            // off the timer stays off.
            tmrTip_->SetEnabled(false);
            tmrTip_->SetEnabled(showTips_);
        }
    } else {
        RepaintNormal(hotButton_);
        tmrButtonTimeOut_->SetEnabled(false);
        HideTip();
    }
    // hotButton_ keeps the button under the pointer, 0 for none, for the next move to compare.
    hotButton_ = c;
    suppressMouseMove_ = false;
}

// forced names the button for ForceClick, which also skips MouseUp and the pointer check.
// Otherwise the button is found under the release point.
void rkxToolbar::MouseReleased(int16_t button, int16_t shift, int x, int y, int16_t forced) {
    const int16_t a = forced != 0 ? forced : HitTest(x, y);
    if (!inForceClick_) {
        std::vector<Variant> args = {button, shift, static_cast<float>(x), static_cast<float>(y)};
        RaiseEvent("MouseUp", args);
    }
    hotButton_ = 0;
    pressed_ = false;
    // A real release outside the toolbar's window clicks nothing. Otherwise ReleasedOn decides
    // what the release clicks.
    if (pButtons_ && (inForceClick_ || IsCursorOverToolbar())) ReleasedOn(a, button);
    // Cleared only after ReleasedOn, because ClickButton reads it to tell an arrow-part click from
    // a main-part one.
    dropDownPressed_ = false;
    // The move that follows a release is the toolbar's own: it draws the button under the pointer hot
    // again, without a MouseMove event.
    suppressMouseMove_ = true;
    if (!inForceClick_ && pButtons_ && IsCursorOverToolbar()) MouseMoved(0, shift, x, y);
    suppressMouseMove_ = false;
}

// A release on no button, or on a separator, raises the toolbar's Click or RightClick. A disabled
// button or a drag handle raises nothing.
void rkxToolbar::ReleasedOn(int16_t a, int16_t mouseButton) {
    const std::shared_ptr<Button> b = ButtonAt(a);
    const char* click = mouseButton == kRightButton ? "RightClick" : "Click";
    if (!b) return RaiseEvent(click);
    if (!b->Enabled()) return;
    if (b->Style() == tbsySeparator) return RaiseEvent(click);
    if (b->Style() != tbsyDragHandle) ClickButton(a, mouseButton);
}

// Plays the click sound and handles Value: a check or group button changes it, any other button is
// drawn unpushed. It then opens a menu or raises the button's event.
void rkxToolbar::ClickButton(int16_t a, int16_t mouseButton) {
    std::shared_ptr<Button> b = ButtonAt(a);
    const CCTBButtonStyleConstants style = b->Style();
    if (mouseButton == kLeftButton) {
        const bool arrowPart = style == tbsyDropDown && dropDownPressed_;
        const bool sounds = style != tbsyCustomise && style != tbsyMenu && !arrowPart;
        // PlayResourceSound is called for every left click; the second argument decides whether
        // anything plays. It stays silent for menu, customise and arrow-part clicks, with
        // PlaySounds off, and for ForceClick.
        PlayResourceSound("BUTTON_CLICK", sounds && playSounds_ && !inForceClick_);
    }
    // Right and middle clicks reach the last branch: they repaint the button without changing
    // Value.
    if (mouseButton == kLeftButton && style == tbsyCheck) {
        b->SetValue(b->Value() == tbbvPressed ? tbbvUnpressed : tbbvPressed);
    } else if (mouseButton == kLeftButton && style == tbsyButtonGroup) {
        // The group is the run of group buttons around a; held first, since the changes repaint.
        int16_t first = a, last = a;
        // Example: buttons 3 to 6 are group buttons and 5 is clicked. first becomes 3, last
        // becomes 6, and only 5 ends up pressed.
        while (first > 1 && ButtonAt(first - 1)->Style() == tbsyButtonGroup)
            --first;
        while (last < pButtons_->Count() && ButtonAt(last + 1)->Style() == tbsyButtonGroup)
            ++last;
        std::vector<std::shared_ptr<Button>> group;
        for (int16_t p = first; p <= last; ++p)
            group.push_back(ButtonAt(p));
        for (const std::shared_ptr<Button>& member : group)
            member->SetValue(member == b ? tbbvPressed : tbbvUnpressed);
    } else {
        // Hovered only while the pointer is still on it in the active window.
        const ControlSurface* s = Surface();
        bool hovered = false;
        // Hovered only if the active window is the toolbar's top-level window and the pointer is
        // on this button.
        if (s && s->hWnd() && plat::GetActiveWindow() == plat::GetAncestor(s->hWnd(), plat::GA_ROOT) &&
            IsCursorOverToolbar()) {
            plat::POINT at{};
            plat::GetCursorPos(&at);
            plat::ScreenToClient(s->hWnd(), &at);
            hovered = HitTest(at.x, at.y) == a;
        }
        RefreshButton(Variant(a), false, hovered);
    }
    if (mouseButton == kRightButton) return RaiseButtonEvent("ButtonRightClick", a);
    // The middle button only lets the button up (see the top of the header).
    if (mouseButton != kLeftButton) return;
    // A drop-down with no menu items raises ButtonDropDownClick rather than opening an empty menu.
    if (style == tbsyMenu || style == tbsyCustomise ||
        (style == tbsyDropDown && dropDownPressed_ && b->ButtonMenus()->Count() > 0))
        OpenButtonMenu(a);
    else if (style == tbsyDropDown && dropDownPressed_)
        RaiseButtonEvent("ButtonDropDownClick", a);
    else
        RaiseButtonEvent("ButtonClick", a);
    // The hover poll is started, so the hot look ends once the pointer leaves.
    if (UserMode()) StartButtonTimeOut();
}

// Does nothing while a menu is already open. A menu button whose handler supplies no menu object
// is treated as a plain click.
void rkxToolbar::OpenButtonMenu(int16_t a) {
    const std::shared_ptr<Button> b = ButtonAt(a);
    if (!b || menuOpen_) return;
    // A handler may release the toolbar while its menu is up; it stays whole until the menu is gone.
    auto self = shared_from_this();
    if (b->Style() == tbsyMenu) {
        if (!ShowRequestedMenu(a)) {
            PlayResourceSound("BUTTON_CLICK", playSounds_ && !inForceClick_);
            RaiseButtonEvent("ButtonClick", a);
        }
        return;
    }
    if (b->Style() == tbsyCustomise)
        ShowCustomiseMenu(a);
    else
        ShowDropDownMenu(a);
}

std::shared_ptr<pcmPopupMenu> rkxToolbar::MakePopupMenu() {
    auto menu = std::make_shared<pcmPopupMenu>();
    menu->SethWndOwner(static_cast<plat::HWND>(hWnd()));
    std::weak_ptr<DispatchObject> self = weak_from_this();
    // The menu's events come back through a weak reference. They are ignored once the toolbar is
    // gone, or while menuButton_ is 0, as it is for the customise menu.
    menu->Connect("", [self](DispatchObject& sender, const EventInfo& e, std::span<Variant> args) {
        auto bar = std::dynamic_pointer_cast<rkxToolbar>(self.lock());
        if (!bar || bar->menuButton_ == 0) return;
        const std::shared_ptr<Button> b = bar->ButtonAt(bar->menuButton_);
        if (!b) return;
        if (e.name == "ItemHighlight" && !args.empty()) {
            // The engine's items carry their menu item's index as item data.
            const int32_t data = static_cast<pcmPopupMenu&>(sender).ItemData(CLng(args[0]));
            const std::shared_ptr<MenuItems> items = b->ButtonMenus();
            // Item data outside 1..Count raises nothing.
            if (data < 1 || data > items->Count()) return;
            std::vector<Variant> out = {Variant(b),
                                        Variant(items->Item(Variant(static_cast<int16_t>(data))))};
            bar->RaiseEvent("ButtonMenuHighlight", out);
        } else if (e.name == "MenuExit") {
            bar->RaiseButtonEvent("ButtonMenuExit", bar->menuButton_);
        }
    });
    return menu;
}

int32_t rkxToolbar::ShowBelow(pcmPopupMenu& menu, int16_t position) {
    const std::shared_ptr<Button> b = ButtonAt(position);
    if (!b) return 0; // the toolbar lost its buttons to a handler
    // The button's rectangle in twips, converted from pixels for ShowPopupMenu.
    const int32_t left = b->Left() * kTwipsPerPixel, top = b->Top() * kTwipsPerPixel;
    const int32_t right = (b->Left() + b->Width()) * kTwipsPerPixel;
    const int32_t bottom = (b->Top() + b->Height()) * kTwipsPerPixel;
    // Kept off the button itself: below it, or above it when the screen has no room below.
    return menu.ShowPopupMenu(left, bottom, left, top, right, bottom, false);
}

// Draws the button unpushed, hovered only if the pointer still lies on it. Does nothing once the
// position holds no button.
void rkxToolbar::RepaintAfterMenu(int16_t position) {
    if (!ButtonAt(position)) return;
    bool hovered = false;
    if (const ControlSurface* s = Surface(); s && s->hWnd() && IsCursorOverToolbar()) {
        plat::POINT at{};
        plat::GetCursorPos(&at);
        plat::ScreenToClient(s->hWnd(), &at);
        hovered = HitTest(at.x, at.y) == position;
    }
    RefreshButton(Variant(position), false, hovered);
}

// Builds a popup from the button's menu items, each carrying its 1-based position as item data.
// The popup is shown below the button while menuOpen_ lets the keyboard hook see Left and Right.
// ButtonMenuClick follows for a chosen item.
void rkxToolbar::ShowDropDownMenu(int16_t a) {
    const std::shared_ptr<Button> b = ButtonAt(a);
    const std::shared_ptr<MenuItems> items = b->ButtonMenus();
    std::shared_ptr<pcmPopupMenu> menu = MakePopupMenu();
    const bool hasImages = imageList_ != nullptr;
    if (hasImages) menu->SetImageList(Variant(imageList_));
    for (int16_t i = 1; i <= items->Count(); ++i) {
        const std::shared_ptr<MenuItem> item = items->Item(Variant(i));
        // An item without a picture, or on a toolbar without images, has no icon column.
        const int32_t icon = hasImages ? ImageIndexFromKey(imageList_, item->Picture()) - 1 : -1;
        // TabsFromMarkers turns each "<TAB>" marker into the tab that starts the shortcut column.
        menu->AddItem(TabsFromMarkers(item->Caption()), "", i, 0, icon, item->Checked(), item->Enabled());
    }
    ResetTip();
    // Drawn hot, but not pushed, while its menu is up.
    RefreshButton(Variant(a), false, true);
    menuButton_ = a;
    menuOpen_ = true;
    UpdateKeyboardClient();
    const int32_t chosen = ShowBelow(*menu, a);
    // Cleared as soon as the menu returns and before any event, so a handler can open another
    // menu.
    menuOpen_ = false;
    menuButton_ = 0;
    UpdateKeyboardClient();
    if (chosen > 0) {
        const int16_t index = static_cast<int16_t>(menu->ItemData(chosen));
        // The choice counts only if the same button is still at its position and the item still
        // exists; a handler may have changed either while the menu was up.
        if (ButtonAt(a) == b && index >= 1 && index <= items->Count()) {
            std::vector<Variant> args = {Variant(b), Variant(items->Item(Variant(index)))};
            RaiseEvent("ButtonMenuClick", args);
        }
    }
    // Once, whether or not an item was chosen.
    RaiseButtonEvent("ButtonMenuExit", a);
    dropDownPressed_ = false;
    RepaintAfterMenu(a);
}

// Asks the application for a menu object through RequestMenuObject's ByRef Menu argument. It calls
// that object's ShowPopupMenu with the button's bottom-left corner in twips, and returns false
// when no object came. The open-menu state is undone and the button repainted whether the call
// returns or throws; an error is passed on.
bool rkxToolbar::ShowRequestedMenu(int16_t a) {
    const std::shared_ptr<Button> b = ButtonAt(a);
    std::vector<Variant> args = {Variant(b), Variant::Nothing()};
    RaiseEvent("RequestMenuObject", args);
    const ObjectRef object = args[1].IsObject() ? args[1].Object() : nullptr;
    if (!object) return false;
    ResetTip();
    // A menu button is drawn pushed and hot while its menu is up.
    RefreshButton(Variant(a), true, true);
    menuButton_ = a;
    menuOpen_ = true;
    UpdateKeyboardClient();
    try {
        object->Call("ShowPopupMenu",
                     {Variant(static_cast<int32_t>(b->Left() * kTwipsPerPixel)),
                      Variant(static_cast<int32_t>((b->Top() + b->Height()) * kTwipsPerPixel))});
    } catch (...) {
        menuOpen_ = false;
        menuButton_ = 0;
        UpdateKeyboardClient();
        RepaintAfterMenu(a);
        throw;
    }
    menuOpen_ = false;
    menuButton_ = 0;
    UpdateKeyboardClient();
    RepaintAfterMenu(a);
    return true;
}

// Lists every button except customise buttons and drag handles, checked when visible, with
// separators kept as menu lines. Each choice flips one button's visibility and shows the menu
// again. The loop ends when the menu is dismissed, Customise is chosen, or the customise button
// itself has gone. AfterCustomise follows only if some visibility changed.
void rkxToolbar::ShowCustomiseMenu(int16_t a) {
    std::vector<Variant> cancel = {false};
    RaiseEvent("BeforeCustomise", cancel);
    // A handler that sets Cancel stops the menu before anything is shown.
    if (CBool(cancel[0])) return;
    bool visibilityChanged = false;
    std::shared_ptr<pcmPopupMenu> menu = MakePopupMenu();
    menu->SetImageList(Variant(int32_t{0}));
    menu->SetHeader(menu->AddItem("Add or Remove Buttons"), true);
    for (int16_t i = 1; i <= pButtons_->Count(); ++i) {
        const std::shared_ptr<Button> b = ButtonAt(i);
        if (b->Style() == tbsyCustomise || b->Style() == tbsyDragHandle) continue;
        if (b->Style() == tbsySeparator) {
            menu->AddItem("-");
            continue;
        }
        // The description is shown as written: neither a leading "-" nor an "&" means anything in it.
        const int32_t item = menu->AddItem("", "", i, 0, -1, b->Visible());
        menu->SetCaption(item, DoubledAmpersands(b->Description()));
    }
    menu->AddItem("-");
    // The last item carries the key "Customise", by which the loop recognises it.
    menu->AddItem("&Customise...", "", 0, 0, -1, false, true, "Customise");
    ResetTip();
    RefreshButton(Variant(a), true, true);
    // menuButton_ stays 0, so highlight events raise nothing, and Left and Right start from the
    // ends of the toolbar.
    menuButton_ = 0;
    menuOpen_ = true;
    UpdateKeyboardClient();
    for (;;) {
        const int32_t chosen = ShowBelow(*menu, a);
        if (chosen <= 0 || menu->ItemKey(chosen) == "Customise") {
            if (chosen > 0) OpenCustomiseDialog();
            break;
        }
        const int16_t index = static_cast<int16_t>(menu->ItemData(chosen));
        // A separator line, or a button that went while the menu was up: nothing to switch.
        if (!ButtonAt(index)) continue;
        // Shown again at the same place, so that several buttons can be switched in one go.
        const bool visible = !menu->Checked(chosen);
        menu->SetChecked(chosen, visible);
        ButtonAt(index)->SetVisible(visible);
        visibilityChanged = true;
        // Once the customise button is gone there is nothing to show the menu below, so the loop
        // ends.
        if (!ButtonAt(a)) break;
    }
    menuOpen_ = false;
    UpdateKeyboardClient();
    RaiseButtonEvent("ButtonMenuExit", a);
    dropDownPressed_ = false;
    RepaintAfterMenu(a);
    if (visibilityChanged) RaiseEvent("AfterCustomise");
}

void rkxToolbar::OpenCustomiseDialog() {
    // The dialog asks the application first, as the customise button does; the dialog itself is not
    // part of this toolbar yet, so an application that lets it open sees nothing more.
    std::vector<Variant> cancel = {false};
    RaiseEvent("BeforeCustomise", cancel);
}

// Left and Right, while a menu is open, move to the previous or next visible, enabled menu button,
// wrapping round. The open menu is cancelled, and tmrForce_ clicks the new button after the old
// menu has unwound. Returns 1 when the key was used, 0 otherwise.
long rkxToolbar::ProcessMenuKeypress(int KeyCode) {
    if (!menuOpen_ || !pButtons_ || (KeyCode != plat::VK_LEFT && KeyCode != plat::VK_RIGHT)) return 0;
    const int16_t count = pButtons_->Count();
    const int16_t step = KeyCode == plat::VK_RIGHT ? 1 : -1;
    // Round the toolbar from the open menu's button; from the customise menu, from the start or end.
    int16_t from = menuButton_;
    if (from == 0) from = step > 0 ? 0 : static_cast<int16_t>(count + 1);
    int16_t found = 0;
    // From a button's menu, n runs from 1 to count - 1, so the open button itself is never chosen.
    // From the customise menu every position is tried. Example: 5 buttons, open on 5, Right gives
    // p = ((4 + 1) % 5 + 5) % 5 + 1 = 1.
    for (int16_t n = 1; n < count + (menuButton_ == 0 ? 1 : 0) && !found; ++n) {
        const int16_t p = static_cast<int16_t>(((from - 1 + step * n) % count + count) % count + 1);
        const std::shared_ptr<Button> b = ButtonAt(p);
        if (b->Style() == tbsyMenu && b->Visible() && b->Enabled()) found = p;
    }
    if (!found) return 0;
    // WM_CANCELMODE sent to the toolbar's window closes the open menu.
    plat::SendMessage(static_cast<plat::HWND>(hWnd()), plat::WM_CANCELMODE, 0, 0);
    // The target travels as text in the timer's Tag, and ForceTimer reads it back.
    tmrForce_->SetTag(std::to_string(found));
    tmrForce_->SetEnabled(true);
    return 1;
}

void rkxToolbar::ForceTimer() {
    // Stopped first, so each request clicks once.
    tmrForce_->SetEnabled(false);
    const int16_t position = static_cast<int16_t>(std::atoi(tmrForce_->Tag().c_str()));
    // The button may have gone or moved while the old menu closed.
    if (ButtonAt(position)) ForceClick(Variant(position));
}

// Clicks a button given by position or key, as a left release on it, without MouseUp or the
// pointer check. An Index outside 1..Count is reported.
void rkxToolbar::ForceClick(const Variant& Index) {
    const int16_t p = pButtons_ ? pButtons_->KeyToIndex(Index) : 0;
    if (p < 1 || p > pButtons_->Count())
        return ReportError("ForceClick", errIndexOutOfBounds, "Index out of bounds");
    // A handler may release the toolbar; it stays whole until this returns.
    auto self = shared_from_this();
    const std::shared_ptr<Button> b = pButtons_->Item(p);
    // The button itself is clicked: hit-testing its corner could find a neighbour that shares the edge.
    FlagHold hold(inForceClick_);
    MouseReleased(kLeftButton, 0, b->Left() + 1, b->Top() + 1, p);
}

// Takes capture so that the matching release arrives here, and ends any hot or pressed state.
// DblClick is raised only for a double click on a separator or on no button.
void rkxToolbar::DoubleClicked(int x, int y) {
    if (const ControlSurface* s = Surface(); s && s->hWnd()) plat::SetCapture(s->hWnd());
    inDoubleClick_ = true;
    const int16_t b = HitTest(x, y);
    LeaveHotButton(hotButton_);
    hotButton_ = 0;
    pressed_ = false;
    dropDownPressed_ = false;
    const std::shared_ptr<Button> over = ButtonAt(b);
    // Floating and the customise dialog do not exist yet: a double click that would open them only
    // ends here, and the release that follows raises nothing.
    if (over && over->Style() != tbsySeparator) return;
    RaiseEvent("DblClick");
}

void rkxToolbar::RaiseButtonEvent(const char* event, int16_t position) {
    const std::shared_ptr<Button> b = ButtonAt(position);
    // Raises nothing when the position no longer holds a button.
    if (!b) return;
    std::vector<Variant> args = {Variant(b)};
    RaiseEvent(event, args);
}

void rkxToolbar::RepaintNormal(int16_t position) {
    if (ButtonAt(position)) RefreshButton(Variant(position), false, false);
}

void rkxToolbar::StartButtonTimeOut() {
    // Started only when stopped, so that moving about keeps the poll at its pace.
    if (!tmrButtonTimeOut_->Enabled()) tmrButtonTimeOut_->SetEnabled(true);
}

// Polls while a button is hot. Once the pointer has left the toolbar, the hot button is drawn
// normal and the poll stops.
void rkxToolbar::ButtonTimeOut() {
    if (IsCursorOverToolbar()) return;
    LeaveHotButton(hotButton_);
    hotButton_ = 0;
    tmrButtonTimeOut_->SetEnabled(false);
}

void rkxToolbar::TipTimer() {
    tmrTip_->SetEnabled(false);
    const std::string text = tmrTip_->Tag();
    // MouseMoved put the hovered button's ToolTipText in the Tag; a button without one shows no
    // tip.
    if (text.empty()) return;
    ResetTip();
    // A tip would cover the open menu.
    if (!menuOpen_ && IsCursorOverToolbar())
        ShowTip(tip_, text, plat::GetActiveWindow(), ToolTipFont(), toolTipForeColor_, toolTipBackColor_);
}

void rkxToolbar::HideTip() {
    // Only the toolbar's own tip goes: the application's ToolTipText for the toolbar stays as it set it.
    if (!tip_) return;
    tip_->Unload();
    tip_.reset();
}

// Stops the tip timer and starts the hover poll together, so a hot button still returns to normal
// once the pointer leaves.
void rkxToolbar::ResetTip() {
    tmrTip_->SetEnabled(false);
    HideTip();
    StartButtonTimeOut();
}

void rkxToolbar::LeaveHotButton(int16_t position) {
    // 0 means no hot button, so there is nothing to redraw.
    if (position == 0) return;
    tmrTip_->SetEnabled(false);
    RepaintNormal(position);
    ResetTip();
}

// A BeginDrag handler may cancel through its ByRef argument. Otherwise the toolbar is brought to
// the front and the system drags its window. The host control is then moved to where the window
// was left, an aligned toolbar takes the nearer edge on the same axis, and EndDrag is raised.
void rkxToolbar::DragToolbar() {
    std::vector<Variant> args = {false};
    RaiseEvent("BeginDrag", args);
    if (CBool(args[0])) return;
    auto extender = GetExtender();
    const ControlSurface* s = Surface();
    if (!extender || !s || !s->hWnd()) return;
    const plat::HWND window = s->hWnd();
    extender->ZOrder(0);
    StartWindowDrag(window);
    // Capture, taken at the press, is released once StartWindowDrag returns.
    plat::ReleaseCapture();

    plat::WINDOWPLACEMENT placement;
    plat::GetWindowPlacement(window, &placement);
    plat::RECT client{};
    plat::GetClientRect(plat::GetParent(window), &client);
    // The window's position and the parent's client size, in twips for the extender.
    const float left = static_cast<float>(placement.rcNormalPosition.left * kTwipsPerPixel);
    const float top = static_cast<float>(placement.rcNormalPosition.top * kTwipsPerPixel);
    const float right = static_cast<float>(client.right * kTwipsPerPixel);
    const float bottom = static_cast<float>(client.bottom * kTwipsPerPixel);

    // Hidden while it moves and re-aligns, and shown again at the end.
    extender->SetVisible(false);
    try {
        extender->Move(left, top, extender->Width(), extender->Height());
    } catch (const std::exception&) {
        // The toolbar stays where the system put its window.
    }
    int16_t align = extender->Align();
    // Example: a top-aligned toolbar left at top 6000 in a parent 9000 high moves to the bottom,
    // since 6000 > 4500.
    if (align == vbAlignTop || align == vbAlignBottom)
        align = top > bottom / 2 ? vbAlignBottom : vbAlignTop;
    else if (align == vbAlignLeft || align == vbAlignRight)
        align = left > right / 2 ? vbAlignRight : vbAlignLeft;
    if (align != vbAlignNone) {
        // Unaligned first, so that the form lays out its aligned controls again.
        extender->SetAlign(vbAlignNone);
        extender->SetAlign(align);
    }
    extender->SetVisible(true);
    RaiseEvent("EndDrag");
}

} // namespace uxkit2
