// The host's text box: a standard "Edit" window behind a dispatch object with Text, SelStart,
// SelLength, MultiLine, Locked and hWnd, as forms and property pages place it. Positions and lengths
// of the selection count characters.
#pragma once
#include <cstdint>
#include <string>

#include "uxkit2/core/Types.h"
#include "uxkit2/host/DispatchObject.h"

namespace plat::host {

class TextBox : public DispatchObject {
  public:
    TextBox() = default;
    ~TextBox() override;
    const ClassInfo& Class() const override;

    // Makes the window, a child of parent at a pixel rectangle of its client area. MultiLine is fixed
    // from then on, as the host's is at run time.
    bool Create(HWND parent, const RECT& pixels, bool multiLine);
    void Destroy();

    int32_t hWnd() const { return static_cast<int32_t>(hwnd_); }
    std::string Text() const;
    void SetText(const std::string& text);
    bool MultiLine() const { return multiLine_; }
    bool Locked() const;
    void SetLocked(bool locked);
    // The caret position, or the start of the selection. Setting it ends any selection there.
    int32_t SelStart() const;
    void SetSelStart(int32_t start); // 380 below 0
    int32_t SelLength() const;
    void SetSelLength(int32_t length); // 380 below 0; runs on from SelStart, up to the end of the text

  private:
    HWND hwnd_ = 0;
    bool multiLine_ = false;
};

} // namespace plat::host
