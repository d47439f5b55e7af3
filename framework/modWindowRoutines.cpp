#include "uxkit2/framework/modWindowRoutines.h"

#include "uxkit2/host/HostError.h"
#include "uxkit2/host/Screen.h"
#include "uxkit2/host/Variant.h"

namespace uxkit2 {

bool IsCursorOverWindow(plat::HWND hwnd) {
    plat::POINT cursor;
    if (!hwnd || !plat::GetCursorPos(&cursor)) return false;
    return plat::WindowFromPoint(cursor) == hwnd;
}

void StartWindowDrag(plat::HWND hwnd) {
    plat::ReleaseCapture();
    plat::SendMessage(hwnd, plat::WM_NCLBUTTONDOWN, static_cast<plat::WPARAM>(plat::HTCAPTION), 0);
}

void AddWindowStyle(plat::HWND hwnd, plat::LONG bits) {
    plat::SetWindowLong(hwnd, plat::GWL_STYLE, plat::GetWindowLong(hwnd, plat::GWL_STYLE) | bits);
}

void SetScreenPointer(int16_t pointer) {
    plat::host::SetScreenMousePointer(pointer);
}

int16_t ParentScaleMode(const plat::host::ObjectRef& container) {
    constexpr int16_t kTwips = 1;
    if (!container) return kTwips;
    try {
        return plat::host::CInt(container->Get("ScaleMode"));
    } catch (const plat::host::Error&) {
        return kTwips; // a container without a scale of its own works in twips
    }
}

namespace {

// Characters of a UTF-8 text, as text boxes count their selection.
int32_t CharacterCount(const std::string& text) {
    int32_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

bool IsMissingMember(const plat::host::Error& e) {
    return e.Number() == plat::host::errNoSuchMember;
}

} // namespace

void SelectAllText(const plat::host::ObjectRef& control, bool includeMultiLine) {
    if (!control) return;
    try {
        if (plat::host::CBool(control->Get("MultiLine")) && !includeMultiLine) return;
    } catch (const plat::host::Error& e) {
        if (!IsMissingMember(e)) throw; // a control without MultiLine is a single-line one
    }
    try {
        const int32_t length = CharacterCount(plat::host::CStr(control->Get("Text")));
        control->Let("SelStart", int32_t(0));
        control->Let("SelLength", length);
    } catch (const plat::host::Error& e) {
        if (!IsMissingMember(e)) throw; // nothing to select in a control without text
    }
}

} // namespace uxkit2
