/*
 * Drives the window manager from a script rather than a real device. Each injected mouse, key or
 * character event goes to the window manager and is then pumped, unless a Hold is in force; in
 * that case it only queues until the waiting loop or Pump handles it. The virtual clock moves only
 * through AdvanceClock and sleep, and AdvanceClock steps it to each due timer in turn. Screenshots
 * and pixel reads repaint every window first and then read the window manager's screen image.
 * Message boxes and sounds are answered and recorded instead of being shown or played.
 */
#include "uxkit2/backend/HeadlessBackend.h"

#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/user/WindowManager.h"

namespace plat {

using user::MouseButton;

namespace {

// Maps the script's button numbers: 1 is right, 2 is middle, and every other value, not only 0, is
// left, so 5 presses the left button.
MouseButton ButtonOf(int b) {
    return b == 1 ? MouseButton::Right : b == 2 ? MouseButton::Middle : MouseButton::Left;
}

// Keeps injected input queued for the waiting loop while a step or queued action runs.
struct Hold {
    int& count;
    // A counter rather than a flag, so nested holds keep handling held until the outermost one
    // ends. An example is an idle step that calls Queue. The destructor releases the hold even
    // when the held function throws.
    explicit Hold(int& c) : count(c) { ++count; }
    ~Hold() { --count; }
};

// The answer a box gives when nothing was queued: its first button, or its second when
// MB_DEFBUTTON2 is set. Only the low four bits of the type pick the button set, and any set not
// listed answers IDOK.
int DefaultAnswer(UINT type) {
    bool second = (type & MB_DEFBUTTON2) != 0;
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return second ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE:
        return second ? IDRETRY : IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return second ? IDNO : IDYES;
    case MB_RETRYCANCEL:
        return second ? IDCANCEL : IDRETRY;
    default:
        return IDOK;
    }
}

// The virtual key and Shift state that type a character on a US layout; vk 0 for none.
std::pair<int, bool> KeyForChar(char c) {
    // Letters use their upper-case key code, and a capital needs Shift: 'a' gives ('A', no Shift)
    // and 'A' gives ('A', Shift).
    if (c >= 'a' && c <= 'z') return {c - 'a' + 'A', false};
    if (c >= 'A' && c <= 'Z') return {c, true};
    if (c >= '0' && c <= '9') return {c, false};
    static const std::string shiftedDigits = ")!@#$%^&*(";
    // The shifted digit row in key order, where a character's position is its digit: '@' is at
    // index 2 and so gives key '2' with Shift.
    if (auto p = shiftedDigits.find(c); p != std::string::npos) return {static_cast<int>('0' + p), true};
    switch (c) {
    case ' ':
        return {VK_SPACE, false};
    case '\r':
    case '\n':
        return {VK_RETURN, false};
    case '\t':
        return {VK_TAB, false};
    case '\b':
        return {VK_BACK, false};
    // Each punctuation pair below shares one key code, and the second character of the pair needs
    // Shift.
    case ';':
        return {0xBA, false};
    case ':':
        return {0xBA, true};
    case '=':
        return {0xBB, false};
    case '+':
        return {0xBB, true};
    case ',':
        return {0xBC, false};
    case '<':
        return {0xBC, true};
    case '-':
        return {0xBD, false};
    case '_':
        return {0xBD, true};
    case '.':
        return {0xBE, false};
    case '>':
        return {0xBE, true};
    case '/':
        return {0xBF, false};
    case '?':
        return {0xBF, true};
    case '`':
        return {0xC0, false};
    case '~':
        return {0xC0, true};
    case '[':
        return {0xDB, false};
    case '{':
        return {0xDB, true};
    case '\\':
        return {0xDC, false};
    case '|':
        return {0xDC, true};
    case ']':
        return {0xDD, false};
    case '}':
        return {0xDD, true};
    case '\'':
        return {0xDE, false};
    case '"':
        return {0xDE, true};
    default:
        // Anything else, such as a byte above 127, has no key here, and Type sends it as a
        // character.
        return {0, false};
    }
}

} // namespace

HeadlessBackend::HeadlessBackend(System& sys) : sys_(sys) {
    sys_.service<user::WindowManager>().attachBackend(this);
}

HeadlessBackend::~HeadlessBackend() {
    auto& wm = sys_.service<user::WindowManager>();
    // Detaches only if it is still the attached backend. If another backend took over meanwhile,
    // destroying this one leaves that backend in place.
    if (wm.attached() == this) wm.attachBackend(nullptr);
}

void HeadlessBackend::SetScreenSize(int width, int height) {
    sys_.service<user::WindowManager>().setScreenSize(width, height);
}

void HeadlessBackend::Pump() {
    // While a Hold is in force, the injected event stays queued for the loop that holds it.
    if (!holding_) sys_.service<user::WindowManager>().doEvents();
}

void HeadlessBackend::Queue(const std::function<void()>& fn) {
    Hold hold(holding_);
    fn();
}

// Handles what is ready, then repeatedly jumps the clock to the earliest timer due within the
// target and pumps, so each timer sees now() at its own due time. E.g. at clock 100 with timers
// due at 130 and 180, AdvanceClock(50) fires the first at 130, stops because 180 > 150, and ends
// at 150.
void HeadlessBackend::AdvanceClock(DWORD ms) {
    auto& wm = sys_.service<user::WindowManager>();
    uint64_t target = clock_ + ms;
    wm.doEvents();
    for (;;) {
        std::optional<uint64_t> due = wm.nextTimerDue();
        if (!due || *due > target) break;
        // A timer that is already overdue fires at the current time, so the clock never moves
        // backwards.
        if (*due > clock_) clock_ = *due;
        wm.doEvents();
    }
    clock_ = target;
    // A last pump at the target time handles whatever the fired timers left queued.
    wm.doEvents();
}

void HeadlessBackend::MouseMove(int x, int y) {
    sys_.service<user::WindowManager>().injectMouseMove(POINT{x, y});
    Pump();
}

void HeadlessBackend::MouseDown(int button) {
    sys_.service<user::WindowManager>().injectMouseButton(ButtonOf(button), true);
    Pump();
}

void HeadlessBackend::MouseUp(int button) {
    sys_.service<user::WindowManager>().injectMouseButton(ButtonOf(button), false);
    Pump();
}

void HeadlessBackend::Click(int x, int y, int button) {
    // Moving first makes the press land at (x, y), and each step pumps, so move, down and up
    // arrive in that order.
    MouseMove(x, y);
    MouseDown(button);
    MouseUp(button);
}

void HeadlessBackend::DoubleClick(int x, int y, int button) {
    // The clock does not move between the two clicks, so they arrive at one virtual instant.
    Click(x, y, button);
    Click(x, y, button);
}

void HeadlessBackend::Wheel(int delta) {
    sys_.service<user::WindowManager>().injectWheel(delta);
    Pump();
}

void HeadlessBackend::KeyDown(int vk) {
    sys_.service<user::WindowManager>().injectKey(vk, true);
    Pump();
}

void HeadlessBackend::KeyUp(int vk) {
    sys_.service<user::WindowManager>().injectKey(vk, false);
    Pump();
}

void HeadlessBackend::KeyPress(int vk) {
    KeyDown(vk);
    KeyUp(vk);
}

void HeadlessBackend::Char(uint32_t ch) {
    sys_.service<user::WindowManager>().injectChar(ch);
    Pump();
}

void HeadlessBackend::Type(const std::string& text) {
    auto& wm = sys_.service<user::WindowManager>();
    for (char c : text) {
        auto [vk, shift] = KeyForChar(c);
        if (!vk) {
            // No key exists for the character, so it is sent as a character alone, with no key
            // down or up.
            Char(static_cast<unsigned char>(c));
            continue;
        }
        // Shift held by the script is respected: it is released only for a key that must be
        // unshifted and pressed again afterwards, so the held state is unchanged after each
        // character.
        bool shiftHeld = wm.asyncKeyState(VK_SHIFT) < 0;
        // Caps Lock turns the case of letters round; typing keeps the character asked for.
        bool caps = (wm.keyState(VK_CAPITAL) & 1) != 0 && vk >= 'A' && vk <= 'Z';
        // E.g. with Caps Lock on, 'a' gives shift false and caps true, so Shift is pressed for it.
        bool wantShift = shift != caps;
        if (wantShift && !shiftHeld) KeyDown(VK_SHIFT);
        if (!wantShift && shiftHeld) KeyUp(VK_SHIFT);
        KeyPress(vk);
        if (wantShift && !shiftHeld) KeyUp(VK_SHIFT);
        if (!wantShift && shiftHeld) KeyDown(VK_SHIFT);
    }
}

// Repaints every window first so the image is current, then returns a new 32-bit bitmap owned by
// the caller.
std::unique_ptr<gdi::Bitmap> HeadlessBackend::Screenshot() {
    auto& wm = sys_.service<user::WindowManager>();
    wm.paintAll();
    const gdi::Bitmap& s = wm.screenImage();
    auto copy = std::make_unique<gdi::Bitmap>(s.width, s.height, 32);
    copy->px = s.px;
    return copy;
}

std::unique_ptr<gdi::Bitmap> HeadlessBackend::WindowShot(HWND hwnd) {
    auto& wm = sys_.service<user::WindowManager>();
    wm.paintAll();
    return wm.windowImage(hwnd);
}

COLORREF HeadlessBackend::ScreenPixel(int x, int y) {
    auto& wm = sys_.service<user::WindowManager>();
    wm.paintAll();
    const gdi::Bitmap& s = wm.screenImage();
    // A point off the screen gives CLR_INVALID instead of a read outside the image.
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
    return s.row(y)[x] & gdi::kPixelMask;
}

bool HeadlessBackend::SaveScreenshot(const std::string& pngPath) {
    auto img = Screenshot();
    // False when there is no image or when the PNG cannot be written.
    return img && WritePngFile(pngPath, *img);
}

bool HeadlessBackend::SaveWindowShot(HWND hwnd, const std::string& pngPath) {
    auto img = WindowShot(hwnd);
    return img && WritePngFile(pngPath, *img);
}

bool HeadlessBackend::idle(std::optional<uint64_t>) {
    // With no step set, this reports that no input will come, so a waiting modal loop ends at
    // once.
    if (!idleStep_) return false;
    // What the step injects joins the queue; the waiting loop handles it. The step is copied so that
    // it stays alive while a nested loop runs it again or the step replaces itself.
    auto step = idleStep_;
    Hold hold(holding_);
    return step();
}

int HeadlessBackend::messageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    // The answer is chosen in order: the default button, replaced by the next queued answer if one
    // exists, then passed to the answerer if one is set. The box is recorded with the final
    // answer. E.g. a queued IDNO with no answerer returns IDNO and removes it from the queue.
    int answer = DefaultAnswer(type);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    MessageBoxRecord box{owner, text, caption, type, answer};
    if (answerer_) box.answer = answerer_(box);
    boxes_.push_back(box);
    return box.answer;
}

bool HeadlessBackend::playSound(const void* wav, std::size_t bytes) {
    // A null or empty image is not recorded. Otherwise only its size is kept, in a record that is
    // not a beep.
    if (!wav || bytes == 0) return false;
    sounds_.push_back(SoundRecord{false, 0, bytes});
    return true;
}

} // namespace plat

namespace plat {

// Converts the bitmap to the codec's image with every pixel made fully opaque, then encodes and
// writes it. Returns false for an empty bitmap, a failed encode or a failed write.
bool WritePngFile(const std::string& path, const gdi::Bitmap& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    Image img;
    img.width = image.width;
    img.height = image.height;
    img.px.resize(image.px.size());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            img.px[static_cast<size_t>(y) * image.width + x] = 0xFF000000u | image.colourAt(x, y);
    auto png = EncodePng(img);
    return png && WriteImageFile(path, png.value()).ok();
}

} // namespace plat
