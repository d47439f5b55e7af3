// The standard "Edit" window class: a text box with one selection, typing, caret keys, and the
// digits-only (ES_NUMBER), read-only and multi-line styles. The text is the window's text; the
// selection is kept in the window's two extra longs as character positions (start <= end, the caret
// at the end).
#include <algorithm>
#include <string>
#include <vector>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/WindowManager.h"

namespace plat::user {

namespace {

// The selection's start and end are the extra-window longs at byte offsets 0 and 4, which is why
// RegisterEditClass reserves 8 extra bytes.
constexpr int kSelStart = 0;
constexpr int kSelEnd = 4;
constexpr int kMargin = 1; // pixels between the client edge and the text

// Byte offset of a character position in UTF-8 text.
size_t ByteOffset(const std::string& text, int32_t chars) {
    // Walks one character at a time: each step takes one byte, then any continuation bytes
    // (10xxxxxx) after it. A count past the end stops at text.size(). For example, in "aéb" (é is
    // two bytes) position 2 gives byte 3.
    size_t i = 0;
    for (int32_t n = 0; i < text.size() && n < chars; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

// Counts the bytes that are not continuation bytes, which is one per character; "aéb" has 4 bytes
// and 3 characters.
int32_t CharCount(const std::string& text) {
    int32_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Encodes one code point as 1 to 4 UTF-8 bytes, chosen by its range; U+00E9 takes the two-byte
// branch and gives 0xC3 0xA9.
std::string Utf8Of(uint32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

struct Selection {
    // Character positions, not bytes; ByteOffset turns them into string offsets.
    int32_t start, end;
};

Selection GetSelection(HWND h) {
    return Selection{GetWindowLong(h, kSelStart), GetWindowLong(h, kSelEnd)};
}

// Every selection change goes through here. Both ends are clamped to 0..length and swapped if
// reversed, so the stored pair keeps start <= end. For example, (5, 2) on a 3-character text
// becomes (3, 2) and then (2, 3). The whole box is repainted.
void PutSelection(HWND h, int32_t start, int32_t end) {
    const int32_t length = CharCount(GetWindowTextOf(h));
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    if (start > end) std::swap(start, end);
    SetWindowLong(h, kSelStart, start);
    SetWindowLong(h, kSelEnd, end);
    InvalidateRect(h, nullptr, TRUE);
}

// Replaces the selection with text; the caret follows the new text. Tells the parent.
void ReplaceSelection(HWND h, const std::string& replacement) {
    std::string text = GetWindowTextOf(h);
    const Selection sel = GetSelection(h);
    const size_t from = ByteOffset(text, sel.start), to = ByteOffset(text, sel.end);
    text.replace(from, to - from, replacement);
    // The text goes in through DefWindowProc rather than a WM_SETTEXT to this window, because
    // EditProc's WM_SETTEXT would move the selection to 0.
    DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The caret is set after the text is replaced, so PutSelection clamps against the new length.
    // For example, "hello" with (1, 4) replaced by "X" becomes "hXo" with the caret at 2.
    const int32_t caret = sel.start + CharCount(replacement);
    PutSelection(h, caret, caret);
    // The parent gets EN_CHANGE with the control's ID in the low word, after the new selection is
    // stored.
    SendMessage(GetParent(h), WM_COMMAND, MAKEWPARAM(GetWindowLong(h, GWL_ID), EN_CHANGE),
                static_cast<LPARAM>(h));
}

void Typed(HWND h, uint32_t ch) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    // A read-only box ignores every typed character, Backspace included.
    if (style & ES_READONLY) return;
    const Selection sel = GetSelection(h);
    if (ch == VK_BACK) {
        // Backspace with an empty selection first widens it one character to the left, so the
        // replacement below removes that character. At position 0 the selection stays empty and
        // nothing is removed.
        if (sel.start == sel.end && sel.start > 0) PutSelection(h, sel.start - 1, sel.end);
        ReplaceSelection(h, "");
        return;
    }
    if (ch == '\r') {
        // Enter inserts a CR LF pair only in a multi-line box; a single-line box drops it.
        if (style & ES_MULTILINE) ReplaceSelection(h, "\r\n");
        return;
    }
    // Other control characters (below space) are dropped.
    if (ch < 0x20) return;
    if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
        MessageBeep(0); // the digits-only box refuses anything else
        return;
    }
    ReplaceSelection(h, Utf8Of(ch));
}

// Moves or deletes by character position and relies on PutSelection's clamp, so Left at 0 and
// Right at the end leave the caret where it is.
void KeyDown(HWND h, int vk) {
    const Selection sel = GetSelection(h);
    const int32_t length = CharCount(GetWindowTextOf(h));
    switch (vk) {
    case VK_LEFT: {
        // Left collapses a selection to its start, else moves the caret one character back.
        const int32_t caret = sel.start == sel.end ? sel.start - 1 : sel.start;
        PutSelection(h, caret, caret);
        break;
    }
    case VK_RIGHT: {
        // Mirrors Left: a selection collapses to its end, otherwise the caret moves one character
        // forward.
        const int32_t caret = sel.start == sel.end ? sel.end + 1 : sel.end;
        PutSelection(h, caret, caret);
        break;
    }
    case VK_HOME:
        PutSelection(h, 0, 0);
        break;
    case VK_END:
        PutSelection(h, length, length);
        break;
    case VK_DELETE:
        if (GetWindowLong(h, GWL_STYLE) & ES_READONLY) break;
        // Delete with an empty selection takes the character after the caret; at the end the clamp
        // leaves the selection empty, so nothing is removed.
        if (sel.start == sel.end) PutSelection(h, sel.start, sel.start + 1);
        ReplaceSelection(h, "");
        break;
    default:
        break;
    }
}

// The lines of the text with the character position each starts at.
struct Line {
    // The line's bytes, without its line break.
    std::string text;
    // Character position of the line's first character within the whole text.
    int32_t first;
};

// In a multi-line box a CR, an LF or a CR LF pair ends a line; otherwise the whole text is one
// line, breaks included. pos counts break characters too, so in "ab\r\ncd" the second line starts
// at 4. Empty text still gives one empty line.
std::vector<Line> Lines(const std::string& text, bool multiLine) {
    std::vector<Line> lines{Line{"", 0}};
    int32_t pos = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (multiLine && (c == '\r' || c == '\n')) {
            // Skips the LF of a CR LF pair and counts it as a character.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i, ++pos;
            lines.push_back(Line{"", pos + 1});
        } else {
            lines.back().text += text[i];
        }
        pos += (c & 0xC0) != 0x80;
    }
    return lines;
}

// Pixel width of s in the selected font, or 0 if the measure fails.
int Width(HDC dc, const std::string& s) {
    SIZE size;
    return GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size) ? size.cx : 0;
}

// Draws every line, then redraws the selected part of each line in highlight colours over a
// highlight band.
void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT client;
    GetClientRect(h, &client);
    const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    const bool enabled = IsWindowEnabled(h);
    FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    HFONT font = static_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0));
    ScopedSelect selectedFont(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SIZE lineSize;
    // The height of "X" serves as the line height.
    GetTextExtentPoint32(dc, "X", 1, &lineSize);
    // The selection shows while the box has the focus.
    const Selection sel = GetFocus() == h ? GetSelection(h) : Selection{0, 0};
    int y = kMargin;
    for (const Line& line : Lines(GetWindowTextOf(h), (style & ES_MULTILINE) != 0)) {
        // The colour is reset for each line because the selection drawing below changes it.
        SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        TextOut(dc, kMargin, y, line.text.c_str(), static_cast<int>(line.text.size()));
        const int32_t last = line.first + CharCount(line.text);
        // Takes the part of the selection on this line. A line starting at 4 with text "cd" and
        // selection (3, 5) gets from 4 and to 5, so "c" is highlighted.
        const int32_t from = std::max(sel.start, line.first), to = std::min(sel.end, last);
        if (from < to) {
            const size_t a = ByteOffset(line.text, from - line.first),
                         b = ByteOffset(line.text, to - line.first);
            const std::string chosen = line.text.substr(a, b - a);
            // The band starts after the width of the line's text before the selection.
            const int x = kMargin + Width(dc, line.text.substr(0, a));
            RECT band{x, y, x + Width(dc, chosen), y + lineSize.cy};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(dc, x, y, chosen.c_str(), static_cast<int>(chosen.size()));
        }
        y += lineSize.cy;
    }
    // Restored before EndPaint.
    selectedFont.Restore(); // while the paint's context is still there
    EndPaint(h, &ps);
}

LRESULT EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETTEXT: {
        // Text set from outside puts the caret at the start.
        LRESULT r = DefWindowProc(h, msg, wParam, lParam);
        PutSelection(h, 0, 0);
        return r;
    }
    case EM_SETSEL: {
        // A start of -1 drops the selection to a caret at its end. A negative end selects to the
        // end of the text. PutSelection clamps everything else.
        const auto start = static_cast<int32_t>(wParam), end = static_cast<int32_t>(lParam);
        const int32_t length = CharCount(GetWindowTextOf(h));
        if (start == -1) {
            const int32_t caret = GetSelection(h).end;
            PutSelection(h, caret, caret);
        } else {
            PutSelection(h, start, end < 0 ? length : end);
        }
        return 0;
    }
    case EM_GETSEL: {
        const Selection sel = GetSelection(h);
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(sel.start);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(sel.end);
        // The return value packs each end into 16 bits, capped at 0xFFFF; the full values go
        // through the optional pointers.
        return MAKELRESULT(std::min(sel.start, 0xFFFF), std::min(sel.end, 0xFFFF));
    }
    case EM_SETREADONLY: {
        const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
        // Only the style bit changes; Typed and the Delete key read it on every key.
        SetWindowLong(h, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        return TRUE;
    }
    case WM_CHAR:
        Typed(h, static_cast<uint32_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        KeyDown(h, static_cast<int>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        // A click only takes the focus; the caret does not move to the pointer.
        SetFocus(h);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The selection is drawn only while the box has the focus, so gaining or losing focus
        // needs a repaint.
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting fills the whole client area
    case WM_PAINT:
        Paint(h);
        return 0;
    default:
        return DefWindowProc(h, msg, wParam, lParam);
    }
}

} // namespace

void RegisterEditClass(WindowManager& m) {
    WNDCLASS wc;
    wc.lpfnWndProc = m.registerProc(&EditProc);
    // Room for the two selection longs at kSelStart and kSelEnd.
    wc.cbWndExtra = 8;
    wc.lpszClassName = "Edit";
    wc.hCursor = m.standardCursor(IDC_IBEAM);
    m.registerClass(wc);
}

} // namespace plat::user
