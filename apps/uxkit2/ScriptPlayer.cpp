/*
 * Plays a text script against a loaded form through the headless backend and writes a transcript
 * of what happens. Play splits the script into lines and calls Step until none remain. Step runs
 * one line through RunLine, which dispatches on the first word to the mouse, key, typing, clock,
 * property, method, screenshot and menu handlers. The constructor also hands Step to the backend's
 * idle hook and routes message boxes to AnswerBox, all sharing one line cursor. A modal loop
 * therefore keeps consuming lines, and a box can be answered by the line after the one that opened
 * it. Control events are echoed, and the destructor undoes every hook.
 */
#include "ScriptPlayer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "ToolSupport.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/user/User.h"

namespace uxkit2tool {

using plat::host::DispatchObject;
using plat::host::Variant;

namespace {

// A script line that cannot be run as written.
struct BadLine : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// This splits at runs of whitespace and ignores quotes, so a quoted caption with spaces becomes
// several words. Menu therefore reads its caption from the raw text instead.
std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i > start) words.emplace_back(s.substr(start, i - start));
    }
    return words;
}

// Text in double quotes with \" and \\ inside, as the output writes it.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
        case '\\':
            out += '\\';
            out += c;
            break;
        // Line breaks and tabs are written as escapes so each transcript entry stays on one line.
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

// The end of the quoted text starting at s[start] == '"' (the index of the closing quote).
size_t QuoteEnd(std::string_view s, size_t start) {
    // A backslash skips the character after it, so an escaped quote does not end the text. Input
    // with no closing quote throws BadLine, which Step counts as a bad line.
    for (size_t i = start + 1; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i;
    }
    throw BadLine("unterminated quoted text");
}

std::string Unquote(std::string_view quoted) {
    std::string out;
    // This walks between the outer quotes. An escape is decoded only when a character follows the
    // backslash before the closing quote. r, n and t become control characters, and any other
    // escaped character stands for itself, so a backslash before a quote gives a quote.
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '\\' && i + 2 < quoted.size()) {
            char e = quoted[++i];
            out += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            out += c;
        }
    }
    return out;
}

// Text as written, or the contents of one quoted string.
std::string TextArgument(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '"') {
        // A quoted argument must end at its closing quote, so "a" b is refused. Unquoted text is
        // taken whole, inner spaces included.
        if (QuoteEnd(text, 0) != text.size() - 1) throw BadLine("text after the closing quote");
        return Unquote(text);
    }
    return std::string(text);
}

bool ParseInt(std::string_view text, int& value) {
    // from_chars must consume the whole text, so "12px", an empty string, " 12" and "+5" are all
    // refused.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// A value as a script writes it: "quoted text", True/False, Nothing, Empty, Null, a number (whole
// numbers that fit are Long, others Double, &H and &O as the host reads them), else the text itself.
Variant ParseValue(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '"') return Variant(TextArgument(text));
    std::string word = Lower(text);
    if (word == "true") return Variant(true);
    if (word == "false") return Variant(false);
    if (word == "nothing") return Variant::Nothing();
    if (word == "empty") return Variant();
    if (word == "null") return Variant::Null();
    Variant asText{std::string(text)};
    // A number becomes a Long only when it is whole, within 32 bits and written without '.', 'e'
    // or 'E'. So "42" gives a Long while "42.0" gives a Double, though both are whole, and
    // 3000000000 gives a Double.
    if (!text.empty() && plat::host::IsNumeric(asText)) {
        double d = plat::host::ReadAsNumber(text);
        if (std::trunc(d) == d && d >= -2147483648.0 && d <= 2147483647.0 &&
            text.find_first_of(".eE") == std::string_view::npos)
            return Variant(static_cast<int32_t>(d));
        return Variant(d);
    }
    // Anything else, a bare word for instance, is passed on as text.
    return asText;
}

// Splits at `sep` outside quotes and parentheses.
std::vector<std::string_view> SplitOutside(std::string_view s, char sep) {
    // Quoted text is skipped whole through QuoteEnd, and depth counts parentheses. So a.b("x.y",
    // c(1,2)).d splits at '.' into a, b("x.y", c(1,2)) and d. A ')' with no open '(' or an
    // unclosed '(' throws, and empty parts are kept, so "a..b" has an empty middle.
    std::vector<std::string_view> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"')
            i = QuoteEnd(s, i);
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == sep && depth == 0) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
        if (depth < 0) throw BadLine("unbalanced parentheses");
    }
    if (depth != 0) throw BadLine("unbalanced parentheses");
    parts.push_back(s.substr(start));
    return parts;
}

// The first word of `rest` that ends at a blank outside quotes and parentheses, and what follows it.
std::pair<std::string_view, std::string_view> SplitHead(std::string_view rest) {
    // This scans like SplitOutside but stops at the first blank at depth 0. Set Text1.Text "a b"
    // thus splits into Text1.Text and "a b". Text with no such blank comes back whole with an
    // empty rest, and balance is not checked here.
    rest = Trim(rest);
    int depth = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '"')
            i = QuoteEnd(rest, i);
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (std::isspace(static_cast<unsigned char>(c)) && depth == 0)
            return {rest.substr(0, i), Trim(rest.substr(i))};
    }
    return {rest, {}};
}

bool IsName(std::string_view s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The key is resolved in order: a single letter or digit gives its upper-case character ("a" gives
// 'A'), then the named keys, then F1 to F12, then a number from 1 to 254 taken as a key code. So
// "1" is the digit key, not code 1; "12" is code 12; "f13" gives 0, meaning unknown.
int KeyCode(const std::string& key) {
    static const std::pair<const char*, int> kNames[] = {
        {"enter", plat::VK_RETURN},     {"return", plat::VK_RETURN},   {"esc", plat::VK_ESCAPE},
        {"escape", plat::VK_ESCAPE},    {"tab", plat::VK_TAB},         {"space", plat::VK_SPACE},
        {"back", plat::VK_BACK},        {"backspace", plat::VK_BACK},  {"delete", plat::VK_DELETE},
        {"del", plat::VK_DELETE},       {"insert", plat::VK_INSERT},   {"ins", plat::VK_INSERT},
        {"home", plat::VK_HOME},        {"end", plat::VK_END},         {"pageup", plat::VK_PRIOR},
        {"prior", plat::VK_PRIOR},      {"pagedown", plat::VK_NEXT},   {"next", plat::VK_NEXT},
        {"left", plat::VK_LEFT},        {"right", plat::VK_RIGHT},     {"up", plat::VK_UP},
        {"down", plat::VK_DOWN},        {"shift", plat::VK_SHIFT},     {"ctrl", plat::VK_CONTROL},
        {"control", plat::VK_CONTROL},  {"alt", plat::VK_MENU},        {"menu", plat::VK_MENU},
        {"capslock", plat::VK_CAPITAL}, {"numlock", plat::VK_NUMLOCK}, {"scrolllock", plat::VK_SCROLL},
    };
    std::string k = Lower(key);
    if (k.size() == 1 && std::isalnum(static_cast<unsigned char>(k[0])))
        return std::toupper(static_cast<unsigned char>(k[0]));
    for (const auto& [name, vk] : kNames)
        if (k == name) return vk;
    int f = 0;
    if (k.size() >= 2 && k[0] == 'f' && ParseInt(std::string_view(k).substr(1), f) && f >= 1 && f <= 12)
        return plat::VK_F1 + f - 1;
    int code = 0;
    if (ParseInt(k, code) && code >= 1 && code <= 254) return code;
    return 0;
}

// Modifier words after a mouse or key line's fixed part; the mouse button too when `button` is given.
std::vector<int> Modifiers(const std::vector<std::string>& words, size_t from, int* button) {
    std::vector<int> keys;
    for (size_t i = from; i < words.size(); ++i) {
        std::string w = Lower(words[i]);
        if (w == "shift")
            keys.push_back(plat::VK_SHIFT);
        else if (w == "ctrl")
            keys.push_back(plat::VK_CONTROL);
        else if (w == "alt")
            keys.push_back(plat::VK_MENU);
        else if (button && w == "left")
            *button = 0;
        else if (button && w == "right")
            *button = 1;
        else if (button && w == "middle")
            *button = 2;
        else
            throw BadLine("unknown word \"" + words[i] + "\"");
    }
    return keys;
}

// The buttons of a message box in order, by answer value, and its default.
std::vector<int> BoxButtons(int buttons) {
    using namespace plat::host;
    // The low four bits of the type pick the button set, and any set not listed falls back to OK
    // alone.
    switch (buttons & 0xF) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case 2:
        return {3, 4, 5}; // Abort, Retry, Ignore
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case 5:
        return {4, vbCancel}; // Retry, Cancel
    default:
        return {vbOK};
    }
}

// The windows of the open menus, innermost first (each sub-menu opens above the menu it comes from).
std::vector<plat::HWND> OpenMenuWindows() {
    std::vector<plat::HWND> out;
    plat::EnumWindows([&](plat::HWND h) {
        // Only visible windows of the menu class count; callers take front() as the menu to act
        // on.
        if (plat::IsWindowVisible(h) && plat::GetClassNameOf(h) == plat::kMenuWindowClassName)
            out.push_back(h);
        return plat::TRUE;
    });
    return out;
}

// An entry's caption as the user reads it: no "&" markers ("&&" is one "&") and no shortcut text.
std::string ShownCaption(const std::string& text) {
    // The loop stops at the first tab, where shortcut text starts. An '&' drops itself and keeps
    // the next character, so "Save &As\tCtrl+S" shows "Save As" and "A&&B" shows "A&B". A trailing
    // '&' is kept.
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

std::string EntryText(plat::HMENU menu, int pos) {
    // The caption is cut to fit the 256-character buffer; a failed lookup leaves the zeroed
    // buffer, which gives an empty string.
    char text[256] = {};
    plat::GetMenuString(menu, static_cast<plat::UINT>(pos), text, sizeof text, plat::MF_BYPOSITION);
    return text;
}

const char* AnswerName(int answer) {
    // This is indexed by answer value, 0 to 7, and any value outside that range reads as none.
    // AnswerBox matches a one-letter key press against the first letter of these names.
    static const char* const kNames[] = {"none", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
    return answer >= 0 && answer <= 7 ? kNames[answer] : "none";
}

} // namespace

ScriptPlayer::ScriptPlayer(plat::HeadlessBackend& backend, std::shared_ptr<plat::host::Form> form,
                           std::ostream& out)
    : backend_(backend), form_(std::move(form)), out_(out) {
    // Host message boxes answer with their default button: flag 0x200 picks the third button and
    // 0x100 the second, clamped to the last. A Yes/No box with 0x200 thus answers No. The
    // presenter this replaces is kept for the destructor.
    previousPresenter_ = plat::host::SetMessageBoxPresenter([this](const plat::host::MessageBoxRequest& box) {
        std::vector<int> buttons = BoxButtons(box.buttons);
        size_t defaultIndex = (box.buttons & 0x200) ? 2 : (box.buttons & 0x100) ? 1 : 0;
        int answer = buttons[std::min(defaultIndex, buttons.size() - 1)];
        return AnswerBox(box.buttons, answer, box.title, box.prompt);
    });
    // Boxes raised by the backend bring their own default answer and go through the same
    // AnswerBox.
    backend_.SetMessageBoxAnswerer([this](const plat::HeadlessBackend::MessageBoxRecord& box) {
        return AnswerBox(static_cast<int>(box.type), box.answer, box.caption, box.text);
    });
    // While the backend is idle, for instance inside a modal loop that a script line started, it
    // runs the next line. Step gives false once the lines run out.
    backend_.OnIdle([this] { return Step(); });
    ConnectEvents();
}

ScriptPlayer::~ScriptPlayer() {
    // The hooks are undone before the connections. A control already destroyed is skipped because
    // connections hold it only weakly.
    backend_.OnIdle(nullptr);
    backend_.SetMessageBoxAnswerer(nullptr);
    plat::host::SetMessageBoxPresenter(std::move(previousPresenter_));
    for (const Connection& c : connections_)
        if (auto object = c.object.lock()) object->Disconnect(c.id);
}

void ScriptPlayer::ConnectEvents() {
    for (const auto& extender : form_->ControlList()) {
        const auto& control = extender->Object();
        if (!control) continue;
        std::string reference = plat::host::ControlReference(extender->Name(), extender->RawIndex());
        // Each control with an object gets one handler, connected with an empty event name.
        // Whatever events reach it are written as event lines that name the control by its
        // reference, with each argument in DebugString form.
        auto id = control->Connect("", [this, reference](DispatchObject&, const plat::host::EventInfo& event,
                                                         std::span<Variant> args) {
            std::string line = "event " + reference + "." + event.name + "(";
            for (size_t i = 0; i < args.size(); ++i)
                line += (i ? ", " : "") + plat::host::DebugString(args[i]);
            out_ << line << ")\n";
        });
        connections_.push_back(Connection{control, id});
    }
}

int ScriptPlayer::Play(std::string_view script) {
    lines_.clear();
    size_t start = 0;
    // The loop runs while start <= size, so a script ending in a newline gets a final empty line,
    // which RunLine skips. Only one trailing '\r' is dropped per line.
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = script.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        start = end + 1;
    }
    // The cursor and count are reset here because the idle hook and AnswerBox also read and
    // advance next_.
    next_ = 0;
    bad_ = 0;
    while (Step()) {
    }
    return bad_;
}

bool ScriptPlayer::Step() {
    if (next_ >= lines_.size()) return false;
    // next_ moves past the line before it runs. A line that opens a modal loop thus lets idle
    // calls run the following lines, and AnswerBox sees the next line at lines_[next_].
    size_t number = ++next_;
    try {
        RunLine(lines_[number - 1]);
    } catch (const BadLine& e) {
        ++bad_;
        out_ << "line " << number << ": " << e.what() << "\n";
    } catch (const plat::host::Error& e) {
        out_ << "error " << e.Number() << " " << Quote(e.Description()) << " " << e.Source() << "\n";
    } catch (const std::exception& e) {
        out_ << "error " << plat::host::errInternal << " " << Quote(e.what()) << " uxkit2\n";
    }
    return true;
}

void ScriptPlayer::RunLine(const std::string& line) {
    std::string_view text = Trim(line);
    // Blank lines and lines starting with '#' are comments.
    if (text.empty() || text.front() == '#') return;
    auto [verbText, rest] = SplitHead(text);
    std::string verb = Lower(verbText);
    if (verb == "move" || verb == "down" || verb == "up" || verb == "click" || verb == "dblclick")
        return Mouse(verb, Words(rest));
    if (verb == "key") return Key(Words(rest));
    if (verb == "type") {
        std::string typed = TextArgument(rest);
        if (typed.empty()) throw BadLine("type needs text");
        return backend_.Type(typed);
    }
    if (verb == "wait") {
        int ms = 0;
        // rest must be a bare whole number, so "wait 100" works while "wait 100ms" is a bad line.
        if (!ParseInt(rest, ms) || ms < 0) throw BadLine("wait needs milliseconds (0 or more)");
        return backend_.AdvanceClock(static_cast<plat::DWORD>(ms));
    }
    if (verb == "set") return Set(rest);
    if (verb == "get") return Get(rest);
    if (verb == "call") return Call(rest);
    if (verb == "scheme") {
        std::string name(rest);
        // An unknown scheme name is a bad line. After a change, pending messages are pumped so
        // windows can repaint.
        if (name.empty() || !plat::SetColorScheme(name.c_str()))
            throw BadLine("unknown colour scheme \"" + name + "\"");
        return backend_.Pump();
    }
    if (verb == "shot") return Shot(rest);
    // Menu gets the raw rest as well as the words, because a caption may hold spaces.
    if (verb == "menu") return Menu(Words(rest), rest);
    throw BadLine("unknown command \"" + std::string(verbText) + "\"");
}

ScriptPlayer::Target ScriptPlayer::FindTarget(const std::string& reference) const {
    // "menu" names the innermost open menu when one is open. Otherwise it falls through to a
    // control or form of that name.
    if (plat::host::NamesEqual(reference, "menu")) {
        auto menus = OpenMenuWindows();
        if (!menus.empty()) return Target{menus.front(), reference};
    }
    std::string name = reference;
    int16_t index = -1;
    // In NAME(i), i must be a plain number from 0 to 32767: "Cmd(2)" gives Cmd with index 2.
    if (size_t open = reference.find('('); open != std::string::npos) {
        int i = 0;
        if (reference.back() != ')' ||
            !ParseInt(std::string_view(reference).substr(open + 1, reference.size() - open - 2), i) ||
            i < 0 || i > 32767)
            throw BadLine("\"" + reference + "\" is not a control reference");
        name = reference.substr(0, open);
        index = static_cast<int16_t>(i);
    }
    // A form is matched by name only when no index is given.
    if (index < 0 && plat::host::NamesEqual(name, form_->Name())) return Target{form_->hWnd(), name};
    auto extender = form_->Find(name, index);
    if (!extender) throw BadLine("no control " + reference + " on the form");
    auto control = plat::host::Form::ControlOf(*extender);
    plat::host::ControlSurface* surface = control ? control->Surface() : nullptr;
    // A control without a window of its own cannot be a target for mouse input.
    if (!surface || !surface->hWnd()) throw BadLine(reference + " has no window");
    return Target{surface->hWnd(), reference};
}

void ScriptPlayer::Mouse(const std::string& verb, const std::vector<std::string>& words) {
    int x = 0, y = 0, button = 0;
    // X and Y are client coordinates of the target and are turned into screen coordinates below.
    // The button is 0 unless a later word sets it.
    if (words.size() < 3 || !ParseInt(words[1], x) || !ParseInt(words[2], y))
        throw BadLine(verb + " needs a control and X Y pixels");
    Target target = FindTarget(words[0]);
    std::vector<int> keys = Modifiers(words, 3, &button);
    plat::POINT p{x, y};
    plat::ClientToScreen(target.hwnd, &p);
    // Modifiers are pressed before the action and released in reverse order after it.
    for (int vk : keys)
        backend_.KeyDown(vk);
    if (verb == "move")
        backend_.MouseMove(p.x, p.y);
    else if (verb == "click")
        backend_.Click(p.x, p.y, button);
    else if (verb == "dblclick")
        backend_.DoubleClick(p.x, p.y, button);
    else {
        // down and up first move the pointer, so the button acts at the given point.
        backend_.MouseMove(p.x, p.y);
        if (verb == "down")
            backend_.MouseDown(button);
        else
            backend_.MouseUp(button);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        backend_.KeyUp(*it);
}

void ScriptPlayer::Key(const std::vector<std::string>& words) {
    if (words.size() < 2) throw BadLine("key needs down, up or press and a key");
    std::string how = Lower(words[0]);
    if (how != "down" && how != "up" && how != "press") throw BadLine("key needs down, up or press");
    int vk = KeyCode(words[1]);
    if (!vk) throw BadLine("unknown key \"" + words[1] + "\"");
    // Modifiers are held around the key the same way as for the mouse, so "key press s ctrl"
    // presses S with control held.
    std::vector<int> keys = Modifiers(words, 2, nullptr);
    for (int k : keys)
        backend_.KeyDown(k);
    if (how == "down")
        backend_.KeyDown(vk);
    else if (how == "up")
        backend_.KeyUp(vk);
    else
        backend_.KeyPress(vk);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        backend_.KeyUp(*it);
}

std::vector<ScriptPlayer::Segment> ScriptPlayer::ParsePath(std::string_view path) const {
    std::vector<Segment> segments;
    // Each dot-separated part is a name with an optional argument list. An empty slot, as in
    // f(1,,3), becomes Missing, and the other slots go through ParseValue. f() has arguments but
    // none are given.
    for (std::string_view part : SplitOutside(Trim(path), '.')) {
        part = Trim(part);
        Segment s;
        size_t open = part.find('(');
        s.name = std::string(Trim(part.substr(0, open)));
        if (!IsName(s.name)) throw BadLine("\"" + std::string(part) + "\" is not a member name");
        if (open != std::string_view::npos) {
            if (part.back() != ')') throw BadLine("text after \")\" in \"" + std::string(part) + "\"");
            s.hasArgs = true;
            std::string_view inside = Trim(part.substr(open + 1, part.size() - open - 2));
            if (!inside.empty())
                for (std::string_view arg : SplitOutside(inside, ','))
                    s.args.push_back(Trim(arg).empty() ? Variant::Missing() : ParseValue(arg));
        }
        segments.push_back(std::move(s));
    }
    // The first segment names the form or a control and later ones name members, so at least two
    // are needed.
    if (segments.size() < 2) throw BadLine("a member path is NAME.Member");
    return segments;
}

std::shared_ptr<DispatchObject> ScriptPlayer::Root(const Segment& first) const {
    int16_t index = -1;
    if (first.hasArgs) {
        // Text1(3) picks element 3 of a control array; the index must be a single number.
        if (first.args.size() != 1 || !first.args[0].HoldsNumber())
            throw BadLine(first.name + "(...) needs one control-array index");
        index = plat::host::CInt(first.args[0]);
    }
    if (index < 0 && plat::host::NamesEqual(first.name, form_->Name())) return form_;
    auto extender = form_->Find(first.name, index);
    if (!extender)
        throw BadLine("no control " + plat::host::ControlReference(first.name, index) + " on the form");
    return extender;
}

Variant ScriptPlayer::Read(DispatchObject& object, const Segment& member) const {
    // "Buttons(2)" on a property without parameters is the collection's default member with 2.
    const plat::host::MemberInfo* m = object.FindMember(member.name, plat::host::InvokeKind::Get);
    // A plain Get is done when there are no arguments or the member takes parameters. Otherwise,
    // including when the member is not found, it is read without arguments and its default member
    // gets them. A value with no object raises errObjectNotSet.
    if (member.args.empty() || (m && !m->params.empty())) return object.Get(member.name, member.args);
    Variant collection = object.Get(member.name);
    auto target = plat::host::CObj(collection);
    if (!target) throw plat::host::Error(plat::host::errObjectNotSet, object.TypeName());
    std::vector<Variant> args = member.args;
    return target->Invoke(plat::host::DISPID_VALUE, plat::host::InvokeKind::Get, args);
}

std::shared_ptr<DispatchObject> ScriptPlayer::Navigate(const std::vector<Segment>& path) const {
    std::shared_ptr<DispatchObject> object = Root(path.front());
    // Every middle segment must give an object. For Form1.Font.Bold the Font is returned, and the
    // last segment is left to Set, Get or Call.
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        Variant v = Read(*object, path[i]);
        auto next = plat::host::CObj(v);
        if (!next) throw plat::host::Error(plat::host::errObjectNotSet, object->TypeName());
        object = std::move(next);
    }
    return object;
}

void ScriptPlayer::Set(std::string_view rest) {
    // The path ends at the first blank outside quotes and parentheses, and all that follows is one
    // value. So "set Text1.Text hello world" stores the text "hello world".
    auto [pathText, valueText] = SplitHead(rest);
    if (valueText.empty()) throw BadLine("set needs NAME.Member and a value");
    auto path = ParsePath(pathText);
    Variant value = ParseValue(valueText);
    auto object = Navigate(path);
    // The last segment's arguments go along with the value, so an indexed property can be written.
    object->Put(path.back().name, std::move(value), path.back().args);
}

void ScriptPlayer::Get(std::string_view rest) {
    rest = Trim(rest);
    auto path = ParsePath(rest);
    auto object = Navigate(path);
    Variant v = Read(*object, path.back());
    // The path is echoed as written, with the value in DebugString form.
    out_ << "get " << rest << " = " << plat::host::DebugString(v) << "\n";
}

void ScriptPlayer::Call(std::string_view rest) {
    rest = Trim(rest);
    auto path = ParsePath(rest);
    auto object = Navigate(path);
    // A method written without parentheses is called with no arguments.
    Variant v = object->Call(path.back().name, path.back().args);
    out_ << "call " << rest << " = " << plat::host::DebugString(v) << "\n";
}

void ScriptPlayer::Shot(std::string_view rest) {
    std::string file = TextArgument(rest);
    if (file.empty()) throw BadLine("shot needs a file name");
    // Open menu windows are captured along with the form, so an open menu shows in the image.
    std::string problem = SaveWindowImage(backend_, form_->hWnd(), file, OpenMenuWindows());
    if (!problem.empty()) throw BadLine(problem);
}

void ScriptPlayer::Menu(const std::vector<std::string>& words, std::string_view rest) {
    auto menus = OpenMenuWindows();
    if (menus.empty()) throw BadLine("no menu is open");
    // Only the innermost open menu is listed or acted on.
    const auto menu = static_cast<plat::HMENU>(plat::SendMessage(menus.front(), plat::MN_GETHMENU, 0, 0));
    const int count = plat::GetMenuItemCount(menu);
    const std::string how = words.empty() ? std::string() : Lower(words[0]);
    if (how == "list") {
        std::string line = "menu";
        for (int i = 0; i < count; ++i) {
            const plat::UINT state =
                plat::GetMenuState(menu, static_cast<plat::UINT>(i), plat::MF_BYPOSITION);
            // Each entry is written as '-' for a separator, '#' with the item id for an
            // owner-drawn entry, or else its quoted shown caption. ' >' marks a sub-menu, '
            // greyed' a greyed or disabled entry and ' checked' a checked one, and the highlighted
            // entry is put in brackets.
            std::string entry = (state & plat::MF_SEPARATOR) ? "-"
                                : (state & plat::MF_OWNERDRAW)
                                    ? "#" + std::to_string(plat::GetMenuItemID(menu, i))
                                    : Quote(ShownCaption(EntryText(menu, i)));
            if (state & plat::MF_POPUP) entry += " >";
            if (state & (plat::MF_GRAYED | plat::MF_DISABLED)) entry += " greyed";
            if (state & plat::MF_CHECKED) entry += " checked";
            if (state & plat::MF_HILITE) entry = "[" + entry + "]";
            line += (i ? " | " : " ") + entry;
        }
        out_ << line << "\n";
        return;
    }
    if (how != "move" && how != "click")
        throw BadLine("menu needs list, move \"Caption\" or click \"Caption\"");
    // The caption is taken from the raw text after the first word, so quoted captions keep their
    // spaces. The match ignores case and '&' markers, and the first entry that matches wins.
    const std::string caption = TextArgument(Trim(rest).substr(words[0].size()));
    for (int i = 0; i < count; ++i) {
        if (Lower(ShownCaption(EntryText(menu, i))) != Lower(caption)) continue;
        plat::RECT r;
        // A false result is reported as scrolled out of view; otherwise the pointer goes to the
        // centre of the entry's rectangle.
        if (!plat::GetMenuItemRect(0, menu, static_cast<plat::UINT>(i), &r))
            throw BadLine("\"" + caption + "\" is scrolled out of view");
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        if (how == "move")
            backend_.MouseMove(x, y);
        else
            backend_.Click(x, y);
        return;
    }
    throw BadLine("the open menu has no entry \"" + caption + "\"");
}

int ScriptPlayer::AnswerBox(int type, int answer, const std::string& title, const std::string& prompt) {
    std::vector<int> buttons = BoxButtons(type);
    // The line after the one that opened the box answers it when it presses a key the box knows.
    if (next_ < lines_.size()) {
        std::vector<std::string> words = Words(lines_[next_]);
        if (words.size() == 3 && Lower(words[0]) == "key" && Lower(words[1]) == "press") {
            std::string key = Lower(words[2]);
            int chosen = 0;
            auto has = [&](int b) { return std::find(buttons.begin(), buttons.end(), b) != buttons.end(); };
            if (key == "enter" || key == "return")
                chosen = answer;
            else if (key == "escape" || key == "esc")
                chosen = has(plat::host::vbCancel) ? plat::host::vbCancel
                         : buttons.size() == 1     ? buttons[0]
                                                   : 0;
            else if (key.size() == 1)
                for (int b : buttons)
                    if (AnswerName(b)[0] == key[0]) chosen = b;
            // A line that chose an answer is consumed. When nothing was chosen, say Escape on a
            // Yes/No box, the line stays and later runs as an ordinary key press.
            if (chosen) {
                answer = chosen;
                ++next_;
            }
        }
    }
    // Every box is written with its type, title, prompt and the answer given.
    out_ << "msgbox " << type << " " << Quote(title) << " " << Quote(prompt) << " -> " << AnswerName(answer)
         << "\n";
    return answer;
}

} // namespace uxkit2tool
