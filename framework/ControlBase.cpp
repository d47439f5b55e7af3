/*
 * Implements the members every control shares: fonts with change listeners, properties forwarded
 * to the control's surface when there is one, the error routines and the system-colour
 * subscription. Font listeners and the subscription hold the control only weakly, so each callback
 * first checks that the control still exists. InitCommonProperties for a new control, or LoadFont
 * for a read one, sets the fonts. SubscribeColourChanges follows once a window exists.
 * TerminateCommon, also run by the destructor, undoes both.
 */
#include "uxkit2/framework/ControlBase.h"

#include <functional>

#include "uxkit2/framework/PropertyReader.h"
#include "uxkit2/framework/modSubclass.h"
#include "uxkit2/host/HostError.h"

namespace uxkit2 {

namespace {

// Passes WM_SYSCOLORCHANGE of the control window on to the control, and consumes it.
class ColourChangeSubscriber : public ISubclass {
  public:
    explicit ColourChangeSubscriber(std::function<void()> changed) : changed_(std::move(changed)) {}
    // The message details are ignored, since the subscription covers only WM_SYSCOLORCHANGE.
    plat::LRESULT WindowProc(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) override {
        changed_();
        return 0;
    }

  private:
    std::function<void()> changed_;
};

} // namespace

using plat::host::StdFont;
using plat::host::StdPicture;

ControlBase::~ControlBase() {
    TerminateCommon();
}

void ControlBase::ListenTo(std::shared_ptr<StdFont>& slot, uint64_t& id, std::shared_ptr<StdFont> font,
                           bool repaint) {
    // The old font's listener is removed before the slot is replaced, so a font swapped out no
    // longer notifies this control. An id of 0 means no listener.
    if (slot && id) slot->RemoveListener(id);
    slot = std::move(font);
    id = 0;
    // With repaint false, as for the tool tip font, no listener is added and id stays 0.
    if (!slot || !repaint) return;
    // A weak reference: the font object may outlive the control (the application keeps it).
    std::weak_ptr<DispatchObject> self = weak_from_this();
    id = slot->AddListener([self](const std::string&) {
        auto alive = std::dynamic_pointer_cast<ControlBase>(self.lock());
        // Changes made while Painting are the control's own temporary font changes. Reacting to
        // them would call Refresh from inside painting.
        if (!alive || alive->Painting) return;
        alive->PropertyChanged("Font");
        alive->Refresh();
    });
}

void ControlBase::SetFont(std::shared_ptr<StdFont> font) {
    if (!font) return ReportError("Font (Set)", 380, "Cannot set Font to Nothing");
    // font is copied rather than moved because the surface receives it on the next line.
    ListenTo(pFont_, fontListener_, font, true);
    if (auto* s = Surface()) s->SetFont(font);
    PropertyChanged("Font");
    Refresh();
}

void ControlBase::LoadFont(const plat::host::Variant& stored) {
    std::shared_ptr<StdFont> font;
    try {
        font = std::dynamic_pointer_cast<StdFont>(plat::host::CObj(stored));
    } catch (const std::exception&) {
        // Not an object: taken as no font.
    }
    if (!font) {
        // A stored value that is not a font leaves an existing font untouched, and nothing is
        // reported.
        if (pFont_) return;
        font = Ambient().font;
    }
    // The pointer comparison also catches a stored font that is the ambient object itself, not
    // only the fallback, so the form's font is never shared.
    if (font == Ambient().font) font = font->Clone();
    ControlBase::SetFont(std::move(font));
}

void ControlBase::SetToolTipFont(std::shared_ptr<StdFont> font) {
    if (!font) return ReportError("ToolTipFont (Set)", 380, "Cannot set Font to Nothing");
    ListenTo(toolTipFont_, toolTipFontListener_, std::move(font), false);
    PropertyChanged("ToolTipFont");
}

bool ControlBase::Enabled() const {
    auto* s = Surface();
    // With no surface, Enabled reads True and MousePointer reads 0. The setters then only report
    // the change, so a value set before a surface exists is not kept.
    return !s || s->Enabled();
}

void ControlBase::SetEnabled(bool enabled) {
    if (auto* s = Surface()) s->SetEnabled(enabled);
    PropertyChanged("Enabled");
    Refresh();
}

int16_t ControlBase::MousePointer() const {
    auto* s = Surface();
    return s ? s->MousePointer() : 0;
}

void ControlBase::SetMousePointer(int16_t pointer) {
    if (auto* s = Surface()) s->SetMousePointer(pointer);
    PropertyChanged("MousePointer");
}

std::shared_ptr<StdPicture> ControlBase::MouseIcon() const {
    auto* s = Surface();
    return s ? s->MouseIcon() : nullptr;
}

void ControlBase::SetMouseIcon(std::shared_ptr<StdPicture> icon) {
    if (auto* s = Surface()) s->SetMouseIcon(std::move(icon));
    PropertyChanged("MouseIcon");
}

int32_t ControlBase::hWnd() const {
    auto* s = Surface();
    // The handle is narrowed to 32 bits for the Long property.
    return s ? static_cast<int32_t>(s->hWnd()) : 0;
}

int32_t ControlBase::hDC() const {
    auto* s = Surface();
    return s ? static_cast<int32_t>(s->hDC()) : 0;
}

plat::host::ObjectRef ControlBase::ParentX() const {
    auto extender = GetExtender();
    return extender ? extender->Parent() : nullptr;
}

void ControlBase::ReportError(std::string_view member, int32_t number, std::string_view description) const {
    uxkit2::ReportError(TypeName(), UserMode(), member, number, description);
}

void ControlBase::InvalidPropertyValue(std::string_view member) const {
    ReportError(member, plat::host::errInvalidPropertyValue, "");
}

void ControlBase::ReportUnexpectedError(std::string_view member) const {
    uxkit2::ReportUnexpectedError(TypeName(), UserMode(), member);
}

void ControlBase::InitCommonProperties() {
    // With Redraw False, the Refresh calls inside SetFont return at once, so setting both fonts
    // paints nothing.
    Redraw = false;
    // Each its own copy of the ambient font, so that changing one leaves the form's font alone.
    SetFont(Ambient().font->Clone());
    SetToolTipFont(Ambient().font->Clone());
    Redraw = true;
}

void ControlBase::SubscribeColourChanges() {
    // This runs only in run mode and only with a window. A second call while subscribed does
    // nothing.
    if (!UserMode() || colourSubscriber_ || !hWnd()) return;
    // A weak reference: the subscription must not keep the control alive.
    std::weak_ptr<DispatchObject> self = weak_from_this();
    auto subscriber = std::make_shared<ColourChangeSubscriber>([self] {
        if (auto alive = std::dynamic_pointer_cast<ControlBase>(self.lock())) alive->SysColourChanged();
    });
    try {
        SubscribeMessage(subscriber.get(), static_cast<plat::HWND>(hWnd()), plat::WM_SYSCOLORCHANGE);
    } catch (const Error&) {
        return; // the control keeps working without colour updates
    }
    // The subscriber is kept only after subscribing succeeds. The window is stored because hWnd
    // may read 0, or another handle, by the time TerminateCommon unsubscribes.
    colourSubscriber_ = std::move(subscriber);
    colourWindow_ = static_cast<plat::HWND>(hWnd());
}

void ControlBase::TerminateCommon() {
    if (colourSubscriber_)
        UnsubscribeMessage(colourSubscriber_.get(), colourWindow_, plat::WM_SYSCOLORCHANGE);
    colourSubscriber_.reset();
    colourWindow_ = 0;
    if (pFont_ && fontListener_) pFont_->RemoveListener(fontListener_);
    if (toolTipFont_ && toolTipFontListener_) toolTipFont_->RemoveListener(toolTipFontListener_);
    // Zeroing the ids means a second TerminateCommon, such as the destructor after Terminate,
    // removes no listener twice.
    fontListener_ = toolTipFontListener_ = 0;
}

std::vector<plat::host::ParamInfo> ControlBase::MouseEventParams() {
    using plat::host::VarType;
    std::vector<plat::host::ParamInfo> args = {plat::host::ByRefParam("Button"),
                                               plat::host::ByRefParam("Shift"), plat::host::ByRefParam("X"),
                                               plat::host::ByRefParam("Y")};
    // Button and Shift are Integer, X and Y are Single, all passed by reference.
    args[0].type = args[1].type = VarType::Integer;
    args[2].type = args[3].type = VarType::Single;
    return args;
}

bool ControlBase::HandleMouse(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    return press_.Handle(*this, message, wParam, lParam);
}

} // namespace uxkit2
