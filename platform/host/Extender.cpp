/*
 * Describes the extender's own members to the dispatch layer and passes everything else on to the
 * wrapped control. Setters for position, size, visibility, alignment and roles check their values,
 * then report the change by name to the listener the container installs. Move and ZOrder report
 * under names of their own. Lookups try the extender's class first, so a name it declares hides
 * the control's member of that name.
 */
#include "uxkit2/host/Extender.h"

#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/HostError.h"

namespace plat::host {

const ClassInfo& Extender::Class() const {
    static const ClassInfo info =
        ClassBuilder<Extender>("Extender")
            .Get("Name", 0x80010000, &Extender::Name)
            .Get("Index", 0x80010001, &Extender::Index)
            .Property("Left", 0x80010100, &Extender::Left, &Extender::SetLeft)
            .Property("Top", 0x80010101, &Extender::Top, &Extender::SetTop)
            .Property("Width", 0x80010102, &Extender::Width, &Extender::SetWidth)
            .Property("Height", 0x80010103, &Extender::Height, &Extender::SetHeight)
            .Property("Visible", 0x80010007, &Extender::Visible, &Extender::SetVisible)
            .Property("Align", 0x80010049, &Extender::Align, &Extender::SetAlign)
            .Property("ToolTipText", 0x80010045, &Extender::ToolTipText, &Extender::SetToolTipText)
            .Property("Tag", 0x80010009, &Extender::Tag, &Extender::SetTag)
            .Property("Default", 0x80010037, &Extender::Default, &Extender::SetDefault)
            .Property("Cancel", 0x80010038, &Extender::Cancel, &Extender::SetCancel)
            .Get("Parent", 0x80010008, &Extender::Parent)
            .Get(
                "Object", 0x80010006, +[](Extender& e) { return e.control_; })
            .Method("Move", 0x80010204, &Extender::Move,
                    {"Left", OptionalParam("Top"), OptionalParam("Width"), OptionalParam("Height")})
            .Method("ZOrder", 0x8001020F, &Extender::ZOrder, {ParamInfo("Position", int16_t{0})})
            .Build();
    return info;
}

const std::string& Extender::TypeName() const {
    return control_ ? control_->TypeName() : Class().name;
}

const MemberInfo* Extender::FindMember(std::string_view member, InvokeKind kind) const {
    // Falls back to the control's own lookup, which may itself be another extender's.
    if (const MemberInfo* m = Class().Find(member, kind)) return m;
    return control_ ? control_->FindMember(member, kind) : nullptr;
}

Variant Extender::Invoke(std::string_view member, InvokeKind kind, std::vector<Variant>& args,
                         const NamedArgs& named) {
    // Any member the extender declares under this name, of any kind, is handled here. So assigning
    // Name, which has only a Get, raises an error instead of reaching the control.
    if (Class().HasMember(member) || !control_) return DispatchObject::Invoke(member, kind, args, named);
    return control_->Invoke(member, kind, args, named);
}

Variant Extender::Invoke(DISPID id, InvokeKind kind, std::vector<Variant>& args) {
    // By DISPID, only an exact match of the asked kind stays here; everything else goes to the
    // control.
    if (Class().Find(id, kind) || !control_) return DispatchObject::Invoke(id, kind, args);
    return control_->Invoke(id, kind, args);
}

int16_t Extender::Index() const {
    // The error is raised with the extender's name.
    if (index_ < 0) throw Error(errNotAnArray, name_);
    return index_;
}

void Extender::SetDefault(bool v) {
    // An unchanged value sends no notice; Cancel and Visible work the same way.
    if (default_ == v) return;
    default_ = v;
    Changed("Default");
}

void Extender::SetCancel(bool v) {
    if (cancel_ == v) return;
    cancel_ = v;
    Changed("Cancel");
}

void Extender::SetLeft(float v) {
    // Positions and sizes notify even when the new value equals the old one.
    if (!IsWindowPosition(v)) throw Error(errInvalidPropertyValue, name_);
    left_ = v;
    Changed("Left");
}

void Extender::SetTop(float v) {
    if (!IsWindowPosition(v)) throw Error(errInvalidPropertyValue, name_);
    top_ = v;
    Changed("Top");
}

void Extender::SetWidth(float v) {
    if (!IsWindowExtent(v)) throw Error(errInvalidPropertyValue, name_);
    width_ = v;
    Changed("Width");
}

void Extender::SetHeight(float v) {
    if (!IsWindowExtent(v)) throw Error(errInvalidPropertyValue, name_);
    height_ = v;
    Changed("Height");
}

void Extender::Move(float left, Variant top, Variant width, Variant height) {
    // Omitted arguments keep the current values. All four values are checked before any is stored,
    // so a rejected Move changes nothing, and a single "Move" notice stands for all four.
    float t = top.IsMissing() ? top_ : CSng(top);
    float w = width.IsMissing() ? width_ : CSng(width);
    float h = height.IsMissing() ? height_ : CSng(height);
    if (!IsWindowPosition(left) || !IsWindowPosition(t) || !IsWindowExtent(w) || !IsWindowExtent(h))
        throw Error(errInvalidPropertyValue, name_);
    left_ = left;
    top_ = t;
    width_ = w;
    height_ = h;
    Changed("Move");
}

void Extender::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Changed("Visible");
}

void Extender::SetAlign(int16_t v) {
    if (v < vbAlignNone || v > vbAlignRight) throw Error(errInvalidPropertyValue, name_);
    align_ = v;
    Changed("Align");
}

void Extender::SetToolTipText(std::string v) {
    toolTipText_ = std::move(v);
    Changed("ToolTipText");
}

void Extender::ZOrder(int16_t Position) {
    // No order is stored here; the notice name alone tells the container which way to move the
    // control.
    if (Position != 0 && Position != 1) throw Error(errInvalidPropertyValue, name_);
    Changed(Position == 0 ? "ZOrderFront" : "ZOrderBack");
}

void Extender::Changed(const std::string& property) {
    // Until a listener is set, changes go unreported.
    if (listener_) listener_(*this, property);
}

} // namespace plat::host
