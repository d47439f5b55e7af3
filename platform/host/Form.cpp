/*
 * Hosts controls on a top-level window. Each control gets an Extender, a Site that gives it the
 * form's ambient values, and, once the window exists, a child surface window. Entries live in
 * entries_, and entryIndex_ and byName_ (case-insensitive, keyed with the array index) point into
 * them. Add and Load place controls, start them with Initialize and InitProperties or
 * ReadProperties, then mark them ready. Extender changes come back through ExtenderChanged, which
 * moves surfaces, re-lays aligned controls, keeps one default and one cancel, and tells started
 * controls of ambient changes.
 */
#include "uxkit2/host/Form.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/HostWindow.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/user/User.h"

namespace plat::host {

class Form::Site : public ControlSite {
  public:
    Site(Form& form, std::shared_ptr<Extender> extender) : form_(form), extender_(extender) {}
    // The form's ambient values, with the control's own name as its display name.
    const AmbientProperties& Ambient() const override {
        // Refilled from the form on every call, so the returned reference holds only until the
        // next call. The extender's name and its Default flag replace the form's values.
        ambient_ = form_.ambient_;
        if (auto extender = extender_.lock()) {
            ambient_.displayName = extender->Name();
            ambient_.displayAsDefault = extender->Default();
        }
        return ambient_;
    }
    std::shared_ptr<Extender> GetExtender() const override { return extender_.lock(); }
    ControlSurface* Surface() const override {
        auto extender = extender_.lock();
        // Null once the extender is gone, once the control has left the form, or when no window
        // was made for it.
        Entry* e = extender ? form_.EntryOf(*extender) : nullptr;
        return e ? e->surface.get() : nullptr;
    }
    void PropertyChanged(const std::string& name) override {
        // Any property change of a control marks the form modified before the change hook sees it.
        form_.modified_ = true;
        auto extender = extender_.lock();
        if (extender && form_.changeHook_) form_.changeHook_(*extender, name);
    }

  private:
    Form& form_;
    std::weak_ptr<Extender> extender_;
    mutable AmbientProperties ambient_;
};

// ---- Controls collection -----------------------------------------------------------------------

const ClassInfo& ControlsCollection::Class() const {
    static const ClassInfo info =
        ClassBuilder<ControlsCollection>("Controls")
            .Method("Item", DISPID_VALUE, &ControlsCollection::Item, {"Index", OptionalParam("ArrayIndex")})
            .Get("Count", 0x60020001, &ControlsCollection::Count)
            .Build();
    return info;
}

int32_t ControlsCollection::Count() const {
    // A collection detached from its form counts no controls.
    return form_ ? static_cast<int32_t>(form_->ControlList().size()) : 0;
}

std::shared_ptr<Extender> ControlsCollection::Item(const Variant& key, const Variant& arrayIndex) {
    if (!form_) throw Error(errSubscriptOutOfRange, "Controls");
    std::shared_ptr<Extender> found;
    // A number picks by position in ControlList, counting from 0; anything else is a name with an
    // optional array index. Example: Item("Cmd", 2) finds element 2 of Cmd, while Item("Cmd")
    // finds only a Cmd outside any array.
    if (key.HoldsNumber()) {
        int32_t i = CLng(key);
        const auto& list = form_->ControlList();
        if (i >= 0 && i < static_cast<int32_t>(list.size())) found = list[i];
    } else {
        found = form_->Find(CStr(key), arrayIndex.IsMissing() ? int16_t{-1} : CInt(arrayIndex));
    }
    if (!found) throw Error(errSubscriptOutOfRange, "Controls");
    return found;
}

// ---- Form --------------------------------------------------------------------------------------

Form::Form(std::string name, bool userMode) : name_(std::move(name)) {
    ambient_.userMode = userMode;
    ambient_.displayName = name_;
    controls_ = std::make_shared<ControlsCollection>(*this);
}

Form::~Form() {
    // Controls end first. The collection is then detached, so a reference to it held elsewhere
    // reports no controls.
    Unload();
    controls_->Detach();
}

std::shared_ptr<Form> Form::Create(std::string name, bool userMode) {
    // Made with make_shared because placing controls and routing keys take shared and weak
    // references to the form.
    auto form = std::make_shared<Form>(std::move(name), userMode);
    form->CreateWindow();
    return form;
}

namespace {

constexpr const char* kFormClass = "UxKit2Form";

int Pixels(float twips) {
    // Rounds to the nearest pixel. Example: at 15 twips to the pixel, the initial 4800 x 3600
    // twips give 320 x 240.
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

RECT PixelRect(const Extender& x) {
    return MakeRect(Pixels(x.Left()), Pixels(x.Top()), Pixels(x.Width()), Pixels(x.Height()));
}

} // namespace

void Form::CreateWindow() {
    EnsureWindowClass(kFormClass, 0, 0, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
    hwnd_ = CreateWindowEx(0, kFormClass, name_.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                           CW_USEDEFAULT, Pixels(4800), Pixels(3600), 0, 0, 0, nullptr);
    // When creation fails, hwnd_ stays 0, and layout, surface placement and showing all skip the
    // window.
    if (!hwnd_) return;
    proc_ = RegisterWindowProc([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // The layout runs before default handling of every size change, so aligned controls follow
        // the client area.
        if (m == WM_SIZE) Arrange();
        // Any mouse movement or button on the form itself takes down a shown tip.
        if (m == WM_MOUSEMOVE || (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK)) tip_.Cancel();
        // Keys come to the form itself while no control has the focus.
        if ((m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_SYSCHAR) && RouteKey(m, w))
            return 0;
        return DefWindowProc(h, m, w, l);
    });
    SetWindowLong(hwnd_, GWL_WNDPROC, static_cast<LONG>(proc_));
}

Form::Entry* Form::EntryOf(const Extender& extender) {
    auto found = entryIndex_.find(&extender);
    // entryIndex_ holds positions in entries_, so an Entry pointer or reference stays good only
    // until entries_ next grows or is cleared.
    return found == entryIndex_.end() ? nullptr : &entries_[found->second];
}

std::string Form::NameKey(const std::string& name, int16_t index) {
    // The index goes first: it holds no ':', so no name can make the key of another control.
    std::string key = std::to_string(index) + ':';
    // Example: NameKey("CmdOK", 2) is "2:cmdok", and an unarrayed CmdOK gives "-1:cmdok". Case is
    // folded byte by byte with tolower.
    key.reserve(key.size() + name.size());
    for (char c : name)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::shared_ptr<Extender> Form::FindReference(const std::string& reference) const {
    // "Name(2)" names element 2 of an array, as ControlReference writes it.
    const size_t open = reference.rfind('(');
    // Example: "Btn(2)" gives open 3 and digits "2", so element 2 of Btn is tried. The digits must
    // be one to five with no leading zero (except "0") and at most 32767. Otherwise, or when no
    // such element exists, the whole text is looked up as a plain name.
    if (open != std::string::npos && reference.size() > open + 2 && reference.back() == ')') {
        const std::string digits = reference.substr(open + 1, reference.size() - open - 2);
        const bool plain =
            digits.size() <= 5 && (digits == "0" || digits[0] != '0') &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (plain && std::stoi(digits) <= 32767)
            if (auto found = Find(reference.substr(0, open), static_cast<int16_t>(std::stoi(digits))))
                return found;
    }
    return Find(reference, -1);
}

void Form::PlaceSurface(Entry& e) {
    if (!hwnd_ || !e.control) return;
    HWND parent = hwnd_;
    // A control inside a container control is parented to that container's surface; otherwise, or
    // when the container has no surface, to the form's window.
    if (auto container = std::dynamic_pointer_cast<Extender>(e.extender->Parent()))
        if (Entry* c = EntryOf(*container); c && c->surface) parent = c->surface->hWnd();
    e.surface = std::make_unique<ControlSurface>();
    // The window takes the extender's current place and visibility, so values stored before
    // placing need no later move.
    e.surface->Create(parent, PixelRect(*e.extender), e.extender->Visible());
    e.surface->SetFont(ambient_.font);
    // The handlers hold only weak references: a surface never keeps the control, form or extender
    // alive, and a call after one of them is gone does less or nothing.
    std::weak_ptr<UserControl> control = e.control;
    std::weak_ptr<DispatchObject> form = weak_from_this();
    std::weak_ptr<Extender> extender = e.extender;
    const HWND window = e.surface->hWnd();
    e.surface->SetInputHandler([control, form, extender, window](UINT msg, WPARAM w, LPARAM l) {
        // The tip sees each input before the control does.
        if (auto f = std::static_pointer_cast<Form>(form.lock()))
            if (auto x = extender.lock()) f->TipInput(*x, window, msg);
        if (auto c = control.lock()) c->HandleInput(msg, w, l);
    });
    e.surface->SetFocusHandler([control](bool gained) {
        if (auto c = control.lock()) gained ? c->GotFocus() : c->LostFocus();
    });
    e.surface->SetKeyRouter([form](UINT msg, WPARAM w, LPARAM) {
        auto alive = std::static_pointer_cast<Form>(form.lock());
        return alive && alive->RouteKey(msg, w);
    });
}

namespace {

bool ListsKey(const std::string& keys, WPARAM typed) {
    // Only characters 1 to 127 can match an access key, and they compare without regard to case.
    if (typed == 0 || typed > 0x7F) return false;
    const int wanted = std::tolower(static_cast<int>(typed));
    return std::any_of(keys.begin(), keys.end(),
                       [wanted](char k) { return std::tolower(static_cast<unsigned char>(k)) == wanted; });
}

} // namespace

bool Form::RouteKey(UINT msg, WPARAM wParam) {
    auto guard = weak_from_this().lock(); // a handler may let go of the form
    std::shared_ptr<UserControl> target;
    HWND targetWindow = 0;
    bool focus = false;
    // A control takes routed keys only while its surface window is visible and enabled.
    auto usable = [](const Entry& e) {
        return e.control && e.surface && IsWindowVisible(e.surface->hWnd()) &&
               IsWindowEnabled(e.surface->hWnd());
    };
    if (msg == WM_SYSCHAR) {
        // The first usable entry in placing order whose access keys list the character wins. The
        // focus moves to it only when its surface can take the focus.
        for (const Entry& e : entries_)
            if (usable(e) && ListsKey(e.surface->AccessKeys(), wParam)) {
                target = e.control;
                targetWindow = e.surface->hWnd();
                focus = e.surface->CanGetFocus();
                break;
            }
    } else if (wParam == static_cast<WPARAM>(VK_RETURN) || wParam == static_cast<WPARAM>(VK_ESCAPE)) {
        // Alt+Enter is not Enter; without a focused window plain keys arrive as system keys.
        if (msg == WM_SYSKEYDOWN && GetKeyState(VK_MENU) < 0) return false;
        // Enter goes to the usable control marked Default and Escape to the one marked Cancel;
        // neither moves the focus.
        for (const Entry& e : entries_)
            if (usable(e) &&
                (wParam == static_cast<WPARAM>(VK_RETURN) ? e.extender->Default() : e.extender->Cancel())) {
                target = e.control;
                break;
            }
        // The character that follows the key belongs to the same press: nobody else sees it.
        if (target && (msg == WM_CHAR || msg == WM_SYSCHAR)) return true;
    }
    if (!target) return false;
    // Example: Alt+S, with a usable button listing "s", focuses that button if it can take the
    // focus and passes the typed character to AccessKeyPress. A WM_KEYDOWN of Enter presses the
    // default control.
    if (focus && GetFocus() != targetWindow) SetFocus(targetWindow);
    target->AccessKeyPress(static_cast<int16_t>(wParam));
    return true;
}

void Form::ExtenderChanged(Extender& extender, const std::string& property) {
    Entry* e = EntryOf(extender);
    if (!e) return;
    // Each notice name leads to one reaction; ZOrderFront and ZOrderBack come from
    // Extender::ZOrder.
    if (property == "Align") return Arrange();
    if (property == "ZOrderFront" || property == "ZOrderBack") return Reorder(*e, property == "ZOrderFront");
    if (property == "Default" || property == "Cancel") return RoleChanged(extender, property);
    if (property == "Visible") {
        if (e->surface) e->surface->SetVisible(extender.Visible());
        Arrange();
        // A started control on a shown form hears that it was shown or hidden.
        if (e->ready && e->control && hwnd_ && IsWindowVisible(hwnd_)) {
            // ShowControl also sends Resize on a control's first showing; hiding sends only Hide.
            if (extender.Visible()) return ShowControl(e->extender);
            auto control = e->control;
            control->Hide();
        }
        return;
    }
    // Other properties, ToolTipText for one, need no window work here.
    if (property != "Left" && property != "Top" && property != "Width" && property != "Height" &&
        property != "Move")
        return;
    if (!e->surface) return;
    // Example: changing only Left moves the window but keeps its size, so no Resize follows. A
    // Width change that alters the pixel width does send one.
    SIZE before{e->surface->ScaleWidth(), e->surface->ScaleHeight()};
    e->surface->Move(PixelRect(extender));
    bool resized = before != SIZE{e->surface->ScaleWidth(), e->surface->ScaleHeight()};
    // The control hears of its new size once it has started; loading places it before that.
    if (resized && e->ready && e->control) {
        auto control = e->control;
        control->Resize();
    }
}

void Form::Reorder(Entry& e, bool toFront) {
    // Bringing a control to the front takes the next value of a rising counter, and sending it
    // back takes the next value of a falling one. Arrange lays out from the lowest zOrder, so the
    // control sent back most recently goes outermost.
    e.zOrder = toFront ? ++frontZOrder_ : --backZOrder_;
    if (e.surface && e.surface->hWnd())
        SetWindowPos(e.surface->hWnd(), toFront ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Arrange();
}

void Form::RoleChanged(Extender& extender, const std::string& property) {
    const bool isDefault = property == "Default";
    // Only setting a role to true takes it from others; clearing it touches no one else.
    if (isDefault ? extender.Default() : extender.Cancel()) {
        // The holders are collected first. Each SetDefault(false) or SetCancel(false) comes back
        // here through the listener, and because that call clears rather than sets, it only tells
        // that control of DisplayAsDefault.
        std::vector<std::shared_ptr<Extender>> others;
        for (const Entry& o : entries_)
            if (o.extender.get() != &extender && (isDefault ? o.extender->Default() : o.extender->Cancel()))
                others.push_back(o.extender);
        for (const auto& o : others)
            isDefault ? o->SetDefault(false) : o->SetCancel(false);
    }
    // Only Default has an ambient counterpart, and it is announced only to the control whose flag
    // changed.
    if (isDefault) TellAmbientChanged("DisplayAsDefault", &extender);
}

void Form::TipInput(const Extender& extender, HWND window, UINT msg) {
    if (!ambient_.userMode) return; // the designer shows no tips
    if (msg == WM_MOUSEMOVE) {
        RECT client;
        GetClientRect(window, &client);
        // The whole client area of the control's window is the hover area for its tip.
        tip_.Hover(window, client, extender.ToolTipText());
    } else if (msg != WM_KEYUP) {
        tip_.Cancel(); // a press or a key
    }
}

void Form::TellAmbientChanged(const std::string& name, const Extender* only) {
    // A control may change the form while it hears of it: work from a list of those to tell.
    std::vector<std::shared_ptr<UserControl>> started;
    for (const Entry& e : entries_)
        if (e.ready && e.control && (!only || e.extender.get() == only)) started.push_back(e.control);
    for (const auto& control : started) {
        try {
            control->AmbientChanged(name);
        } catch (const std::exception&) {
            // One control's failure does not keep the news from the others.
        }
    }
}

void Form::SetAmbientFont(std::shared_ptr<StdFont> font) {
    // A null font, or the font object already in use, is ignored, and no notice goes out.
    if (!font || font == ambient_.font) return;
    ambient_.font = std::move(font);
    TellAmbientChanged("Font");
}

void Form::SetRightToLeft(bool value) {
    if (value == ambient_.rightToLeft) return;
    ambient_.rightToLeft = value;
    TellAmbientChanged("RightToLeft");
}

void Form::Rename(Extender& extender, const std::string& name) {
    Entry* e = EntryOf(extender);
    if (!e || name == extender.Name()) return;
    const int16_t index = extender.RawIndex();
    // The name is checked only after the no-change return, so renaming to the same name never
    // fails.
    if (!IsValidControlName(name)) throw Error(errInvalidPropertyValue, name_);
    // A match that is this very control, such as the same name in another case, is allowed.
    if (auto other = Find(name, index); other && other.get() != &extender)
        throw Error(errInvalidPropertyValue, name_,
                    "A control named " + ControlReference(name, index) + " already exists");
    const std::string oldReference = ControlReference(extender.Name(), index);
    const std::string newReference = ControlReference(name, index);
    // Children record their container as reference text, so each one naming the old reference is
    // pointed at the new one, compared without regard to case.
    for (Entry& inside : entries_)
        if (NamesEqual(inside.container, oldReference)) inside.container = newReference;
    // The byName_ node is re-keyed in place and keeps the same extender pointer.
    auto held = byName_.extract(NameKey(extender.Name(), index));
    held.key() = NameKey(name, index);
    byName_.insert(std::move(held));
    extender.SetName(name);
    TellAmbientChanged("DisplayName", &extender);
}

void Form::Arrange() {
    // arranging_ makes any call that arrives while the layout runs, through Move and the change
    // listeners, return at once.
    if (!hwnd_ || arranging_) return;
    arranging_ = true;
    RECT free;
    GetClientRect(hwnd_, &free);
    std::vector<const Entry*> inZOrder;
    // Only visible, aligned controls placed directly on the form take part; controls inside
    // container controls keep their positions.
    for (const Entry& e : entries_)
        if (e.container.empty() && e.extender->Align() != vbAlignNone && e.extender->Visible())
            inZOrder.push_back(&e);
    std::stable_sort(inZOrder.begin(), inZOrder.end(),
                     [](const Entry* a, const Entry* b) { return a->zOrder < b->zOrder; });
    // Extenders are held by shared pointer while they move, because each Move notifies the form
    // and may reach control code.
    std::vector<std::shared_ptr<Extender>> aligned;
    for (const Entry* e : inZOrder)
        aligned.push_back(e->extender);
    for (const auto& x : aligned) {
        // Each control takes a band of the remaining free rectangle along its edge. Top and bottom
        // bands span the free width and use the control's height; left and right bands span the
        // free height and use its width. Example: in a 400 x 300 pixel client, a top control 600
        // twips high at 15 twips per pixel gets (0,0)-(400,40), and free.top becomes 40.
        float w = x->Width(), h = x->Height();
        int wp = Pixels(w), hp = Pixels(h);
        RECT r;
        switch (x->Align()) {
        case vbAlignTop:
            r = RECT{free.left, free.top, free.right, free.top + hp};
            free.top += hp;
            break;
        case vbAlignBottom:
            r = RECT{free.left, free.bottom - hp, free.right, free.bottom};
            free.bottom -= hp;
            break;
        case vbAlignLeft:
            r = RECT{free.left, free.top, free.left + wp, free.bottom};
            free.left += wp;
            break;
        // Only vbAlignRight arrives here, because the list holds no vbAlignNone and SetAlign
        // rejects values outside 0 to 4.
        default:
            r = RECT{free.right - wp, free.top, free.right, free.bottom};
            free.right -= wp;
            break;
        }
        // A negative width or height, which appears once the free rectangle is used up, is stored
        // as zero.
        x->Move(static_cast<float>(r.left * kTwipsPerPixel), static_cast<float>(r.top * kTwipsPerPixel),
                static_cast<float>(std::max<LONG>(r.width(), 0) * kTwipsPerPixel),
                static_cast<float>(std::max<LONG>(r.height(), 0) * kTwipsPerPixel));
    }
    arranging_ = false;
}

const ClassInfo& Form::Class() const {
    static const ClassInfo info = ClassBuilder<Form>("Form")
                                      .Get("Name", 0x80010000, &Form::Name)
                                      .Property("Caption", DISPID_CAPTION, &Form::Caption, &Form::SetCaption)
                                      .Get("Controls", 0x60020000, &Form::Controls)
                                      .Build();
    return info;
}

Form::Entry& Form::Place(ObjectRef object, const std::string& name, int16_t index,
                         const std::shared_ptr<Extender>& container, const ExtenderValues* stored) {
    auto extender = std::make_shared<Extender>(object);
    extender->SetName(name);
    extender->SetRawIndex(index);
    // The parent is the container's extender when there is one, else the form itself.
    extender->SetParent(container ? ObjectRef(container) : ObjectRef(shared_from_this()));
    // Before the form listens: the window is made once, where and as the control will be.
    if (stored) {
        extender->Move(stored->left, stored->top, stored->width, stored->height);
        extender->SetVisible(stored->visible);
    }
    Entry e;
    e.extender = extender;
    e.control = std::dynamic_pointer_cast<UserControl>(object);
    e.site = std::make_unique<Site>(*this, extender);
    // The container is recorded by its reference text, as Save writes it and Rename updates it.
    if (container) e.container = ControlReference(container->Name(), container->RawIndex());
    if (e.control) e.control->SetSite(e.site.get());
    // A newly placed control sorts in front of every control placed before it.
    e.zOrder = ++frontZOrder_;
    entries_.push_back(std::move(e));
    entryIndex_.emplace(extender.get(), entries_.size() - 1);
    order_.push_back(extender);
    byName_.emplace(NameKey(name, index), extender);
    PlaceSurface(entries_.back());
    // The listener is attached last, so the stored values above raise no notices. The returned
    // reference is good only until entries_ changes.
    extender->SetChangeListener(
        [this](Extender& x, const std::string& property) { ExtenderChanged(x, property); });
    return entries_.back();
}

std::shared_ptr<Extender> Form::Add(const std::string& progId, const std::string& name, int16_t index,
                                    const std::shared_ptr<Extender>& container, const TypeLibrary* library) {
    // Index -1 means no array; anything lower is rejected, as is an invalid name or a name already
    // used with the same index.
    if (!IsValidControlName(name) || index < -1) throw Error(errInvalidPropertyValue, name_);
    if (Find(name, index))
        throw Error(errInvalidPropertyValue, name_,
                    "A control named " + ControlReference(name, index) + " already exists");
    // A container must already be a control of this form, found by its name and index.
    if (container && !Find(container->Name(), container->RawIndex()))
        throw Error(errInvalidPropertyValue, name_);
    // When no library is given, the shared TypeLibrary instance creates the object.
    ObjectRef object = (library ? *library : TypeLibrary::Instance()).CreateObject(progId);
    Entry& e = Place(object, name, index, container);
    auto extender = e.extender;
    if (auto control = e.control) {
        control->Initialize();
        control->InitProperties();
    }
    // Looked up again rather than through e, because Initialize and InitProperties run control
    // code that may place more controls or unload the form.
    if (Entry* placed = EntryOf(*extender)) placed->ready = true;
    modified_ = true;
    // A control placed on a form already shown is shown at once.
    if (hwnd_ && IsWindowVisible(hwnd_) && extender->Visible()) ShowControl(extender);
    return extender;
}

std::shared_ptr<Extender> Form::Find(const std::string& name, int16_t index) const {
    // Names match without regard to case, but the index must match exactly: -1 for a control
    // outside any array.
    auto found = byName_.find(NameKey(name, index));
    return found == byName_.end() ? nullptr : found->second;
}

std::shared_ptr<UserControl> Form::ControlOf(const Extender& extender) {
    return std::dynamic_pointer_cast<UserControl>(extender.Object());
}

std::shared_ptr<Form> Form::Load(const FormData& data, bool userMode, const TypeLibrary& library,
                                 const std::string& fileName) {
    auto form = Create(data.name, userMode);
    // The stored form properties are kept whole, so Show and Save can use them later.
    form->properties_ = data.properties;
    if (form->properties_.Contains("Caption"))
        form->caption_ = CStr(form->properties_.ReadProperty("Caption"));
    // Controls are placed in file order, so a container must come before what it holds. Each
    // failure is raised as an invalid-file error naming the record's path, such as
    // "/controls/3/name".
    for (size_t i = 0; i < data.controls.size(); ++i) {
        const ControlRecord& r = data.controls[i];
        std::string place = "/controls/" + std::to_string(i);
        std::shared_ptr<Extender> container;
        if (!r.container.empty()) {
            container = form->FindReference(r.container);
            if (!container)
                throw FormFileError(errInvalidFileFormat, fileName, place + "/container",
                                    "\"" + r.container + "\" names no control listed before this one");
        }
        if (form->Find(r.name, r.index))
            throw FormFileError(errInvalidFileFormat, fileName, place + "/name",
                                "another control is already named " + ControlReference(r.name, r.index));
        ObjectRef object;
        try {
            object = library.CreateObject(r.progId);
        } catch (const Error& e) {
            throw FormFileError(errInvalidFileFormat, fileName, place + "/progId",
                                "cannot create \"" + r.progId + "\": " + e.Description());
        }
        Entry& e = form->Place(object, r.name, r.index, container, &r.extender);
        Extender& x = *e.extender;
        // Placing a control that is not aligned leaves the others where they are.
        if (r.extender.align != x.Align()) x.SetAlign(r.extender.align);
        // These setters run after the listener is attached. Default and Cancel go through
        // RoleChanged, so a later record marked Default takes the role from an earlier one.
        x.SetToolTipText(r.extender.toolTipText);
        x.SetTag(r.extender.tag);
        x.SetDefault(r.extender.isDefault);
        x.SetCancel(r.extender.isCancel);
        if (auto control = e.control) {
            // The control reads a copy of the stored bag. Properties it did not read are kept as
            // unread, and Save writes them back.
            PropertyBag bag = r.properties;
            try {
                control->Initialize();
                control->ReadProperties(bag);
                if (Entry* placed = form->EntryOf(x)) {
                    placed->ready = true;
                    placed->unread = bag.Unread();
                }
            } catch (const Error& err) {
                throw FormFileError(errInvalidFileFormat, fileName, place + "/properties",
                                    r.name + " (" + object->TypeName() +
                                        ") could not read its properties: " + err.Description());
            }
        }
    }
    // A control that changed its own size while reading is laid out again if aligned.
    form->Arrange();
    // A freshly loaded form counts as unchanged, whatever its controls reported while reading.
    form->modified_ = false;
    return form;
}

std::shared_ptr<Form> Form::LoadFile(const std::string& path, bool userMode, const TypeLibrary& library) {
    return Load(LoadFormFile(path, &library), userMode, library, path);
}

void Form::Show() {
    // A control's Show may unload the form (a handler of an event it raises): hold it.
    auto guard = weak_from_this().lock();
    if (hwnd_) {
        // A stored Width or Height sets the outer window size in twips. A dimension that is not
        // stored keeps the window's current size, converted to twips as the default.
        if (properties_.Contains("Width") || properties_.Contains("Height")) {
            RECT r;
            GetWindowRect(hwnd_, &r);
            int w = Pixels(CSng(properties_.ReadProperty("Width", r.width() * kTwipsPerPixel)));
            int h = Pixels(CSng(properties_.ReadProperty("Height", r.height() * kTwipsPerPixel)));
            MoveWindow(hwnd_, r.left, r.top, w, h, TRUE);
        }
        // An empty caption shows the form's name.
        SetWindowText(hwnd_, (caption_.empty() ? name_ : caption_).c_str());
        ShowWindow(hwnd_, SW_SHOW);
        Arrange();
    }
    // Only the controls that are visible are shown; a hidden one hears Show when it is made visible.
    std::vector<std::shared_ptr<Extender>> visible;
    // The controls to show are listed first, because a control's Show may change entries_.
    for (const Entry& e : entries_)
        if (e.control && e.extender->Visible()) visible.push_back(e.extender);
    for (const auto& x : visible)
        ShowControl(x);
}

void Form::ShowControl(const std::shared_ptr<Extender>& extender) {
    Entry* e = EntryOf(*extender);
    if (!e || !e->control) return;
    auto control = e->control;
    const bool first = !e->shown;
    // shown is set before Show runs, so only the outer call of a first showing sends Resize.
    e->shown = true;
    control->Show();
    // Show may have unloaded the form (a handler of an event it raises): then nothing follows.
    if (first && EntryOf(*extender)) control->Resize();
}

FormData Form::Save() {
    FormData data;
    data.name = name_;
    data.properties = properties_;
    if (!caption_.empty()) data.properties.WriteProperty("Caption", caption_);
    for (const Entry& e : entries_) {
        ControlRecord r;
        // A placed object that is not a UserControl records its own class's progId.
        r.progId = e.control ? e.control->Class().progId : e.extender->Object()->Class().progId;
        r.name = e.extender->Name();
        r.index = e.extender->RawIndex();
        r.container = e.container;
        const Extender& x = *e.extender;
        r.extender = ExtenderValues{x.Left(),  x.Top(),         x.Width(), x.Height(),  x.Visible(),
                                    x.Align(), x.ToolTipText(), x.Tag(),   x.Default(), x.Cancel()};
        if (e.control) {
            e.control->WriteProperties(r.properties);
            // Properties the control neither read at load nor wrote now are carried over, so they
            // outlast a round trip through a control that does not know them.
            for (const auto& [name, value] : e.unread.Entries())
                if (!r.properties.Contains(name)) r.properties.WriteProperty(name, value);
        }
        data.controls.push_back(std::move(r));
    }
    return data;
}

void Form::Unload() {
    tip_.Cancel();
    // Later controls first: a container outlives what it holds.
    std::vector<Entry> entries = std::move(entries_);
    // The form's maps are empty before any control ends: Terminate code sees a form with no
    // controls, and a second Unload finds nothing left.
    entries_.clear();
    entryIndex_.clear();
    order_.clear();
    byName_.clear();
    // A control hears nothing more of its window once the form goes (destroying a focused window
    // would otherwise tell the ended control that it lost the focus).
    for (Entry& e : entries)
        if (e.surface) {
            e.surface->SetInputHandler(nullptr);
            e.surface->SetFocusHandler(nullptr);
            e.surface->SetKeyRouter(nullptr);
        }
    // Terminate runs from the last placed control to the first, and each control is then cut from
    // its site so it no longer reaches the form.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->control) continue;
        try {
            it->control->Terminate();
        } catch (const Error&) {
            // An error one control raises while ending does not stop the others from ending.
        }
        it->control->SetSite(nullptr);
    }
    // Windows go after every control has ended, inner surfaces before the ones holding them.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        it->surface.reset();
    if (hwnd_) DestroyWindow(hwnd_);
    // The procedure is unregistered only after the window that uses it has been destroyed.
    if (proc_) UnregisterWindowProc(proc_);
    hwnd_ = 0;
    proc_ = 0;
}

} // namespace plat::host
