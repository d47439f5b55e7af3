/*
 * Wraps an "Edit" child window: every property except MultiLine reads or writes the window itself,
 * so the object holds only the handle and the multi-line flag. Create must run before the
 * properties have a window to act on, and the destructor destroys the window.
 */
#include "uxkit2/host/TextBox.h"

#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/user/User.h"

namespace plat::host {

TextBox::~TextBox() {
    Destroy();
}

const ClassInfo& TextBox::Class() const {
    static const ClassInfo info =
        ClassBuilder<TextBox>("TextBox")
            .Property("Text", 0, &TextBox::Text, &TextBox::SetText)
            .Property("SelStart", 0x80010001, &TextBox::SelStart, &TextBox::SetSelStart)
            .Property("SelLength", 0x80010002, &TextBox::SelLength, &TextBox::SetSelLength)
            .Get("MultiLine", 0x80010003, &TextBox::MultiLine)
            .Property("Locked", 0x80010004, &TextBox::Locked, &TextBox::SetLocked)
            .Get("hWnd", -515, &TextBox::hWnd)
            .Build();
    return info;
}

bool TextBox::Create(HWND parent, const RECT& pixels, bool multiLine) {
    // Any earlier window is destroyed first, so calling Create twice does not leave the first
    // window behind.
    Destroy();
    multiLine_ = multiLine;
    // Multi-line boxes get ES_MULTILINE; single-line ones get ES_AUTOHSCROLL instead.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (multiLine ? ES_MULTILINE : ES_AUTOHSCROLL);
    hwnd_ = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "", style, pixels.left, pixels.top, pixels.width(),
                           pixels.height(), parent, 0, 0, nullptr);
    // false when the window could not be made; hwnd_ is then 0.
    return hwnd_ != 0;
}

void TextBox::Destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
    hwnd_ = 0;
}

std::string TextBox::Text() const {
    return GetWindowTextOf(hwnd_);
}

void TextBox::SetText(const std::string& text) {
    SetWindowText(hwnd_, text.c_str());
}

bool TextBox::Locked() const {
    // Read from the ES_READONLY style bit, which EM_SETREADONLY sets.
    return (static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)) & ES_READONLY) != 0;
}

void TextBox::SetLocked(bool locked) {
    SendMessage(hwnd_, EM_SETREADONLY, locked ? TRUE : FALSE, 0);
}

int32_t TextBox::SelStart() const {
    DWORD start = 0;
    // EM_GETSEL stores the start in the DWORD that wParam points to; the end is not requested.
    SendMessage(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int32_t>(start);
}

void TextBox::SetSelStart(int32_t start) {
    if (start < 0) throw Error(errInvalidPropertyValue, "TextBox");
    // The start is passed as both ends, so the selection collapses to a caret: SetSelStart(3)
    // gives 3..3 and SelLength 0.
    SendMessage(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), start);
}

int32_t TextBox::SelLength() const {
    DWORD start = 0, end = 0;
    SendMessage(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The length is the end minus the start: a selection of 2..7 gives 5.
    return static_cast<int32_t>(end - start);
}

void TextBox::SetSelLength(int32_t length) {
    if (length < 0) throw Error(errInvalidPropertyValue, "TextBox");
    // Keeps the current start and moves only the end: with SelStart 4, SetSelLength(3) selects
    // 4..7.
    const int32_t start = SelStart();
    SendMessage(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), start + length);
}

} // namespace plat::host
