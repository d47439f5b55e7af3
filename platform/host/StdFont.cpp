/*
 * Holds the attributes of a host font, checks every value a setter is given, and calls each
 * listener with the property's name whenever a value really changes. hFont() builds a GDI font
 * from LogFont() on first use and remembers which System it was made under. Changed() detaches
 * that handle before the listeners run and deletes it afterwards. While a notification is running,
 * listeners are added to or removed from a copy of the listener map, so the loop keeps the map it
 * started with.
 */
#include "uxkit2/host/StdFont.h"

#include <algorithm>
#include <cmath>

#include <cstring>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/HostError.h"

namespace plat::host {

// Goes through the setters, so the constructor applies the same checks: an empty name or an
// out-of-range size throws. No listener exists yet, so the notifications reach nobody.
StdFont::StdFont(std::string name, double size, bool bold) {
    SetName(name);
    SetSize(size);
    SetBold(bold);
}

StdFont::~StdFont() {
    ReleaseHandle();
}

// Height comes from the size in points; the face name is copied up to LF_FACESIZE - 1 characters,
// so longer names are cut.
LOGFONT StdFont::LogFont() const {
    LOGFONT lf;
    lf.lfHeight = text::HeightFromPoints(size_);
    lf.lfWeight = weight_;
    lf.lfItalic = italic_;
    lf.lfUnderline = underline_;
    lf.lfStrikeOut = strikethrough_;
    // SetCharset keeps charset_ within 0..255, so the narrowing cast loses nothing.
    lf.lfCharSet = static_cast<BYTE>(charset_);
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    std::strncpy(lf.lfFaceName, name_.c_str(), LF_FACESIZE - 1);
    return lf;
}

HFONT StdFont::hFont() const {
    // The cached handle is reused only under the System it was made for; otherwise it is dropped
    // and a new one is built.
    if (handle_ && handleSystem_ == &System::current()) return handle_;
    ReleaseHandle();
    LOGFONT lf = LogFont();
    handle_ = CreateFontIndirect(&lf);
    // The System is recorded only when creation succeeded, so after a failure both fields are
    // clear and the next call tries again.
    handleSystem_ = handle_ ? &System::current() : nullptr;
    return handle_;
}

void StdFont::ReleaseHandle() const {
    // A handle of a system that is no longer current is left to that system, which deletes what it holds.
    if (handle_ && handleSystem_ == &System::current()) DeleteObject(handle_);
    handle_ = 0;
    handleSystem_ = nullptr;
}

std::shared_ptr<StdFont> StdFont::Clone() const {
    // Fields are copied directly, bypassing the setters: nothing is checked or notified, and the
    // handle, the listeners and the listener ids start fresh.
    auto copy = std::make_shared<StdFont>();
    copy->name_ = name_;
    copy->size_ = size_;
    copy->weight_ = weight_;
    copy->charset_ = charset_;
    copy->italic_ = italic_;
    copy->underline_ = underline_;
    copy->strikethrough_ = strikethrough_;
    return copy;
}

const ClassInfo& StdFont::Class() const {
    // Built once, on the first call, and shared by every StdFont.
    static const ClassInfo info =
        ClassBuilder<StdFont>("StdFont")
            .Property("Name", 0, &StdFont::Name, &StdFont::SetName)
            .Property("Size", 2, &StdFont::Size, &StdFont::SetSize)
            .Property("Bold", 3, &StdFont::Bold, &StdFont::SetBold)
            .Property("Italic", 4, &StdFont::Italic, &StdFont::SetItalic)
            .Property("Underline", 5, &StdFont::Underline, &StdFont::SetUnderline)
            .Property("Strikethrough", 6, &StdFont::Strikethrough, &StdFont::SetStrikethrough)
            .Property("Weight", 7, &StdFont::Weight, &StdFont::SetWeight)
            .Property("Charset", 8, &StdFont::Charset, &StdFont::SetCharset)
            .Build();
    return info;
}

bool StdFont::SameValueAs(const DispatchObject& other) const {
    auto* f = dynamic_cast<const StdFont*>(&other);
    // Compares attributes only; handle and listeners are ignored. Bold needs no test of its own
    // because it is derived from weight_.
    return f && NamesEqual(f->name_, name_) && f->size_ == size_ && f->weight_ == weight_ &&
           f->charset_ == charset_ && f->italic_ == italic_ && f->underline_ == underline_ &&
           f->strikethrough_ == strikethrough_;
}

void StdFont::SetName(const std::string& name) {
    // The check comes before the equality test; an unchanged value returns without notifying and
    // keeps the current handle.
    if (name.empty()) throw Error(errInvalidPropertyValue, "StdFont");
    if (name == name_) return;
    name_ = name;
    Changed("Name");
}

void StdFont::SetSize(double points) {
    // Written as a negated range so that NaN, which fails every comparison, is rejected as well.
    if (!(points > 0 && points <= 2048)) throw Error(errInvalidPropertyValue, "StdFont");
    if (points == size_) return;
    size_ = points;
    Changed("Size");
}

void StdFont::SetBold(bool bold) {
    // Compares with the derived Bold(), so a weight of 600 stays 600 after SetBold(true). Only
    // "Bold" is notified, although weight_ is what changes.
    if (bold == Bold()) return;
    weight_ = bold ? 700 : 400;
    Changed("Bold");
}

void StdFont::SetItalic(bool italic) {
    if (italic == italic_) return;
    italic_ = italic;
    Changed("Italic");
}

void StdFont::SetUnderline(bool underline) {
    if (underline == underline_) return;
    underline_ = underline;
    Changed("Underline");
}

void StdFont::SetStrikethrough(bool strikethrough) {
    if (strikethrough == strikethrough_) return;
    strikethrough_ = strikethrough;
    Changed("Strikethrough");
}

void StdFont::SetWeight(int16_t weight) {
    // Only "Weight" is notified, even when the change also flips Bold, e.g. 400 to 700.
    if (weight < 0 || weight > 1000) throw Error(errInvalidPropertyValue, "StdFont");
    if (weight == weight_) return;
    weight_ = weight;
    Changed("Weight");
}

void StdFont::SetCharset(int16_t charset) {
    if (charset < 0 || charset > 255) throw Error(errInvalidPropertyValue, "StdFont");
    if (charset == charset_) return;
    charset_ = charset;
    Changed("Charset");
}

StdFont::Listeners& StdFont::WritableListeners() {
    if (!listeners_) {
        listeners_ = std::make_shared<Listeners>();
    } else if (listeners_.use_count() > 1) {
        listeners_ = std::make_shared<Listeners>(*listeners_);
    }
    return *listeners_;
}

StdFont::ListenerId StdFont::AddListener(Listener listener) {
    // Ids start at 1, only increase and are never reused, so the map's order is the order
    // listeners were added.
    ListenerId id = nextListener_++;
    WritableListeners().emplace(id, std::move(listener));
    return id;
}

void StdFont::RemoveListener(ListenerId id) {
    // An unknown id returns before WritableListeners, so no map is created or copied for nothing.
    if (!listeners_ || !listeners_->count(id)) return;
    WritableListeners().erase(id);
}

void StdFont::Changed(const std::string& property) {
    // The listeners (surfaces holding this font selected) take up the new handle first; only then can
    // the old one be deleted.
    HFONT old = handle_;
    System* oldSystem = handleSystem_;
    // The handle is cleared before the listeners run, so an hFont() call inside a listener builds
    // the new font rather than returning the old one.
    handle_ = 0;
    handleSystem_ = nullptr;
    if (listeners_) {
        // Listeners may add or remove listeners, or drop the last reference to this font.
        std::shared_ptr<DispatchObject> guard = weak_from_this().lock();
        // Holding this pointer raises the map's use count, which makes WritableListeners copy
        // instead of changing the map this loop walks.
        std::shared_ptr<const Listeners> snapshot = listeners_;
        for (const auto& [id, listener] : *snapshot)
            listener(property);
    }
    // Deleted only after every listener has taken the new handle, and only under the System it was
    // made for.
    if (old && oldSystem == &System::current()) DeleteObject(old);
}

} // namespace plat::host
