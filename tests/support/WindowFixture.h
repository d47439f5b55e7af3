// A fresh system with a headless screen and a window class whose procedure records every message
// and lets a test answer chosen messages itself.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/user/User.h"

namespace uxtest {

// One message as the window procedure received it, kept in arrival order.
struct Seen {
    plat::HWND hwnd;
    plat::UINT msg;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
};

// The sys member is declared before screen, so the system exists when the constructor takes its
// headless backend.
class WindowTest : public ::testing::Test {
  protected:
    using Handler =
        std::function<std::optional<plat::LRESULT>(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM)>;

    WindowTest() : screen(sys.service<plat::HeadlessBackend>()) {
        // Every message is recorded before the handler runs. A value from the handler is the
        // answer, and an empty optional falls through to DefWindowProc. The lambda captures
        // `this`, so a test can set `handler` after construction.
        proc = plat::RegisterWindowProc([this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            seen.push_back(Seen{h, m, w, l});
            if (handler)
                if (auto r = handler(h, m, w, l)) return *r;
            return plat::DefWindowProc(h, m, w, l);
        });
        plat::WNDCLASS wc;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = "TestWnd";
        wc.hbrBackground = plat::GetSysColorBrush(plat::COLOR_WINDOW);
        wc.style = plat::CS_DBLCLKS;
        plat::RegisterClass(&wc);
    }

    // The owner travels in the parent argument of CreateWindowEx.
    plat::HWND Top(int x, int y, int w, int h, plat::DWORD style = plat::WS_POPUP | plat::WS_VISIBLE,
                   plat::HWND owner = 0, plat::DWORD ex = 0) {
        return plat::CreateWindowEx(ex, "TestWnd", "Top", style, x, y, w, h, owner, 0, 0, nullptr);
    }
    plat::HWND Child(plat::HWND parent, int x, int y, int w, int h, int id = 1,
                     plat::DWORD style = plat::WS_CHILD | plat::WS_VISIBLE) {
        // The child's id travels in the menu argument, as for controls.
        return plat::CreateWindowEx(0, "TestWnd", "", style, x, y, w, h, parent, static_cast<plat::HMENU>(id),
                                    0, nullptr);
    }
    // The messages of one kind (or of every kind when none is given) as (window, message) pairs.
    std::vector<std::pair<plat::HWND, plat::UINT>> Order(std::initializer_list<plat::UINT> kinds) const {
        // The pairs keep the order in which the messages arrived.
        std::vector<std::pair<plat::HWND, plat::UINT>> out;
        for (const Seen& s : seen)
            for (plat::UINT k : kinds)
                if (s.msg == k) out.emplace_back(s.hwnd, s.msg);
        return out;
    }
    // Unlike Order, this keeps the parameters of each matching message.
    std::vector<Seen> Of(plat::UINT msg) const {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.msg == msg) out.push_back(s);
        return out;
    }

    plat::System sys;
    plat::HeadlessBackend& screen;
    plat::WNDPROC proc = 0;
    std::vector<Seen> seen;
    // Empty by default, so every message goes to DefWindowProc.
    Handler handler;
};

} // namespace uxtest
