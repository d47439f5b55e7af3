// A control's drawing surface: its child window and the persistent image behind it.
//
// The control draws into the image (hDC) and pushes it to the window with Refresh, the whole image or
// one rectangle of it: what is drawn shows on the screen only where it was pushed. The window's own
// repaints are served from the image without calling the control. The image is the window's own
// surface, drawn through a surface context, so a control holds one picture, not two. The surface also keeps
// what the host surface offers a control: back and fore colour, font, text position, enabled state, mouse
// pointer and icon, and the unit conversions (twips, pixels, HiMetric).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/host/StdPicture.h"
#include "uxkit2/user/User.h"

namespace plat::host {

// The lines of a text, split at carriage returns and line feeds (CR LF counts once).
std::vector<std::string> SplitLines(const std::string& text);

// The screen's twips per pixel in both directions.
constexpr int kTwipsPerPixel = 15;

// The largest size and the farthest position of a form or control, in twips: what the platform's
// windows can take. Setters refuse anything else with 380, form files with an error at load.
constexpr double kMaxExtentTwips = double{kMaxWindowExtent} * kTwipsPerPixel;
constexpr double kMaxPositionTwips = double{kMaxWindowCoordinate} * kTwipsPerPixel;
// Written so that NaN is neither.
constexpr bool IsWindowExtent(double twips) {
    return twips >= 0 && twips <= kMaxExtentTwips;
}
constexpr bool IsWindowPosition(double twips) {
    return twips >= -kMaxPositionTwips && twips <= kMaxPositionTwips;
}

// Scale modes of ScaleX / ScaleY.
constexpr int vbTwips = 1;
constexpr int vbPixels = 3;
constexpr int vbHimetric = 8;

class ControlSurface {
  public:
    // Mouse and keyboard input of the window, as the host forwards it: message, button/key state. The
    // loss of the mouse (WM_CAPTURECHANGED) comes the same way.
    using InputHandler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
    // The window gained (true) or lost (false) the keyboard focus.
    using FocusHandler = std::function<void(bool gained)>;
    // Sees the window's key messages (WM_KEYDOWN, WM_CHAR, WM_SYSCHAR) before the control does, so the
    // form can route access keys, Enter and Escape; true when it took the message.
    using KeyRouter = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;

    ControlSurface() = default;
    ~ControlSurface();
    ControlSurface(const ControlSurface&) = delete;
    ControlSurface& operator=(const ControlSurface&) = delete;

    // Makes the window (a child of parent) at a pixel rectangle of the parent's client area.
    bool Create(HWND parent, const RECT& pixels, bool visible);
    void Destroy();

    HWND hWnd() const { return hwnd_; }
    HDC hDC() const { return static_cast<HDC>(image_.get()); }
    int ScaleWidth() const { return size_.cx; }
    int ScaleHeight() const { return size_.cy; }

    // Moves and sizes the window; the image keeps its top-left contents.
    void Move(const RECT& pixels);
    void SetVisible(bool visible);

    uint32_t BackColor() const { return backColor_; }
    void SetBackColor(uint32_t oleColour) { backColor_ = oleColour; }
    uint32_t ForeColor() const { return foreColor_; }
    void SetForeColor(uint32_t oleColour);
    const std::shared_ptr<StdFont>& Font() const { return font_; }
    void SetFont(std::shared_ptr<StdFont> font);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // The pointer over the window's client area (values of Screen.h; 0 lets the window decide). A
    // change shows at once when the pointer is over the window.
    int16_t MousePointer() const { return mousePointer_; }
    void SetMousePointer(int16_t pointer);
    const std::shared_ptr<StdPicture>& MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(std::shared_ptr<StdPicture> icon);
    // Transparent back style: where the image holds the mask colour the parent shows through (and
    // the pointer passes through). CLR_NONE makes the surface opaque again.
    void SetMaskColour(COLORREF colour);
    COLORREF MaskColour() const { return mask_; }

    float CurrentX = 0, CurrentY = 0; // pixels
    // Fills the image with the back colour and puts the text position at (0, 0).
    void Cls();
    // Widest line and total height of the text in the surface's font (lines end at character 13 or 10).
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    // Writes the text at the current position in the fore colour with a transparent background, with
    // whatever font is selected into the image's device context; the position moves to the next line.
    void Print(const std::string& text);
    // Pushes the image to the window now.
    void Refresh();
    // Pushes one rectangle of the image (pixels, clipped to the image) to the window now; the rest of
    // the window keeps what it showed. A part that would need to be pushed anyway (the window was
    // invalid there) goes with it.
    void Refresh(const RECT& area);

    // Converts between twips, pixels and HiMetric (vbTwips, vbPixels, vbHimetric).
    static double ScaleX(double value, int from, int to);
    static double ScaleY(double value, int from, int to) { return ScaleX(value, from, to); }

    void SetInputHandler(InputHandler handler) { input_ = std::move(handler); }
    void SetFocusHandler(FocusHandler handler) { focus_ = std::move(handler); }
    void SetKeyRouter(KeyRouter router) { keyRouter_ = std::move(router); }

    // Whether a mouse press on the window gives it the keyboard focus (false: the focus stays where
    // it is, as for a frame or a label).
    bool CanGetFocus() const { return canGetFocus_; }
    void SetCanGetFocus(bool value) { canGetFocus_ = value; }
    // The characters that, typed with Alt anywhere on the form, reach the control as an access key
    // (compared without regard to case).
    const std::string& AccessKeys() const { return accessKeys_; }
    void SetAccessKeys(std::string keys) { accessKeys_ = std::move(keys); }

  private:
    void MakeImage(int width, int height);
    // Fills the image with the back colour within a rectangle, with a brush kept for that colour.
    void FillBack(const RECT& area);
    void PointerChanged();
    LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = 0;
    WNDPROC proc_ = 0;
    OwnedDC image_;              // draws into the window's surface
    ScopedSelect fontSelection_; // in image_, so declared after it
    SIZE size_;
    GdiObject backBrush_; // of backColour_ when it is not a system colour
    COLORREF backColour_ = CLR_NONE;
    uint32_t backColor_ = 0x8000000F;
    uint32_t foreColor_ = 0x80000012;
    std::shared_ptr<StdFont> font_ = std::make_shared<StdFont>();
    StdFont::ListenerId fontListener_ = 0;
    int16_t mousePointer_ = 0;
    std::shared_ptr<StdPicture> mouseIcon_;
    InputHandler input_;
    FocusHandler focus_;
    KeyRouter keyRouter_;
    bool canGetFocus_ = false;
    std::string accessKeys_;
    COLORREF mask_ = CLR_NONE;
};

} // namespace plat::host
