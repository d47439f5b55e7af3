/*
 * Keeps a process-wide list of toolbar clients and one thread keyboard hook whose lifetime follows
 * the list: the first registration installs it and removing the last client uninstalls it. The
 * hook procedure sorts each key press and offers it to clients in registration order. Plain
 * Alt+key presses go to clients whose top window is active, and Left or Right go to clients with
 * an open menu. The press is swallowed when one client accepts it.
 */
#include "uxkit2/framework/modKeyboard.h"

#include <algorithm>
#include <vector>

namespace uxkit2 {

namespace {

struct KeyboardClients {
    std::vector<IKeyboardClient*> list;
    // 0 means no hook is installed.
    plat::HHOOK hook = 0;
};

KeyboardClients& Clients() {
    static KeyboardClients clients;
    return clients;
}

// The context bit of the hook's key data (Alt held) and its transition bit (key being released).
constexpr plat::LPARAM kAltDown = 1 << 29;
constexpr plat::LPARAM kKeyGoingUp = static_cast<plat::LPARAM>(1u << 31);

bool IsDown(int virtualKey) {
    // GetKeyState is negative when the key's high bit is set, that is, when the key is down.
    return plat::GetKeyState(virtualKey) < 0;
}

// The first client in order that takes the Alt+key press, or none.
bool OfferAccessKey(int virtualKey) {
    const plat::HWND active = plat::GetActiveWindow();
    auto& list = Clients().list;
    // By index: a client may unregister itself (or another) while it handles the key.
    for (size_t i = 0; i < list.size(); ++i) {
        IKeyboardClient* client = list[i];
        if (client->TopParentWindow() == active && client->OfferAccessKey(virtualKey)) return true;
    }
    return false;
}

bool OfferMenuKey(int virtualKey) {
    auto& list = Clients().list;
    for (size_t i = 0; i < list.size(); ++i) {
        IKeyboardClient* client = list[i];
        if (client->HasMenuOpen() && client->ProcessMenuKeypress(virtualKey) != 0) return true;
    }
    return false;
}

} // namespace

void AddKeyboardClient(IKeyboardClient* toolbar) {
    if (!toolbar) return;
    KeyboardClients& clients = Clients();
    if (clients.list.empty() && !clients.hook)
        clients.hook =
            plat::SetWindowsHookEx(plat::WH_KEYBOARD, &KeyboardHookProc, 0, plat::GetCurrentThreadId());
    // Duplicates are ignored, so a single Remove undoes any number of Adds.
    if (std::find(clients.list.begin(), clients.list.end(), toolbar) == clients.list.end())
        clients.list.push_back(toolbar);
}

void RemoveKeyboardClient(IKeyboardClient* toolbar) {
    KeyboardClients& clients = Clients();
    // Removing an unregistered client changes nothing; the hook goes only when the list ends up
    // empty.
    std::erase(clients.list, toolbar);
    if (clients.list.empty() && clients.hook) {
        plat::UnhookWindowsHookEx(clients.hook);
        clients.hook = 0;
    }
}

plat::LRESULT KeyboardHookProc(int code, plat::WPARAM virtualKey, plat::LPARAM keyData) {
    try {
        KeyboardClients& clients = Clients();
        if (code == plat::HC_ACTION && !clients.list.empty()) {
            const int key = static_cast<int>(virtualKey);
            const bool goingDown = (keyData & kKeyGoingUp) == 0;
            // Only plain Alt presses qualify. Ctrl or Shift held, or a key release, rules them
            // out, while auto-repeated presses are offered again.
            if ((keyData & kAltDown) && !IsDown(plat::VK_CONTROL) && goingDown && !IsDown(plat::VK_SHIFT)) {
                if (OfferAccessKey(key)) return 1;
            } else if (goingDown && (key == plat::VK_LEFT || key == plat::VK_RIGHT)) {
                if (OfferMenuKey(key)) return 1;
            }
        }
        // Everything not swallowed, including codes other than HC_ACTION, goes on down the hook
        // chain.
        return plat::CallNextHookEx(clients.hook, code, virtualKey, keyData);
    } catch (...) {
        // A toolbar's failure must not break the application's keyboard: the key goes on unhandled.
        return 0;
    }
}

int KeyboardClientCount() {
    return static_cast<int>(Clients().list.size());
}
bool KeyboardHookInstalled() {
    return Clients().hook != 0;
}

} // namespace uxkit2
