// What the container adds to each control it holds: its name and control-array index, position and
// size (twips), visibility, alignment, tooltip text, tag and parent. The application reaches the
// control through its extender; members the extender does not have pass on to the control, and the
// type name is the control's.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uxkit2/host/DispatchObject.h"

namespace plat::host {

// Align values of an extender.
constexpr int16_t vbAlignNone = 0;
constexpr int16_t vbAlignTop = 1;
constexpr int16_t vbAlignBottom = 2;
constexpr int16_t vbAlignLeft = 3;
constexpr int16_t vbAlignRight = 4;

class Extender : public DispatchObject {
  public:
    // Called after a value changed, with its name, so the container can move, show or re-arrange.
    using ChangeListener = std::function<void(Extender&, const std::string& property)>;

    explicit Extender(ObjectRef control) : control_(std::move(control)) {}

    const ClassInfo& Class() const override;
    const std::string& TypeName() const override;
    using DispatchObject::Invoke;
    Variant Invoke(std::string_view member, InvokeKind kind, std::vector<Variant>& args,
                   const NamedArgs& named = {}) override;
    Variant Invoke(DISPID id, InvokeKind kind, std::vector<Variant>& args) override;
    const MemberInfo* FindMember(std::string_view member, InvokeKind kind) const override;

    // The control itself (the extender's Object).
    const ObjectRef& Object() const { return control_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // -1 when the control is not an element of a control array; reading Index then raises 343.
    int16_t Index() const;
    int16_t RawIndex() const { return index_; }
    void SetRawIndex(int16_t index) { index_ = index; }
    bool IsArrayElement() const { return index_ >= 0; }

    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    void SetLeft(float v);
    void SetTop(float v);
    void SetWidth(float v); // 380 for a negative size
    void SetHeight(float v);
    void Move(float left, Variant top, Variant width, Variant height);
    // Brings the control to the front of its container (Position 0) or sends it to the back (1): its
    // window's place among its siblings, and with it the order in which the form lays its aligned
    // controls along the edges, from the back (outermost) to the front. 380 for any other Position.
    void ZOrder(int16_t Position = 0);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    int16_t Align() const { return align_; }
    void SetAlign(int16_t v); // 380 outside 0..4
    const std::string& ToolTipText() const { return toolTipText_; }
    void SetToolTipText(std::string v);
    // The form's default control (Enter reaches it as an access key, and it is told to look the part
    // through the ambient DisplayAsDefault) and its cancel control (Escape reaches it). A form has at
    // most one of each: making a control the default takes the role from the one that had it.
    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v);
    const Variant& Tag() const { return tag_; }
    void SetTag(Variant v) { tag_ = std::move(v); }

    // The form or container control holding this control; Nothing when it has been released.
    ObjectRef Parent() const { return parent_.lock(); }
    void SetParent(const ObjectRef& parent) { parent_ = parent; }

    void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

  private:
    void Changed(const std::string& property);

    ObjectRef control_;
    std::weak_ptr<DispatchObject> parent_;
    std::string name_;
    int16_t index_ = -1;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    int16_t align_ = vbAlignNone;
    bool default_ = false;
    bool cancel_ = false;
    std::string toolTipText_;
    Variant tag_ = std::string();
    ChangeListener listener_;
};

} // namespace plat::host
