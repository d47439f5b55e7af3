// The host's own tooltip: the text a form shows for a control's ToolTipText (or a dialog's link) when
// the mouse rests over it.
//
// The owner reports where the mouse moves (Hover, with the window and the client rectangle the text
// belongs to) and when the user acts (Cancel: a button press or a key). Once the mouse has rested
// 500 ms over the same place, the tip appears below the cursor in the info colours, without taking
// the activation; it goes when the mouse leaves that place, after 5 seconds, or on Cancel. A 100 ms
// poll of the cursor does the watching, so the owner need not report the mouse leaving.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "uxkit2/core/Types.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/user/User.h"

namespace plat::host {

class HostTip {
  public:
    HostTip();
    ~HostTip();
    HostTip(const HostTip&) = delete;
    HostTip& operator=(const HostTip&) = delete;

    static constexpr DWORD kInitialDelay = 500;
    static constexpr DWORD kShowTime = 5000;
    static constexpr DWORD kPoll = 100;

    // The mouse is over `area` (client pixels) of `window`, which has this tip. An empty text cancels.
    void Hover(HWND window, const RECT& area, const std::string& text);
    // Hides the tip and forgets the place until the mouse moves again.
    void Cancel();

    bool Visible() const { return tipWindow_ != 0; }
    HWND hWnd() const { return tipWindow_; }
    const std::string& Text() const { return text_; }

  private:
    void Poll();
    bool CursorInside() const;
    void Show();
    void Hide();
    void Paint(HDC dc);

    HWND window_ = 0;
    RECT area_{0, 0, 0, 0};
    std::string text_;
    DWORD waited_ = 0; // while the tip is hidden: time rested; while shown: time shown
    uintptr_t timer_ = 0;
    HWND tipWindow_ = 0;
    WNDPROC proc_ = 0;
    std::shared_ptr<StdFont> font_;
};

} // namespace plat::host
