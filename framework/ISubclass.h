// The interface through which an object receives the window messages it subscribed to (see
// modSubclass.h). The class itself is a subscriber that does nothing: its WindowProc answers 0.
// Objects that want messages derive from it and override WindowProc.
//
// The subclassing service keeps subscribers in window properties, whose values are 32 bits wide, so
// every ISubclass gets a 32-bit address of its own for as long as it lives. The service holds no
// reference by that address; FromAddress finds the object again and gives nothing once it is gone.
#pragma once
#include <cstdint>
#include <memory>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

enum EMsgResponse : int32_t {
    emrConsume = 0,     // the window's previous procedure is not called
    emrPostProcess = 1, // the previous procedure runs after the subscriber and its result wins
    emrPreprocess = 2,  // the previous procedure runs before the subscriber; its result is dropped
};

class ISubclass : public plat::host::DispatchObject {
  public:
    ISubclass();
    ~ISubclass() override;

    const plat::host::ClassInfo& Class() const override;
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    virtual EMsgResponse MsgResponse() const { return response_; }
    virtual void SetMsgResponse(EMsgResponse response) { response_ = response; }
    // Message parameters keep their full width here: some carry the address of a record
    // (WM_DRAWITEM, WM_MEASUREITEM). The result becomes the message's result.
    virtual plat::LRESULT WindowProc(plat::HWND hWnd, plat::UINT iMsg, plat::WPARAM wParam,
                                     plat::LPARAM lParam);

    // The address under which the subclassing service stores this subscriber; never 0.
    uint32_t Address() const { return address_; }
    // The live subscriber at an address, or nullptr.
    static ISubclass* FromAddress(uint32_t address);

  private:
    uint32_t address_;
    EMsgResponse response_ = emrConsume;
};

} // namespace uxkit2
