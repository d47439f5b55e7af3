/*
 * Keeps the toolbar's buttons as a 1-based list of shared Button objects plus a case-folded key
 * index, and turns changes into notifications. Add, Remove and SetItem attach or detach a button
 * (owner, kept position, key entry) and then renumber the slots they disturbed. Swap and Reorder
 * leave every object in place and move contents between them through CopyContent, which also keeps
 * the key index current. Notifications from Add, Remove, SetItem, Swap and Reorder reach the
 * owning control first and then the scripting event, with the collection held alive meanwhile.
 * Errors go through ReportError, which does not return, so nothing after a failed check runs.
 */
#include "uxkit2/toolbar/Buttons.h"

#include <algorithm>
#include <limits>

#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/modCollections.h"
#include "uxkit2/framework/modErrors.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/toolbar/MenuItems.h"

namespace uxkit2 {

using namespace plat::host;

namespace {

// Index is a 16-bit number: a collection this long cannot take one more button.
constexpr size_t kMaxButtons = std::numeric_limits<int16_t>::max();

// Builds a parameter described by an explicit type and type name instead of a default value; the
// ButtonPropertyChanged event uses it for both of its parameters.
ParamInfo Typed(std::string name, VarType type, std::string typeName = {}) {
    ParamInfo p(std::move(name));
    p.type = type;
    p.typeName = std::move(typeName);
    return p;
}

} // namespace

// Built once, on first use, and shared through Class(); the numbers are the dispatch identifiers
// each member is listed under, and Item's Get and SetRef share identifier 0.
const ClassInfo& Buttons::ClassDescription() {
    static const ClassInfo info =
        ClassBuilder<Buttons>("Buttons")
            .Method("Add", 0x60030005, &Buttons::Add,
                    {ParamInfo("Index", ""), ParamInfo("Key", ""), ParamInfo("Caption", ""),
                     ParamInfo("Style", int32_t{tbsyNormal}).As("CCTBButtonStyleConstants"),
                     ParamInfo("Picture", int16_t{0}), ParamInfo("PictureOver", int16_t{0}),
                     ParamInfo("PictureDown", int16_t{0}), ParamInfo("ToolTipText", ""),
                     ParamInfo("Description", ""), ParamInfo("Enabled", true), ParamInfo("Visible", true),
                     ParamInfo("Ghosted", false),
                     ParamInfo("Value", int32_t{tbbvUnpressed}).As("CCTBButtonValueConstants"),
                     ParamInfo("Tag", "")})
            .Returns("Button")
            .Method("Remove", 0x60030006, &Buttons::Remove, {"Index"})
            .Get("Item", 0, &Buttons::Item, {"Index"})
            .Returns("Button")
            .SetRef("Item", 0, &Buttons::SetItem, {"Index"})
            .Returns("Button")
            .Get("Count", 0x68030000, &Buttons::Count)
            .Get("NewEnum", DISPID_NEWENUM, &Buttons::NewEnum)
            .Returns("IUnknown")
            .Hidden()
            .Method("Clear", 0x60030008, &Buttons::Clear)
            .Method("KeyToIndex", 0x60030009, &Buttons::KeyToIndex, {"Key"})
            .Method("Copy", 0x60030002, &Buttons::Copy,
                    {ParamInfo("SrcButton").As("Button"), ParamInfo("DstButton").As("Button")})
            .Method("Swap", 0x60030003, &Buttons::Swap, {"CurIndex", "NewIndex"})
            .Event(
                "ButtonPropertyChanged", 1,
                {Typed("Button", VarType::Object, "Button"), Typed("RequiresFullRefresh", VarType::Boolean)})
            .Event("ButtonAdded", 2)
            .Event("ButtonDeleted", 3)
            .Event("ButtonMoved", 4)
            .Build();
    return info;
}

void Buttons::RegisterTypes(TypeLibrary& library) {
    library.Register(Buttons::ClassDescription());
}

Buttons::~Buttons() {
    // Clear raises no event, so the owner hears nothing when the collection goes.
    Clear();
}

std::shared_ptr<Button> Buttons::Add(const Variant& Index, const std::string& Key, const std::string& Caption,
                                     CCTBButtonStyleConstants Style, const Variant& Picture,
                                     const Variant& PictureOver, const Variant& PictureDown,
                                     const std::string& ToolTipText, const std::string& Description,
                                     bool Enabled, bool Visible, bool Ghosted, CCTBButtonValueConstants Value,
                                     const Variant& Tag) {
    // Uniqueness is checked through PositionOf, so Key is read the way KeyToIndex reads it; an
    // empty key is never checked and may repeat.
    if (!Key.empty() && PositionOf(Variant(Key)) != 0)
        ReportError("Add", errKeyNotUnique, "Key is not unique in collection");
    // Checked before anything changes, so a full collection is left as it was.
    if (items_.size() >= kMaxButtons) ReportError("Add", errOverflow, "");
    // Read before the new button exists, so a key given as Index refers only to buttons already
    // present.
    double position = PositionOf(Index);

    // Without an owner yet, nothing below notifies anyone or checks the key again.
    auto button = std::make_shared<Button>();
    button->SetCaption(Caption);
    button->SetKey(Key);
    button->SetPicture(Picture);
    button->SetPictureOver(PictureOver);
    button->SetPictureDown(PictureDown);
    button->SetStyle(Style);
    button->SetToolTipText(ToolTipText);
    button->SetDescription(Description);
    button->SetEnabled(Enabled);
    button->SetVisible(Visible);
    button->SetGhosted(Ghosted);
    button->SetValue(Value);
    button->SetTag(Tag);

    // Example: with three buttons, Index 2 gives at = 1; the new button goes in front of the old
    // second one, and Renumber(1, 4) gives it and the two after it positions 2, 3 and 4. A
    // position InRange rejects appends at the end.
    size_t at = InRange(position, items_.size()) ? static_cast<size_t>(position) - 1 : items_.size();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), button);
    // Attach hands the button a weak reference taken from shared_from_this, so the collection has
    // to be held by a shared_ptr.
    Attach(*button, at + 1);
    Renumber(at, items_.size());
    RaiseListChanged(&ButtonsOwner::ButtonAdded, "ButtonAdded");
    return button;
}

bool Buttons::Remove(const Variant& Index) {
    double position = PositionOf(Index);
    if (!InRange(position, items_.size())) ReportError("Remove", errIndexOutOfBounds, "Index out of bounds");
    size_t at = static_cast<size_t>(position) - 1;
    std::shared_ptr<Button> button = items_[at];
    // Detach runs while the button is still in the list: it drops the key entry under the key the
    // button carries and clears its owner and kept position, so a button the caller still holds
    // can later be given to SetItem.
    Detach(*button);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    // Renumbered before the event, so that its handlers see every Index right.
    Renumber(at, items_.size());
    RaiseListChanged(&ButtonsOwner::ButtonDeleted, "ButtonDeleted");
    return true;
}

std::shared_ptr<Button> Buttons::Item(const Variant& Index) const {
    double position = PositionOf(Index);
    if (!InRange(position, items_.size()))
        ReportError("Item (Get)", errIndexOutOfBounds, "Index out of bounds");
    return items_[static_cast<size_t>(position) - 1];
}

void Buttons::SetItem(const Variant& Index, std::shared_ptr<Button> button) {
    double position = PositionOf(Index);
    if (!InRange(position, items_.size()))
        ReportError("Item (Set)", errIndexOutOfBounds, "Index out of bounds");
    if (!button) ReportError("Item (Set)", errObjectNotSet, "");
    size_t at = static_cast<size_t>(position) - 1;
    // Putting a button back into its own slot changes nothing and raises no event.
    if (items_[at] == button) return;
    // A button lives in one collection at one place; it has to be removed from there first.
    if (button->Owner()) ReportError("Item (Set)", errInvalidPropertyValue, "Invalid property value");
    if (!button->Key().empty()) {
        size_t holder = FindKey(button->Key());
        // A key held only by the button being replaced does not count: holder is then at + 1, and
        // that button's key entry goes with the Detach below.
        if (holder != 0 && holder != at + 1)
            ReportError("Item (Set)", errKeyNotUnique, "Key is not unique in collection");
    }
    Detach(*items_[at]);
    items_[at] = button;
    Attach(*button, at + 1);
    // Only the replaced slot needs a number, unless an Index was written, in which case Renumber
    // does a full pass.
    Renumber(at, at + 1);
    RaiseButtonPropertyChanged(button, true);
}

std::shared_ptr<Enumerator> Buttons::NewEnum() const {
    // The enumerator receives a vector built from the buttons present at this call.
    return std::make_shared<Enumerator>(std::vector<Variant>(items_.begin(), items_.end()));
}

void Buttons::Clear() {
    // Owner and kept position are reset directly instead of through Detach, because keys_ is
    // emptied as a whole below; each button's Index keeps its last value.
    for (const auto& button : items_) {
        button->owner_.reset();
        button->position_ = 0;
    }
    items_.clear();
    keys_.clear();
    // With no buttons left there is nothing a full renumbering pass could repair.
    indexWritten_ = false;
}

int16_t Buttons::KeyToIndex(const Variant& Key) const {
    // CInt turns what PositionOf returns, a key's position or a number as given, into the 16-bit
    // result.
    return InCollectionMember(TypeName(), "KeyToIndex", [&] { return CInt(Variant(PositionOf(Key))); });
}

double Buttons::PositionOf(const Variant& key) const {
    IndexArgument arg = ReadIndexArgument(key);
    // A value read as a position comes back unchecked; the callers apply InRange themselves.
    if (arg.kind != IndexArgument::Kind::Key) return arg.position;
    return static_cast<double>(FindKey(arg.key));
}

size_t Buttons::FindKey(const std::string& key) const {
    auto found = keys_.find(KeyFold(key));
    if (found == keys_.end()) return 0;
    // Several buttons may carry one folded key, and the smallest kept position wins: buttons at
    // positions 5 and 2 sharing key "a" give 2. Attached positions start at 1, so first == 0 means
    // no candidate yet.
    size_t first = 0;
    for (const Button* b : found->second)
        if (first == 0 || b->position_ < first) first = b->position_;
    return first;
}

void Buttons::AddKey(Button& button) {
    // Buttons without a key get no entry, so FindKey never finds the empty key.
    if (!button.key_.empty()) keys_[KeyFold(button.key_)].push_back(&button);
}

void Buttons::RemoveKey(Button& button, const std::string& key) {
    if (key.empty()) return;
    auto found = keys_.find(KeyFold(key));
    if (found == keys_.end()) return;
    std::erase(found->second, &button);
    // An entry with no buttons left is dropped, so the map holds only keys in use.
    if (found->second.empty()) keys_.erase(found);
}

void Buttons::Attach(Button& button, size_t position) {
    button.owner_ = std::static_pointer_cast<Buttons>(shared_from_this());
    button.position_ = position;
    AddKey(button);
}

void Buttons::Detach(Button& button) {
    RemoveKey(button, button.key_);
    button.owner_.reset();
    button.position_ = 0;
}

void Buttons::Renumber(size_t from, size_t to) {
    // A written Index makes any slot's value suspect, so one full pass replaces the requested
    // range and clears the flag. Example: after Copy onto position 3, a later Remove at position 7
    // still renumbers 1 to Count, turning 3's -1 back into 3.
    if (indexWritten_) {
        from = 0;
        to = items_.size();
        indexWritten_ = false;
    }
    for (size_t i = from; i < to; ++i) {
        items_[i]->position_ = i + 1;
        // kMaxButtons keeps i + 1 within int16_t.
        items_[i]->index_ = static_cast<int16_t>(i + 1);
    }
}

void Buttons::Copy(std::shared_ptr<Button> SrcButton, std::shared_ptr<Button> DstButton) {
    if (!SrcButton || !DstButton) ReportError("Copy", errObjectNotSet, "");
    // Copying a button onto itself would clear the very menu items it is to copy.
    if (SrcButton == DstButton) return;
    CopyContent(*SrcButton, *DstButton);
    // CopyContent leaves the destination's Index at -1; marking its collection makes the next
    // renumbering a full pass that repairs it. A destination outside any collection keeps -1.
    if (std::shared_ptr<Buttons> owner = DstButton->Owner()) owner->IndexWritten();
}

void Buttons::CopyContent(const Button& src, Button& dst) {
    // The destination's own menu items go first; when the source has none, the destination ends
    // with none.
    dst.DropButtonMenus();
    // The owner is held aside while the fields are written. position_ is not among the copied
    // fields, so the destination keeps its place in its collection.
    std::weak_ptr<Buttons> owner = std::exchange(dst.owner_, {});
    std::string oldKey = dst.key_;
    dst.alwaysShowCaption_ = src.alwaysShowCaption_;
    dst.caption_ = src.caption_;
    dst.description_ = src.description_;
    dst.ghosted_ = src.ghosted_;
    dst.enabled_ = src.enabled_;
    dst.height_ = src.height_;
    dst.index_ = -1;
    dst.key_ = src.key_;
    dst.left_ = src.left_;
    dst.picture_ = src.picture_;
    dst.pictureDown_ = src.pictureDown_;
    dst.pictureOver_ = src.pictureOver_;
    dst.placeholderSize_ = src.placeholderSize_;
    dst.style_ = src.style_;
    dst.tag_ = src.tag_;
    dst.toolTipText_ = src.toolTipText_;
    dst.top_ = src.top_;
    dst.value_ = src.value_;
    dst.visible_ = src.visible_;
    dst.width_ = src.width_;
    if (src.pButtonMenus_) {
        std::shared_ptr<MenuItems> menus = dst.ButtonMenus();
        for (const auto& item : *src.pButtonMenus_) {
            // Each source item is rebuilt in the destination's list through Add, which takes no
            // key, so the key is set right after; the new items are numbered by that list rather
            // than copied.
            std::shared_ptr<MenuItem> copy = menus->Add(int16_t{0}, item->Caption(), item->Picture(),
                                                        item->Enabled(), item->Checked(), item->Tag());
            copy->SetKey(item->Key());
        }
    }
    dst.owner_ = std::move(owner);
    // The key index changes only once the owner is back: dst's entry under the old key goes and
    // one under the new key is added. Midway through a Swap exchange this briefly leaves two
    // buttons with one key, which keys_ allows.
    if (std::shared_ptr<Buttons> collection = dst.owner_.lock()) collection->KeyChanged(dst, oldKey);
}

bool Buttons::Swap(const Variant& CurIndex, const Variant& NewIndex) {
    // Both arguments may be keys, and both are resolved before anything moves.
    double cur = PositionOf(CurIndex), next = PositionOf(NewIndex);
    if (!InRange(cur, items_.size()) || !InRange(next, items_.size()))
        ReportError("Swap", errInvalidPropertyValue, "");
    size_t c = static_cast<size_t>(cur) - 1, n = static_cast<size_t>(next) - 1;
    if (c == n) return false;
    // temp is a free-standing button with no owner, so copies into it touch no key index.
    Button temp;
    // Example: c = 1 and n = 3 (positions 2 and 4) with contents A, B, C, D: the exchanges 1↔2 and
    // 2↔3 give A, C, D, B, carrying B to position 4 while C and D move up one place.
    if (c < n)
        for (size_t k = c; k < n; ++k) {
            CopyContent(*items_[k], temp);
            CopyContent(*items_[k + 1], *items_[k]);
            CopyContent(temp, *items_[k + 1]);
        }
    else
        for (size_t k = c; k > n; --k) {
            CopyContent(*items_[k], temp);
            CopyContent(*items_[k - 1], *items_[k]);
            CopyContent(temp, *items_[k - 1]);
        }
    // Each exchanged slot was left with Index -1 by CopyContent; renumbering min to max restores
    // them, and no slot outside that range moved.
    Renumber(std::min(c, n), std::max(c, n) + 1);
    RaiseListChanged(&ButtonsOwner::ButtonMoved, "ButtonMoved");
    return true;
}

bool Buttons::Reorder(const std::vector<size_t>& order) {
    const size_t n = items_.size();
    std::vector<bool> seen(n, false);
    bool moves = false;
    // The whole order is validated before the first copy, so an error leaves the buttons
    // untouched. Example: n = 3 and order {2, 2, 1} fails at i = 1, since position 2 is already
    // seen.
    if (order.size() != n) ReportError("Reorder", errInvalidProcedureCall, "");
    for (size_t i = 0; i < n; ++i) {
        const size_t from = order[i];
        if (from < 1 || from > n || seen[from - 1]) ReportError("Reorder", errInvalidProcedureCall, "");
        seen[from - 1] = true;
        moves = moves || from != i + 1;
    }
    if (!moves) return false;
    // Each cycle of the permutation turns once: its first content waits aside while the others
    // step into place.
    std::fill(seen.begin(), seen.end(), false);
    Button temp;
    // Example: order {2, 3, 1} with contents A, B, C. At start 0, temp takes A; slot 0 gets B,
    // slot 1 gets C, and since order[2] - 1 is 0 the loop stops and slot 2 gets A, giving B, C, A.
    for (size_t start = 0; start < n; ++start) {
        // Fixed points and slots already placed by an earlier cycle are skipped.
        if (seen[start] || order[start] == start + 1) continue;
        CopyContent(*items_[start], temp);
        size_t at = start;
        seen[at] = true;
        while (order[at] - 1 != start) {
            CopyContent(*items_[order[at] - 1], *items_[at]);
            at = order[at] - 1;
            seen[at] = true;
        }
        CopyContent(temp, *items_[at]);
    }
    // A permutation may touch any slot, so every Index is renewed.
    Renumber(0, n);
    RaiseListChanged(&ButtonsOwner::ButtonMoved, "ButtonMoved");
    return true;
}

void Buttons::ButtonChanged(Button& button, bool requiresFullRefresh) {
    // The changed button is passed on as a shared_ptr so that the event can carry it as an object.
    RaiseButtonPropertyChanged(std::static_pointer_cast<Button>(button.shared_from_this()),
                               requiresFullRefresh);
}

void Buttons::KeyChanged(Button& button, const std::string& oldKey) {
    // Removing under the old key before adding under the current one leaves the button with a
    // single entry, even when the key did not change.
    RemoveKey(button, oldKey);
    AddKey(button);
}

void Buttons::RaiseButtonPropertyChanged(const std::shared_ptr<Button>& button, bool requiresFullRefresh) {
    // A handler may release this collection; it stays alive until the last one returns.
    std::shared_ptr<DispatchObject> guard = weak_from_this().lock();
    // The owner is told before any other event handler runs.
    if (std::shared_ptr<ButtonsOwner> owner = owner_.lock())
        owner->ButtonPropertyChanged(button, requiresFullRefresh);
    RaiseEvent("ButtonPropertyChanged", {Variant(button), Variant(requiresFullRefresh)});
}

void Buttons::RaiseListChanged(void (ButtonsOwner::*notify)(), std::string_view event) {
    std::shared_ptr<DispatchObject> guard = weak_from_this().lock();
    // The member pointer selects which of the owner's three list notifications is called.
    if (std::shared_ptr<ButtonsOwner> owner = owner_.lock()) ((*owner).*notify)();
    RaiseEvent(event);
}

void Buttons::ReportError(std::string_view member, int32_t number, std::string_view description) const {
    // Adds this collection's type name to the member name; ReportCollectionError is reached
    // through this [[noreturn]] wrapper.
    ReportCollectionError(TypeName(), member, number, description);
}

} // namespace uxkit2
