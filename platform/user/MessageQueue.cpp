// Sending and posting, the queue, the message loop and modal loops, registered messages and timers.
//
// Retrieval order is the platform's: posted messages and input in arrival order, then WM_QUIT, then
// WM_PAINT for a window with an update region, then WM_TIMER for a due timer. Input is turned into
// its message (hit test, capture, hooks) only when it is retrieved, so a loop sees the windows as
// they are at that moment.
#include <algorithm>

#include "uxkit2/user/WindowManager.h"

namespace plat {
namespace user {

namespace {
constexpr UINT kInputFirst = WM_KEYDOWN;
constexpr UINT kInputLast = WM_MOUSEWHEEL;

bool InRange(UINT msg, UINT min, UINT max) {
    return (min == 0 && max == 0) || (msg >= min && msg <= max);
}

bool WindowMatches(HWND filter, HWND h) {
    return filter == 0 || filter == h || IsChild(filter, h);
}

std::string Lower(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}
} // namespace

// A broadcast walks a copy of topLevels_, since a handler may create or destroy top-level windows
// while it runs, and always answers 0. A handle that names no window also answers 0, and nothing
// is sent.
LRESULT WindowManager::send(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (h == HWND_BROADCAST) {
        for (HWND t : std::vector<HWND>(topLevels_))
            send(t, msg, w, l);
        return 0;
    }
    Window* win = window(h);
    if (!win) return 0;
    return call(win->proc, h, msg, w, l);
}

// Posting to 0 queues a message for no window, and posting to a handle that names no window fails.
// The time and cursor point are stamped at posting, not at retrieval. A broadcast can walk
// topLevels_ directly because posting only appends to the queue.
bool WindowManager::post(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (h == HWND_BROADCAST) {
        for (HWND t : topLevels_)
            post(t, msg, w, l);
        return true;
    }
    if (h != 0 && !window(h)) return false;
    QueueEntry e;
    e.msg = MSG{h, msg, w, l, now(), cursor_};
    queue_.push_back(e);
    return true;
}

// Raw input waits here uncooked, so that peek hit-tests it against the windows as they are when it
// is retrieved.
void WindowManager::postInput(const InputEvent& ev) {
    QueueEntry e;
    e.input = true;
    e.event = ev;
    queue_.push_back(e);
}

// schedule_ is ordered by due time, then order, so the scan stops at the first timer not yet due.
// A filtered call skips host timers and other windows' timers. lParam carries the timer procedure
// for dispatch. Nothing is rescheduled here.
bool WindowManager::takeTimer(MSG* out, HWND filter, uint64_t t) {
    for (const TimerDue& d : schedule_) {
        if (d.due > t) break;
        const Timer& tm = timers_.at(d.key);
        if (filter && (tm.isHost || !WindowMatches(filter, d.key.hwnd))) continue;
        *out = MSG{d.key.hwnd, WM_TIMER, d.key.id, reinterpret_cast<LPARAM>(tm.proc), static_cast<DWORD>(t),
                   cursor_};
        return true;
    }
    return false;
}

// The old set entry must be erased with the exact due and order it was inserted with, or a stale
// entry stays in schedule_ and fires for a key whose timer has moved on.
void WindowManager::scheduleTimer(const TimerKey& key, Timer& timer, uint64_t due, uint64_t order) {
    schedule_.erase(TimerDue{timer.due, timer.order, key});
    timer.due = due;
    timer.order = order;
    schedule_.insert(TimerDue{due, order, key});
}

// Sources are tried in a fixed order: queued entries in arrival order, then quit, then paint, then
// timers. The first one that passes the window and range filters is returned.
bool WindowManager::peek(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->input) {
            // Input is offered only to an unfiltered peek whose range reaches kInputFirst or
            // kInputLast, or spans both.
            if (filter != 0 || !(InRange(kInputFirst, min, max) || InRange(kInputLast, min, max) ||
                                 (min <= kInputFirst && max >= kInputLast))) {
                ++it;
                continue;
            }
            // Cooking runs hooks and hit tests once; the result stays in the queue when not removed.
            InputEvent ev = it->event;
            // The raw entry leaves the queue before cook runs hooks that may post or remove
            // messages. Its position is kept, and clamped if the queue shrank, so a non-removing
            // peek can put the cooked message back where the raw event stood.
            size_t index = static_cast<size_t>(it - queue_.begin());
            queue_.erase(it);
            MSG cooked;
            // Input that cook rejects is dropped, and the scan goes on from the same position.
            if (!cook(ev, &cooked)) {
                it = queue_.begin() + static_cast<std::ptrdiff_t>(std::min(index, queue_.size()));
                continue;
            }
            QueueEntry e;
            e.msg = cooked;
            index = std::min(index, queue_.size());
            // The entry goes back as a cooked message, not input, so a later peek returns it
            // without hit testing or hooks again.
            if (!remove) queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(index), e);
            *out = cooked;
            return true;
        }
        if (WindowMatches(filter, it->msg.hwnd) && InRange(it->msg.message, min, max)) {
            *out = it->msg;
            if (remove) queue_.erase(it);
            return true;
        }
        ++it;
    }
    // Quit is offered only when no queued entry matched, and it ignores both the window filter and
    // the range.
    if (quitPosted_) {
        *out = MSG{0, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, now(), cursor_};
        if (remove) quitPosted_ = false;
        return true;
    }
    // The paint message is made up each time and never removed, even with remove set. It keeps
    // coming until dispatch or the procedure validates the window.
    if (InRange(WM_PAINT, min, max)) {
        HWND h = nextWindowToPaint();
        if (h && WindowMatches(filter, h)) {
            *out = MSG{h, WM_PAINT, 0, 0, now(), cursor_};
            return true;
        }
    }
    const uint64_t t = clock();
    if (InRange(WM_TIMER, min, max) && takeTimer(out, filter, t)) {
        // A removed timer is rescheduled one elapse after now, not after its old due time, so late
        // loops never pile up timer messages. With elapse 100 and a loop 350 ms late, one WM_TIMER
        // arrives and the next is due at t + 100.
        if (remove) {
            auto it = timers_.find(TimerKey{out->hwnd, out->wParam});
            if (it != timers_.end() && it->second.due <= t)
                scheduleTimer(it->first, it->second, t + it->second.elapse, it->second.order);
        }
        return true;
    }
    return false;
}

// Loops until peek removes a message. result is 0 for WM_QUIT and 1 otherwise. When the backend
// can no longer idle (it is told the next timer due time), result is -1 and get returns false.
bool WindowManager::get(MSG* out, HWND filter, UINT min, UINT max, int* result) {
    for (;;) {
        if (peek(out, filter, min, max, true)) {
            *result = out->message == WM_QUIT ? 0 : 1;
            return true;
        }
        if (!backend().idle(nextTimerDue())) {
            *result = -1;
            return false;
        }
    }
}

LRESULT WindowManager::dispatch(const MSG& msg) {
    // These are set before any handler runs, so GetMessageTime and systemMoveSize see the message
    // being handled.
    messageTime_ = msg.time;
    messagePos_ = msg.pt;
    if (msg.message == WM_TIMER) {
        if (msg.hwnd == 0) {
            auto it = timers_.find(TimerKey{0, msg.wParam});
            if (it != timers_.end() && it->second.isHost) {
                auto cb = it->second.host; // the callback may kill its own timer
                if (cb) cb();
                return 0;
            }
        }
        // A timer message that carries a procedure goes to that procedure, with the current time,
        // instead of to the window procedure.
        if (msg.lParam) {
            auto proc = reinterpret_cast<TIMERPROC>(msg.lParam);
            proc(msg.hwnd, WM_TIMER, msg.wParam, now());
            return 0;
        }
    }
    Window* w = window(msg.hwnd);
    if (!w) return 0;
    if (msg.message == WM_PAINT) {
        // The update region before painting, or an empty rectangle if there is none, for the check
        // after WM_PAINT.
        RECT before = w->update.value_or(RECT{});
        if (w->frameDirty) call(w->proc, msg.hwnd, WM_NCPAINT, 1, 0);
        // The window is looked up again after each call, since a procedure may destroy it.
        w = window(msg.hwnd);
        if (!w) return 0;
        LRESULT r = call(w->proc, msg.hwnd, WM_PAINT, 0, 0);
        // A procedure that neither painted nor validated would be asked again forever.
        w = window(msg.hwnd);
        if (w && w->update && *w->update == before) validate(msg.hwnd, nullptr);
        return r;
    }
    return call(w->proc, msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// Drains the queue without waiting. A WM_QUIT is put back as quitPosted_, so the outer loop still
// ends.
void WindowManager::doEvents() {
    MSG m;
    while (peek(&m, 0, 0, 0, true)) {
        if (m.message == WM_QUIT) {
            quitPosted_ = true; // left for the loop that owns the application
            quitCode_ = static_cast<int>(m.wParam);
            break;
        }
        TranslateMessage(&m);
        dispatch(m);
    }
}

// Refuses, returning false, beyond kMaxModalLoopDepth. done is asked before each message. Only
// done ending the loop returns true. A WM_QUIT, put back for the outer loop, or a backend that
// cannot idle ends it with false.
bool WindowManager::runModal(const std::function<bool()>& done) {
    if (modalDepth_ >= kMaxModalLoopDepth) return false;
    ++modalDepth_;
    bool ended = false;
    for (;;) {
        if (done && done()) {
            ended = true;
            break;
        }
        MSG m;
        if (peek(&m, 0, 0, 0, true)) {
            if (m.message == WM_QUIT) {
                quitPosted_ = true;
                quitCode_ = static_cast<int>(m.wParam);
                break;
            }
            TranslateMessage(&m);
            dispatch(m);
            continue;
        }
        if (!backend().idle(nextTimerDue())) break;
    }
    --modalDepth_;
    return ended;
}

// Names compare after folding ASCII A to Z to lower case, so different casings share one id. An
// empty name gets 0, and so does any new name once nextRegistered_ reaches 0xFFFF.
UINT WindowManager::registerMessage(const std::string& name) {
    if (name.empty()) return 0;
    std::string key = Lower(name);
    auto it = registered_.find(key);
    if (it != registered_.end()) return it->second;
    if (nextRegistered_ == 0xFFFF) return 0;
    UINT id = nextRegistered_++;
    registered_.emplace(key, id);
    return id;
}

uintptr_t WindowManager::setTimer(HWND h, uintptr_t id, UINT elapse, TIMERPROC proc,
                                  std::function<void()> host) {
    if (h && !window(h)) return 0;
    // Elapse 0 would fire in every pass of the loop; the platform treats tiny intervals as its minimum.
    elapse = std::max<UINT>(elapse, 1);
    bool isHost = static_cast<bool>(host);
    // A timer without a window always gets a fresh id from nextHostTimer_, whatever id was passed,
    // so two such calls make two timers.
    if (!h) id = nextHostTimer_++;
    const TimerKey key{h, id};
    auto [it, added] = timers_.try_emplace(key);
    Timer& t = it->second;
    if (added) {
        t.host = std::move(host);
        t.isHost = isHost;
    } else {
        // A window's timer set again starts over with its new interval and procedure.
        schedule_.erase(TimerDue{t.due, t.order, key});
    }
    t.elapse = elapse;
    t.proc = proc;
    t.due = clock() + elapse;
    // Each setting takes a new order, so timers due on the same tick fire in the order they were
    // set.
    t.order = ++timerOrder_;
    schedule_.insert(TimerDue{t.due, t.order, key});
    // A window's timer answers with its id (1 for id 0); a host or thread timer with the id it was given.
    return h ? (id ? id : 1) : id;
}

bool WindowManager::killTimer(HWND h, uintptr_t id, bool host) {
    // Host timers are found under window 0 whatever h is. A timer is killed only by a call of its
    // own kind, so KillTimer cannot remove a host timer.
    auto it = timers_.find(TimerKey{host ? HWND{0} : h, id});
    if (it == timers_.end() || it->second.isHost != host) return false;
    schedule_.erase(TimerDue{it->second.due, it->second.order, it->first});
    timers_.erase(it);
    return true;
}

std::optional<uint64_t> WindowManager::nextTimerDue() const {
    if (schedule_.empty()) return std::nullopt;
    return schedule_.begin()->due;
}

void WindowManager::removeWindowTimersAndMessages(HWND h) {
    // timers_ is ordered with the window first, so lower_bound at id 0 reaches every timer of h in
    // one run. Host timers are kept. Queued input is kept even when it would go to h.
    for (auto it = timers_.lower_bound(TimerKey{h, 0}); it != timers_.end() && it->first.hwnd == h;) {
        if (it->second.isHost) {
            ++it;
            continue;
        }
        schedule_.erase(TimerDue{it->second.due, it->second.order, it->first});
        it = timers_.erase(it);
    }
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [h](const QueueEntry& e) { return !e.input && e.msg.hwnd == h; }),
                 queue_.end());
}

namespace {
// Sends to a window and then to each child, depth first. It rechecks the window after the send and
// walks a copy of the child list, since handlers may destroy windows.
void SendTree(WindowManager& m, HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (!m.window(h)) return;
    m.send(h, msg, w, l);
    Window* win = m.window(h);
    if (!win) return;
    for (HWND c : std::vector<HWND>(win->children))
        SendTree(m, c, msg, w, l);
}
} // namespace

void WindowManager::sendToAll(UINT msg, WPARAM w, LPARAM l) {
    for (HWND h : std::vector<HWND>(topLevels_))
        SendTree(*this, h, msg, w, l);
}

} // namespace user

using namespace user;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return wm().send(hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return wm().post(hwnd, msg, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
    wm().postQuit(exitCode);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    int result = -1;
    wm().get(msg, hwnd, filterMin, filterMax, &result);
    return result;
}

// Only the PM_REMOVE bit of removeFlags is used.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) return FALSE;
    return wm().peek(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    return msg ? wm().dispatch(*msg) : 0;
}

UINT RegisterWindowMessage(const char* name) {
    return name ? wm().registerMessage(name) : 0;
}

DWORD GetMessageTime() {
    return wm().messageTime();
}

// Peeks without removing, so a message already waiting returns TRUE at once and stays queued.
// Returns FALSE when the backend cannot idle.
BOOL WaitMessage() {
    MSG m;
    WindowManager& w = wm();
    while (!w.peek(&m, 0, 0, 0, false))
        if (!w.backend().idle(w.nextTimerDue())) return FALSE;
    return TRUE;
}

void DoEvents() {
    wm().doEvents();
}

bool RunModalLoop(const std::function<bool()>& done) {
    return wm().runModal(done);
}

int ModalLoopDepth() {
    return wm().modalDepth();
}

// Ends with WM_QUIT's wParam as the exit code, or -1 when waiting fails.
int RunMessageLoop() {
    MSG m;
    for (;;) {
        BOOL r = GetMessage(&m, 0, 0, 0);
        if (r == 0) return static_cast<int>(m.wParam);
        if (r < 0) return -1;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

DWORD GetTickCount() {
    return wm().now();
}

uint64_t GetTickCount64() {
    return wm().clock();
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapse, TIMERPROC proc) {
    return wm().setTimer(hwnd, id, elapse, proc, nullptr);
}

BOOL KillTimer(HWND hwnd, uintptr_t id) {
    return wm().killTimer(hwnd, id, false) ? TRUE : FALSE;
}

// A host timer needs a callback; without one nothing is set and 0 comes back.
uintptr_t SetHostTimer(UINT elapse, std::function<void()> callback) {
    if (!callback) return 0;
    return wm().setTimer(0, 0, elapse, nullptr, std::move(callback));
}

BOOL KillHostTimer(uintptr_t id) {
    return wm().killTimer(0, id, true) ? TRUE : FALSE;
}

void Sleep(DWORD ms) {
    wm().backend().sleep(ms);
}

} // namespace plat
