// Window message subclassing: any ISubclass may subscribe to one message of one window, with several
// subscribers per window and per message. While a window has at least one subscription its procedure
// is SubclassDispatcher; the last unsubscription puts the previous procedure back.
//
// All bookkeeping lives in properties of the window itself (h and m in decimal):
//   "h"       the previous window procedure
//   "Ch"      subscriptions on the window over all messages
//   "h#mC"    subscribers to message m
//   "h#m#n"   the n-th subscriber (from 1) to message m, by its ISubclass address
// so a destroyed window takes its bookkeeping with it. Subscribers are held by address only: each
// unsubscribes before it goes (an entry whose subscriber is gone is passed over, never called).
#pragma once
#include <cstdint>

#include "uxkit2/framework/ISubclass.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

// The service's errors, as numbers given to RaiseSubclassError.
constexpr int32_t errCantSubclass = 13081;
constexpr int32_t errMessageAlreadyHandled = 13082;
constexpr int32_t errInvalidWindow = 13083;
constexpr int32_t errExternalWindow = 13084;

// Raises 13083 for a handle that is not a window, 13084 for another process's window, 13081 when the
// procedure cannot be replaced, 13082 when the subscriber already has this message of this window;
// in each case nothing is subscribed and the window's bookkeeping is as it was. 91 without a subscriber.
void SubscribeMessage(ISubclass* subscriber, plat::HWND hwnd, plat::UINT message);
// Removes the subscription; the last one on the window restores its previous procedure and leaves no
// property behind. A subscriber that does not hold this subscription changes nothing.
void UnsubscribeMessage(ISubclass* subscriber, plat::HWND hwnd, plat::UINT message);

// For a subscriber inside its WindowProc: the previous procedure of the window being dispatched to,
// and the message number being dispatched. A nested dispatch overwrites both, so read them first.
plat::LRESULT CallPreviousProcedure(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                    plat::LPARAM lParam);
int32_t CurrentMessageId();
// For a subscriber inside its WindowProc: what the previous procedure answered when it ran before the
// subscriber (emrPreprocess), so that a subscriber with nothing to add can give that answer back;
// 0 when it did not run first. Overwritten by a nested dispatch like the two above.
plat::LRESULT PreprocessedResult();

// The procedure installed on subscribed windows (its id in this system; registered on first use).
plat::WNDPROC SubclassDispatcherId();
plat::LRESULT SubclassDispatcher(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam);

// A number up to 1000 is raised as it is (standard text, no source); a larger one as the application
// error base plus the number, with the source "UxKit2.WindowProc" and the service's description.
[[noreturn]] void RaiseSubclassError(int32_t number);

} // namespace uxkit2
