// The tooltip window the toolbar, status bar and action bar show near the cursor, and ShowTip that
// places and shows it.
//
// frmTooltip is a borderless top-level tool window (no task-bar entry, no control box) in the
// info-background colour, with one auto-sizing label lblTip at (3, 2) pixels in the info-text colour
// over a persistent image, and a 100 ms timer tmrTip. A tip goes away (unloads) when the mouse moves
// onto it, when tmrTip finds that the active window is no longer CtlHWnd, or when its owner unloads
// it. An unloaded tip keeps its object: its owner's variable still holds it, without a window.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/HostTimer.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

class frmTooltip {
  public:
    // Loads the form: the window exists, hidden, and tmrTip is disabled.
    frmTooltip();
    ~frmTooltip();
    frmTooltip(const frmTooltip&) = delete;
    frmTooltip& operator=(const frmTooltip&) = delete;

    // Destroys the window and stops the timer; nothing happens when it is not loaded.
    void Unload();
    bool Loaded() const { return hwnd_ != 0; }
    plat::HWND hWnd() const { return hwnd_; }

    // The window that must stay the active one while the tip is shown.
    plat::HWND CtlHWnd = 0;

    // The font of the window and of lblTip.
    void SetFont(std::shared_ptr<plat::host::StdFont> font);
    const std::shared_ptr<plat::host::StdFont>& Font() const { return font_; }
    void SetForeColor(uint32_t oleColour);
    void SetBackColor(uint32_t oleColour);
    // The widest line of the text in the window's font, in pixels.
    int TextWidth(const std::string& text) const;

    // lblTip: its caption sizes it (auto-size) to the widest line and the lines' height.
    void SetLabelWidth(int pixels) { labelSize_.cx = pixels; }
    void SetLabelCaption(const std::string& text);
    const std::string& LabelCaption() const { return caption_; }
    plat::SIZE LabelSize() const { return labelSize_; }
    static constexpr plat::POINT kLabelPosition{3, 2};

    // Places and sizes the window (pixels of the screen); a new size redraws the frame.
    void Move(int left, int top, int width, int height);
    plat::RECT Rect() const;

    const std::shared_ptr<plat::host::HostTimer>& tmrTip() const { return tmrTip_; }

  private:
    plat::LRESULT Procedure(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void Resized(int width, int height);
    void PaintLabel(plat::HDC dc) const;
    void TipTimer();

    plat::HWND hwnd_ = 0;
    plat::WNDPROC proc_ = 0;
    plat::MemoryDC image_; // the persistent image: back colour and frame
    plat::SIZE size_;
    uint32_t foreColour_ = 0x80000017; // info text
    uint32_t backColour_ = 0x80000018; // info background
    std::shared_ptr<plat::host::StdFont> font_;
    std::string caption_;
    plat::SIZE labelSize_;
    std::shared_ptr<plat::host::HostTimer> tmrTip_;
};

// Shows text in a new tip window held in `tip` (unloading the one it held) just below the cursor,
// pulled back inside the screen at its right and bottom edges, without taking the activation from
// activeWindow, which must stay active for the tip to stay. A font (if given) and the colours (OLE
// colours) are the tip's. Every step is guarded; the result is always true.
bool ShowTip(std::unique_ptr<frmTooltip>& tip, const std::string& text, plat::HWND activeWindow,
             const std::shared_ptr<plat::host::StdFont>& font, uint32_t foreColour, uint32_t backColour);

} // namespace uxkit2
