// The toolbar's buttons: an ordered list, positions 1 to Count, reached by position or by key.
//
// Every member that takes an Index accepts a position or a key (framework/modCollections.h). Keys
// are unique within the collection, compared without regard to case; a case-folded key index keeps
// lookups by key independent of the number of buttons. Add, Remove and Swap raise ButtonAdded,
// ButtonDeleted and ButtonMoved, and a button's own changes arrive as ButtonPropertyChanged; the
// owning control (ButtonsOwner) hears each of them first. Swap and Reorder move contents between the
// button objects, so an object reference stays at its position. Errors are raised with the source
// "UxKit2.Buttons:" and the member name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/Enumerator.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/toolbar/Button.h"
#include "uxkit2/toolbar/ButtonsOwner.h"

namespace uxkit2 {

class Buttons : public plat::host::DispatchObject {
  public:
    Buttons() = default;
    // Releasing the collection clears it: buttons the application kept belong to nothing.
    ~Buttons() override;

    static const plat::host::ClassInfo& ClassDescription();
    const plat::host::ClassInfo& Class() const override { return ClassDescription(); }
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    // The control told of every change; held weakly.
    void SetOwner(std::weak_ptr<ButtonsOwner> owner) { owner_ = std::move(owner); }

    // A new button inserted before the one at Index when that names one, else appended. 35602 when
    // Key is already found by KeyToIndex. The arguments are set before the button joins, so an
    // invalid Style is ignored and the button stays tbsyNormal.
    std::shared_ptr<Button>
    Add(const plat::host::Variant& Index = "", const std::string& Key = "", const std::string& Caption = "",
        CCTBButtonStyleConstants Style = tbsyNormal, const plat::host::Variant& Picture = int16_t{0},
        const plat::host::Variant& PictureOver = int16_t{0},
        const plat::host::Variant& PictureDown = int16_t{0}, const std::string& ToolTipText = "",
        const std::string& Description = "", bool Enabled = true, bool Visible = true, bool Ghosted = false,
        CCTBButtonValueConstants Value = tbbvUnpressed, const plat::host::Variant& Tag = "");
    // 35600 "Index out of bounds" when Index names no button.
    bool Remove(const plat::host::Variant& Index);
    std::shared_ptr<Button> Item(const plat::host::Variant& Index) const;
    // Puts a button that belongs to no collection in place of the one at Index, which leaves the
    // collection; raises ButtonPropertyChanged for it with a full refresh.
    void SetItem(const plat::host::Variant& Index, std::shared_ptr<Button> button);
    int16_t Count() const { return static_cast<int16_t>(items_.size()); }
    std::shared_ptr<plat::host::Enumerator> NewEnum() const;
    // Removes every button without an event.
    void Clear();
    // 0 for an empty value; a value that reads as a non-zero number, rounded, without a range check;
    // else the position of the first button with that key, or 0.
    int16_t KeyToIndex(const plat::host::Variant& Key) const;
    // Gives DstButton the content of SrcButton, menu items included. The destination stays in its own
    // collection, reports nothing while it is written, and has Index -1 until the next renumbering.
    void Copy(std::shared_ptr<Button> SrcButton, std::shared_ptr<Button> DstButton);
    // Moves the button at CurIndex to NewIndex by successive content exchanges: the buttons between
    // shift one place towards CurIndex. False, without an event, when both name the same place.
    bool Swap(const plat::host::Variant& CurIndex, const plat::host::Variant& NewIndex);
    // Puts the buttons in a new order at once: the content at position order[i] comes to position
    // i + 1. Contents move as Swap moves them, each copied once whatever the distance, and one
    // ButtonMoved tells of the whole rearrangement. False, without an event, when nothing moves; 5
    // "Invalid procedure call", with nothing moved, unless order names every position once.
    bool Reorder(const std::vector<size_t>& order);
    // The position of the first button whose key is Key (compared without case), or 0. Unlike
    // KeyToIndex it never reads the text as a position: "7" finds only a button keyed "7".
    size_t PositionOfKey(const std::string& Key) const { return FindKey(Key); }

    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }

  private:
    friend class Button;

    // KeyToIndex without the conversion to a 16-bit result.
    double PositionOf(const plat::host::Variant& key) const;
    // The position of the first button with this key, or 0.
    size_t FindKey(const std::string& key) const;
    void AddKey(Button& button);
    void RemoveKey(Button& button, const std::string& key);
    void Attach(Button& button, size_t position);
    void Detach(Button& button);
    // Index (and the kept position) become the position for buttons from..to-1, and for every
    // button when an application wrote an Index since the last full pass.
    void Renumber(size_t from, size_t to);
    // The content copy itself, without marking Index as written.
    static void CopyContent(const Button& src, Button& dst);

    // From the buttons.
    void ButtonChanged(Button& button, bool requiresFullRefresh);
    void KeyChanged(Button& button, const std::string& oldKey);
    void IndexWritten() { indexWritten_ = true; }

    void RaiseButtonPropertyChanged(const std::shared_ptr<Button>& button, bool requiresFullRefresh);
    // Raises ButtonAdded, ButtonDeleted or ButtonMoved.
    void RaiseListChanged(void (ButtonsOwner::*notify)(), std::string_view event);
    [[noreturn]] void ReportError(std::string_view member, int32_t number,
                                  std::string_view description) const;

    std::vector<std::shared_ptr<Button>> items_;
    // Folded key -> the buttons carrying it (more than one only after Copy within a collection).
    std::unordered_map<std::string, std::vector<Button*>> keys_;
    bool indexWritten_ = false;
    std::weak_ptr<ButtonsOwner> owner_;
};

} // namespace uxkit2
