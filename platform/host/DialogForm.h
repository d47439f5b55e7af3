// A small fixed-layout dialog made of the host's standard form parts: labels (sizing themselves to
// their text, optionally wrapping words at their width), link labels (a label with a hand pointer and
// a target text kept apart from what it shows), lines, filled shapes, pictures and command buttons
// (one may be the default, answering Enter, and one the cancel, answering Esc).
//
// Positions and sizes are twips, 15 to the pixel, relative to the client area. Parts are painted in
// the order they were added, so later parts lie over earlier ones. The dialog is a top-level window
// with a fixed dialog frame, no minimise or maximise box and no icon, centred on the screen. Its size
// is given as that of the client area the layout is drawn in; the window adds its frame and caption
// around it, so no part placed inside that area is cut off by them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uxkit2/core/Types.h"
#include "uxkit2/host/HostTip.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/user/User.h"

namespace plat::host {

struct DialogPart {
    enum Kind { Label, LinkLabel, Line, Shape, Picture, CommandButton };

    Kind kind = Label;
    std::string name{};
    int index = -1; // control-array index, -1 for none
    // Twips. A line runs from (left, top) to (left + width, top + height): one of the two is 0.
    int left = 0, top = 0, width = 0, height = 0;
    std::string caption{}; // shown text; character 13 breaks a line
    std::string tag{};     // a link label's target
    std::string toolTipText{};
    uint32_t foreColor = 0x80000012; // OLE colours
    uint32_t backColor = 0x80000005;
    std::shared_ptr<StdFont> font{}; // nullptr: the dialog's font
    bool autoSize = false;
    bool wordWrap = false;
    bool isDefault = false; // Enter clicks it
    bool isCancel = false;  // Esc clicks it
    HBITMAP picture = 0;    // a Picture part's image, owned by the dialog
    std::function<void(DialogPart&)> onClick{};
};

class DialogForm {
  public:
    // widthTwips x heightTwips: the client area.
    DialogForm(std::string caption, int widthTwips, int heightTwips, uint32_t backColor,
               std::shared_ptr<StdFont> font);
    ~DialogForm();
    DialogForm(const DialogForm&) = delete;
    DialogForm& operator=(const DialogForm&) = delete;

    // Adds a part above those already there; a self-sizing label takes its size now.
    DialogPart& Add(DialogPart part);
    DialogPart* Find(const std::string& name, int index = -1);
    // Changes a label's text (and its size when it sizes itself) and repaints.
    void SetCaption(DialogPart& part, std::string caption);

    // The pointer shown over link labels (the dialog destroys it).
    void SetLinkCursor(HCURSOR cursor);

    // Makes the window, centred on the screen and hidden. False when it cannot be made.
    bool Create();
    // Shows the window and runs a modal loop until the dialog is closed (or no input can come).
    void ShowModal();
    // Closes and destroys the window; ShowModal returns.
    void Close();
    bool IsOpen() const { return hwnd_ != 0; }
    HWND hWnd() const { return hwnd_; }

    // Runs when the dialog becomes the active window.
    std::function<void()> onActivate;

    // The part under a client point in pixels (the topmost one that answers clicks), or nullptr.
    DialogPart* PartAt(int x, int y);
    // A part's rectangle in client pixels.
    static RECT PixelRect(const DialogPart& part);

  private:
    void Measure(DialogPart& part);
    void Paint(HDC dc);
    void PaintPart(HDC dc, const DialogPart& part);
    void Click(DialogPart& part);
    LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    std::string caption_;
    int width_, height_; // twips, client area
    uint32_t backColor_;
    std::shared_ptr<StdFont> font_;
    std::vector<std::unique_ptr<DialogPart>> parts_;
    HCURSOR linkCursor_ = 0;
    HWND hwnd_ = 0;
    WNDPROC proc_ = 0;
    DialogPart* pressed_ = nullptr;
    HostTip tip_; // the tips of parts with a ToolTipText
};

} // namespace plat::host
