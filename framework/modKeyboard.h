// The thread keyboard hook through which toolbars receive Alt+key presses and arrow keys from their
// form while one of their menus is open.
//
// Toolbars register as clients; the hook is installed while at least one client is registered. The
// client list is process-wide and held by address: a client removes itself before it goes away.
#pragma once
#include "uxkit2/user/User.h"

namespace uxkit2 {

// What the hook asks of a registered toolbar.
class IKeyboardClient {
  public:
    virtual ~IKeyboardClient() = default;
    // The window of the toolbar's outermost container: the client is offered access keys only while
    // that window is the active one.
    virtual plat::HWND TopParentWindow() = 0;
    // Offers an Alt+key press; true when the toolbar took it.
    virtual bool OfferAccessKey(int virtualKey) = 0;
    virtual bool HasMenuOpen() = 0;
    // Left and Right while a menu is open; non-zero when the toolbar used the key.
    virtual long ProcessMenuKeypress(int virtualKey) = 0;
};

void AddKeyboardClient(IKeyboardClient* toolbar);
void RemoveKeyboardClient(IKeyboardClient* toolbar);
// The hook procedure: 1 swallows the key, anything else is what the next hook answered.
plat::LRESULT KeyboardHookProc(int code, plat::WPARAM virtualKey, plat::LPARAM keyData);

// For tests: the clients registered and whether the hook is installed.
int KeyboardClientCount();
bool KeyboardHookInstalled();

} // namespace uxkit2
