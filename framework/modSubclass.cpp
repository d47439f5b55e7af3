#include "uxkit2/framework/modSubclass.h"

#include <charconv>
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uxkit2/core/System.h"
#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/Library.h"

namespace uxkit2 {

namespace {

// The dispatcher is a window procedure of the system the windows live in: registered once per system.
struct DispatcherProcedure {
    explicit DispatcherProcedure(plat::System&) : id(plat::RegisterWindowProc(&SubclassDispatcher)) {}
    plat::WNDPROC id;
};

// The message being dispatched and the previous procedure of its window (process-wide).
plat::UINT currentMessage = 0;
plat::WNDPROC currentPrevious = 0;
plat::LRESULT currentPreprocessed = 0;

// Property names are made on the stack: the dispatcher reads several on every message of a subclassed
// window, and building them as strings allocated each time.
class PropName {
  public:
    PropName(plat::HWND h, std::string_view suffix = {}) { append(h).append(suffix); }
    PropName(plat::HWND h, plat::UINT m, std::string_view suffix) {
        append(h).append("#").append(m).append(suffix);
    }
    PropName(plat::HWND h, plat::UINT m, int32_t n) { append(h).append("#").append(m).append("#").append(n); }
    const char* c_str() const { return text_; }

  private:
    template <std::integral Number> PropName& append(Number value) {
        length_ = static_cast<size_t>(std::to_chars(text_ + length_, text_ + kCapacity, value).ptr - text_);
        text_[length_] = '\0';
        return *this;
    }
    PropName& append(std::string_view text) {
        text.copy(text_ + length_, text.size());
        length_ += text.size();
        text_[length_] = '\0';
        return *this;
    }
    // Three numbers of at most 11 characters, two separators, a suffix and the terminator.
    static constexpr size_t kCapacity = 40;
    char text_[kCapacity + 1] = {};
    size_t length_ = 0;
};

PropName WindowKey(plat::HWND h) {
    return PropName(h);
}
// Read only when a subscription comes or goes, so a string will do.
std::string WindowCountKey(plat::HWND h) {
    return "C" + std::to_string(h);
}
PropName SubscriberCountKey(plat::HWND h, plat::UINT m) {
    return PropName(h, m, std::string_view("C"));
}
PropName EntryKey(plat::HWND h, plat::UINT m, int32_t n) {
    return PropName(h, m, n);
}

template <class Name> int32_t ReadValue(plat::HWND h, const Name& key) {
    return static_cast<int32_t>(plat::GetProp(h, key.c_str()));
}
template <class Name> void WriteValue(plat::HWND h, const Name& key, int32_t value) {
    plat::SetProp(h, key.c_str(), static_cast<plat::HANDLE>(value));
}

// The subscribers of a message in order, by address.
std::vector<uint32_t> Entries(plat::HWND h, plat::UINT m) {
    std::vector<uint32_t> entries;
    const int32_t count = ReadValue(h, SubscriberCountKey(h, m));
    for (int32_t n = 1; n <= count; ++n)
        entries.push_back(static_cast<uint32_t>(ReadValue(h, EntryKey(h, m, n))));
    return entries;
}

// Entry number (from 1) of a subscriber, 0 when it has none.
int32_t EntryOf(plat::HWND h, plat::UINT m, uint32_t address) {
    const std::vector<uint32_t> entries = Entries(h, m);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == address) return static_cast<int32_t>(i + 1);
    return 0;
}

// Keeps a subscriber alive while it handles a message (it may release the last reference to itself).
// A subscriber that is being destroyed is not called at all.
bool Hold(ISubclass& s, std::shared_ptr<plat::host::DispatchObject>& keep) {
    std::weak_ptr<plat::host::DispatchObject> weak = s.weak_from_this();
    keep = weak.lock();
    if (keep) return true;
    // Never owned by a shared pointer (an object of the application's own making): held by address.
    const std::weak_ptr<plat::host::DispatchObject> none;
    return !weak.owner_before(none) && !none.owner_before(weak);
}

} // namespace

plat::WNDPROC SubclassDispatcherId() {
    return plat::System::current().service<DispatcherProcedure>().id;
}

void RaiseSubclassError(int32_t number) {
    if (number <= 1000) throw Error(number, "", "");
    const char* description = "";
    switch (number) {
    case errCantSubclass:
        description = "Can't subclass window";
        break;
    case errMessageAlreadyHandled:
        description = "Message already handled by another class";
        break;
    case errInvalidWindow:
        description = "Invalid window";
        break;
    case errExternalWindow:
        description = "Can't modify external window";
        break;
    default:
        break;
    }
    throw Error(number | vbObjectError, ModuleName() + ".WindowProc", description);
}

void SubscribeMessage(ISubclass* subscriber, plat::HWND hwnd, plat::UINT message) {
    if (!subscriber) RaiseSubclassError(plat::host::errObjectNotSet);
    if (!plat::IsWindow(hwnd)) RaiseSubclassError(errInvalidWindow);
    plat::DWORD process = 0;
    plat::GetWindowThreadProcessId(hwnd, &process);
    if (process != plat::GetCurrentProcessId()) RaiseSubclassError(errExternalWindow);
    // A second subscription of the same subscriber is refused before anything is counted, so that the
    // window's count keeps matching its entries and its last unsubscription still restores it.
    if (EntryOf(hwnd, message, subscriber->Address())) RaiseSubclassError(errMessageAlreadyHandled);

    int32_t windowCount = ReadValue(hwnd, WindowCountKey(hwnd));
    if (windowCount > 0) {
        ++windowCount;
    } else {
        const plat::LONG previous =
            plat::SetWindowLong(hwnd, plat::GWL_WNDPROC, static_cast<plat::LONG>(SubclassDispatcherId()));
        if (!previous) RaiseSubclassError(errCantSubclass);
        WriteValue(hwnd, WindowKey(hwnd), previous);
        windowCount = 1;
    }
    WriteValue(hwnd, WindowCountKey(hwnd), windowCount);

    const int32_t count = ReadValue(hwnd, SubscriberCountKey(hwnd, message)) + 1;
    WriteValue(hwnd, SubscriberCountKey(hwnd, message), count);
    WriteValue(hwnd, EntryKey(hwnd, message, count), static_cast<int32_t>(subscriber->Address()));
}

void UnsubscribeMessage(ISubclass* subscriber, plat::HWND hwnd, plat::UINT message) {
    // Controls made in design mode never subscribed, yet unsubscribe when they terminate: a
    // subscription that does not exist leaves every count and the window's procedure alone.
    if (!subscriber || !plat::IsWindow(hwnd)) return;
    const int32_t n = EntryOf(hwnd, message, subscriber->Address());
    if (!n) return;

    const PropName countKey = SubscriberCountKey(hwnd, message);
    const int32_t count = ReadValue(hwnd, countKey);
    for (int32_t i = n; i < count; ++i)
        WriteValue(hwnd, EntryKey(hwnd, message, i), ReadValue(hwnd, EntryKey(hwnd, message, i + 1)));
    plat::RemoveProp(hwnd, EntryKey(hwnd, message, count).c_str());
    // A message nobody listens to any more keeps no count behind.
    if (count > 1)
        WriteValue(hwnd, countKey, count - 1);
    else
        plat::RemoveProp(hwnd, countKey.c_str());

    const int32_t windowCount = ReadValue(hwnd, WindowCountKey(hwnd));
    if (windowCount == 1) {
        plat::SetWindowLong(hwnd, plat::GWL_WNDPROC, ReadValue(hwnd, WindowKey(hwnd)));
        plat::RemoveProp(hwnd, WindowKey(hwnd).c_str());
        plat::RemoveProp(hwnd, WindowCountKey(hwnd).c_str());
    } else if (windowCount > 1) {
        WriteValue(hwnd, WindowCountKey(hwnd), windowCount - 1);
    }
}

plat::LRESULT CallPreviousProcedure(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                    plat::LPARAM lParam) {
    return plat::CallWindowProc(currentPrevious, hwnd, message, wParam, lParam);
}

int32_t CurrentMessageId() {
    return static_cast<int32_t>(currentMessage);
}

plat::LRESULT PreprocessedResult() {
    return currentPreprocessed;
}

plat::LRESULT SubclassDispatcher(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam) {
    const auto previous = static_cast<plat::WNDPROC>(ReadValue(hwnd, WindowKey(hwnd)));
    // The subscribers as they stand now: one added while the message is handled hears the next
    // message; one removed meanwhile is not called any more.
    const std::vector<uint32_t> entries = Entries(hwnd, message);
    if (entries.empty()) return plat::CallWindowProc(previous, hwnd, message, wParam, lParam);

    bool previousCalled = false;
    plat::LRESULT result = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == 0) {
            result = plat::CallWindowProc(previous, hwnd, message, wParam, lParam);
            continue;
        }
        ISubclass* subscriber = ISubclass::FromAddress(entries[i]);
        // A subscriber after the first may have been unsubscribed by one that ran before it; the first
        // is one of the entries just read.
        if (!subscriber || (i > 0 && !EntryOf(hwnd, message, entries[i]))) continue;
        std::shared_ptr<plat::host::DispatchObject> keep;
        if (!Hold(*subscriber, keep)) continue;
        currentMessage = message;
        currentPrevious = previous;
        currentPreprocessed = 0;
        if (i == 0 && subscriber->MsgResponse() == emrPreprocess && !previousCalled) {
            currentPreprocessed = plat::CallWindowProc(previous, hwnd, message, wParam, lParam);
            previousCalled = true;
        }
        result = subscriber->WindowProc(hwnd, message, wParam, lParam);
        if (i + 1 == entries.size() && subscriber->MsgResponse() == emrPostProcess && !previousCalled) {
            result = plat::CallWindowProc(previous, hwnd, message, wParam, lParam);
            previousCalled = true;
        }
    }
    return result;
}

} // namespace uxkit2
