// The window half of the platform: windows and their classes, procedures and properties, messages,
// the message queue and modal loops, timers, input (mouse, keyboard, hooks, cursors), activation,
// focus and capture, invalidation and painting.
//
// Calls keep the familiar names, arguments and constant values and never throw: a call that cannot be
// made returns 0 (or the failure value that call is known to give) and changes nothing. Everything runs on
// one thread.
//
// Index: types and records; window styles; messages; window calls; messages and loops; timers; input;
// painting; cursors; menus; system metrics and parameters; message boxes and sounds.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "uxkit2/core/Types.h"
#include "uxkit2/text/Font.h"

namespace plat {

// ---- types and records --------------------------------------------------------------------------

// Message parameters are wide enough for a pointer to a record (WM_CREATE, WM_WINDOWPOSCHANGED,
// owner-draw records); packed values (positions, key data) use the low 32 bits.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = WORD;
using HINSTANCE = HANDLE;
using HHOOK = HANDLE;
using HMENU = HANDLE;
using SHORT = int16_t;

// A window procedure is named by a 32-bit procedure id so that it can be stored in a window long
// (GWL_WNDPROC) and given back; the code behind an id is a C++ callable.
using WNDPROC = uint32_t;
using WindowProcedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using HOOKPROC = std::function<LRESULT(int code, WPARAM, LPARAM)>;
using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = 0;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = 0; // a brush, or a system colour index + 1
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = 0;
    HMENU hMenu = 0;
    HWND hwndParent = 0;
    int cy = 0, cx = 0, y = 0, x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct WINDOWPOS {
    HWND hwnd = 0;
    HWND hwndInsertAfter = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    UINT flags = 0;
};

struct PAINTSTRUCT {
    HDC hdc = 0;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

constexpr WORD LOWORD(uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
// In the HIWORD of a key message's lParam: the key was already down (an auto-repeat).
constexpr WORD KF_REPEAT = 0x4000;
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<int32_t>((static_cast<uint32_t>(lo) & 0xFFFF) |
                                                    ((static_cast<uint32_t>(hi) & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) {
    return static_cast<WPARAM>((static_cast<uint32_t>(lo) & 0xFFFF) |
                               ((static_cast<uint32_t>(hi) & 0xFFFF) << 16));
}
constexpr LRESULT MAKELRESULT(int lo, int hi) {
    return MAKELPARAM(lo, hi);
}
// Packed positions are signed 16-bit halves.
constexpr int GET_X_LPARAM(LPARAM l) {
    return static_cast<SHORT>(l & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM l) {
    return static_cast<SHORT>((l >> 16) & 0xFFFF);
}
constexpr uint32_t MAKEINTRESOURCE(uint32_t id) {
    return id;
}

// ---- window styles ------------------------------------------------------------------------------

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
constexpr DWORD WS_EX_RTLREADING = 0x00002000;
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_SAVEBITS = 0x0800;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Window longs.
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// GetAncestor.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = 0xFFFFFFFFu;
constexpr HWND HWND_NOTOPMOST = 0xFFFFFFFEu;
constexpr HWND HWND_BROADCAST = 0xFFFFu;

// ---- messages -----------------------------------------------------------------------------------

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_SETTINGCHANGE = WM_WININICHANGE;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_USER = 0x0400;
// RegisterWindowMessage hands out ids from here on.
constexpr UINT kFirstRegisteredMessage = 0xC000;

// WM_SIZE.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_ACTIVATE.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// WM_MOUSEACTIVATE results.
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// WM_SYSCOMMAND.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_CONTEXTHELP = 0xF180;

// Mouse key flags (wParam of mouse messages).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// Hit-test codes (WM_NCHITTEST).
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTGROWBOX = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;
constexpr LRESULT HTHELP = 21;

// ---- the standard "Edit" window class ----------------------------------------------------------

// Edit styles.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_NUMBER = 0x2000;

// Edit messages. Positions are characters of the window's text.
constexpr UINT EM_GETSEL = 0x00B0; // wParam, lParam: DWORD* start and end (either may be null)
constexpr UINT EM_SETSEL = 0x00B1; // wParam start (-1: no selection), lParam end (-1: the end)
constexpr UINT EM_SETREADONLY = 0x00CF;

// Edit notifications (WM_COMMAND to the parent, HIWORD of wParam).
constexpr WORD EN_CHANGE = 0x0300;

// ---- windows ------------------------------------------------------------------------------------

// Procedures: register a callable to get its 32-bit id. DefWindowProcId() names DefWindowProc.
WNDPROC RegisterWindowProc(WindowProcedure proc);
BOOL UnregisterWindowProc(WNDPROC id);
WNDPROC DefWindowProcId();

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* out);
int GetClassName(HWND hwnd, char* buffer, int size);
std::string GetClassNameOf(HWND hwnd);

// The largest window, in pixels a side: its surface then holds at most 64 M pixels (256 MB), as much
// as the largest bitmap. Windows asked to be larger are made this large.
constexpr int kMaxWindowExtent = 8192;
// Window positions are kept within this many pixels of their parent's origin, so that screen
// coordinates (the sums of positions down a chain of windows) stay far from overflowing.
constexpr int kMaxWindowCoordinate = 1 << 24;

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param);
inline HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId, instance,
                          param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd); // the window and every ancestor visible
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable); // returns whether it was disabled before
BOOL IsChild(HWND parent, HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
HINSTANCE GetModuleHandle(const char* moduleName); // 0 or nullptr: the application's instance
HWND GetDesktopWindow();

HWND GetParent(HWND hwnd); // the parent of a child window, the owner of a top-level one
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName);
BOOL EnumChildWindows(HWND parent, const std::function<BOOL(HWND)>& fn); // every descendant, z-order
BOOL EnumWindows(const std::function<BOOL(HWND)>& fn);                   // top-level windows, z-order

LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value); // returns the previous value; 0 on failure
BOOL AddWindowStyle(HWND hwnd, DWORD bits);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
std::string GetWindowTextOf(HWND hwnd);

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Window properties: 32-bit values under case-insensitive names; they go with the window.
BOOL SetProp(HWND hwnd, const char* name, HANDLE value);
HANDLE GetProp(HWND hwnd, const char* name); // 0 when absent
HANDLE RemoveProp(HWND hwnd, const char* name);
// Calls fn for each property in the order they were set; stops when fn returns FALSE. -1 if none.
int EnumProps(HWND hwnd, const std::function<BOOL(HWND, const char*, HANDLE)>& fn);

// ---- geometry, visibility, activation, focus, capture ----------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* out); // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* out); // (0, 0, width, height)
// The three below saturate at the ends of the int range instead of overflowing.
BOOL ClientToScreen(HWND hwnd, POINT* p);
BOOL ScreenToClient(HWND hwnd, POINT* p);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* out);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL ShowWindow(HWND hwnd, int cmd); // returns whether the window was visible before
BOOL BringWindowToTop(HWND hwnd);
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);

HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetCapture();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();

// ---- messages, queue and loops ------------------------------------------------------------------

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam); // hwnd 0: a thread message
void PostQuitMessage(int exitCode);
// Waits (through the backend) until a message is there; FALSE on WM_QUIT, -1 when no message can
// come any more (a headless system with nothing left to do).
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
UINT RegisterWindowMessage(const char* name);
DWORD GetMessageTime();
BOOL WaitMessage();

// Handles every message that is ready, then returns; the "process pending input" call.
void DoEvents();
// Runs a nested message loop until done() returns true (checked before each message). Returns false
// when the loop ended otherwise: WM_QUIT (which is posted again for the outer loop), no more input, or
// kMaxModalLoopDepth loops already running (then it returns at once, without running).
bool RunModalLoop(const std::function<bool()>& done);
// Each nested loop runs on the stack of the one that opened it; beyond this depth a new one is refused
// rather than let the stack overflow.
constexpr int kMaxModalLoopDepth = 64;
int ModalLoopDepth(); // how many RunModalLoop calls are running now
// The main loop: runs until WM_QUIT (returns its exit code) or until no more input can come (-1).
int RunMessageLoop();

// ---- timers -------------------------------------------------------------------------------------

// Time in milliseconds on the backend's clock (virtual when headless). GetTickCount wraps after 49.7
// days, as message times do; timers run on GetTickCount64 and never wrap.
DWORD GetTickCount();
uint64_t GetTickCount64();
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, uintptr_t id);
// Timers of the host (no window): the callback runs between messages like a window timer.
uintptr_t SetHostTimer(UINT elapse, std::function<void()> callback);
BOOL KillHostTimer(uintptr_t id);
void Sleep(DWORD ms); // headless: moves the virtual clock; real: sleeps

// ---- keyboard -----------------------------------------------------------------------------------

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_KANA = 0x15;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F4 = 0x73;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;

// Key state: bit 15 set while down; bit 0 the toggle (Caps, Num, Scroll Lock, Insert).
SHORT GetKeyState(int vk);      // as of the message being handled
SHORT GetAsyncKeyState(int vk); // as of now

// Thread hooks: only the keyboard kind exists.
constexpr int WH_KEYBOARD = 2;
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;
HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---- painting -----------------------------------------------------------------------------------

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ALLCHILDREN = 0x0080;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase); // rect nullptr: the whole client area
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetWindowDC(HWND hwnd); // the whole window, frame included
// GetDC(hwnd) and ReleaseDC(hwnd, hdc) are declared in gdi/Gdi.h.

// Where a child window holds this colour its parent shows through. CLR_NONE switches it off.
BOOL SetWindowMaskColour(HWND hwnd, COLORREF colour);

// A window that keeps its own picture draws straight into its surface, at any time, through a
// surface context: there is no second image to copy from, and its WM_PAINT has nothing to draw, only
// PaintDrawnSurface to call. The context covers the whole window, frame included, follows the window
// when it is resized, draws nothing once the window is gone, and is deleted with DeleteDC. What it
// draws reaches the screen when the window is painted: invalidating a part and updating the window
// shows that part, and the rest of the window stays as the screen last showed it.
HDC CreateSurfaceDC(HWND hwnd);
// Ends a paint of a window whose surface already holds its picture: has the screen composed again
// where the window was invalid and validates it, as BeginPaint and EndPaint would without drawing.
BOOL PaintDrawnSurface(HWND hwnd);

// ---- cursors ------------------------------------------------------------------------------------

constexpr uint32_t IDC_ARROW = 32512;
constexpr uint32_t IDC_IBEAM = 32513;
constexpr uint32_t IDC_WAIT = 32514;
constexpr uint32_t IDC_CROSS = 32515;
constexpr uint32_t IDC_UPARROW = 32516;
constexpr uint32_t IDC_SIZE = 32640;
constexpr uint32_t IDC_ICON = 32641;
constexpr uint32_t IDC_SIZENWSE = 32642;
constexpr uint32_t IDC_SIZENESW = 32643;
constexpr uint32_t IDC_SIZEWE = 32644;
constexpr uint32_t IDC_SIZENS = 32645;
constexpr uint32_t IDC_SIZEALL = 32646;
constexpr uint32_t IDC_NO = 32648;
constexpr uint32_t IDC_HAND = 32649;
constexpr uint32_t IDC_APPSTARTING = 32650;
constexpr uint32_t IDC_HELP = 32651;

// Instance 0 with an IDC_* id gives the shared standard pointer (never destroy it).
HCURSOR LoadCursor(HINSTANCE instance, uint32_t id);
HCURSOR SetCursor(HCURSOR cursor); // returns the previous one; 0 hides the pointer
HCURSOR GetCursor();               // the pointer shown
// Overrides every window's pointer with this one, screen-wide, until it is called with 0 (the
// host's busy pointer). Returns the previous override; 0 for a handle that is not a cursor.
HCURSOR SetScreenCursor(HCURSOR cursor);
// The IDC_* id of a standard pointer, 0 for any other cursor (custom icons).
uint32_t StandardCursorId(HCURSOR cursor);
BOOL GetCursorPos(POINT* out);
BOOL SetCursorPos(int x, int y); // moves the pointer as the user would (a mouse move follows)

// ---- menus --------------------------------------------------------------------------------------

// A menu is an ordered list of entries. An entry is a command (its identifier), a separator, or a
// sub-menu entry that opens the menu it holds; any entry may be owner-drawn, carry a text and a 32-bit
// item data value. A menu handed to a sub-menu entry belongs to that entry: it has one place at a time,
// never its own entry or one of its sub-menus', and is destroyed with the entry (DeleteMenu,
// DestroyMenu of a menu above it, ModifyMenu giving the entry something else to hold).
//
// Menu handles come from the handle table, so they are never given out twice and never name another
// kind of object. Every handle is above 0xFFFF, and command identifiers are 16-bit (what WM_COMMAND
// carries): a value is therefore either a command identifier or a menu handle, never both. A sub-menu
// entry made by AppendMenu, InsertMenu or ModifyMenu takes its menu's handle as its identifier, so
// that MF_BYCOMMAND finds it by that handle; should the entry come to hold another menu or none, that
// identifier follows (becoming 0 with none).
//
// An item is named MF_BYPOSITION (0-based) or MF_BYCOMMAND; by command, the first entry with that
// identifier is taken, searching each entry's sub-menu, depth first, right after the entry.

// The entry flags. MF_ names are the older spelling used by AppendMenu and friends; MFT_ (the entry's
// type) and MFS_ (its state) are the fields of MENUITEMINFO. Bit images as entries are not kept.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020; // starts a new column, with a dividing bar
constexpr UINT MF_MENUBREAK = 0x0040;    // starts a new column without a bar
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000; // in WM_MENUSELECT and WM_MENUCHAR: the window menu
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000; // in WM_MENUSELECT: chosen with the mouse

constexpr UINT MFT_STRING = 0x0000;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x0200; // a checked entry shows a bullet instead of a tick
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RIGHTORDER = 0x2000;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;

constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_GRAYED = 0x0003; // either bit makes the entry unselectable
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_UNCHECKED = 0x0000;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_UNHILITE = 0x0000;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

// Which fields of MENUITEMINFO a call reads or writes.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010; // the older form: the type, and the text of a text entry
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_FTYPE = 0x0100;

// Answers to WM_MENUCHAR, in the high word of the result.
constexpr LRESULT MNC_IGNORE = 0;
constexpr LRESULT MNC_CLOSE = 1;
constexpr LRESULT MNC_EXECUTE = 2;
constexpr LRESULT MNC_SELECT = 3;

// One entry's fields. Callers set cbSize (the default is right) and fMask. The text travels through
// dwTypeData: on reading, cch is the buffer's size in bytes and comes back as the text's length (a
// null dwTypeData asks for the length alone); the copy is cut short at a whole UTF-8 character.
struct MENUITEMINFO {
    UINT cbSize = sizeof(MENUITEMINFO);
    UINT fMask = 0;
    UINT fType = 0;  // MFT_ flags
    UINT fState = 0; // MFS_ flags
    UINT wID = 0;
    HMENU hSubMenu = 0;
    HBITMAP hbmpChecked = 0; // kept for the drawing, not owned
    HBITMAP hbmpUnchecked = 0;
    DWORD dwItemData = 0;
    char* dwTypeData = nullptr;
    UINT cch = 0;
};

HMENU CreatePopupMenu();
HMENU CreateMenu(); // a menu bar; its entries are kept as a popup menu's are
// Destroys the menu and every menu its entries hold; an entry that held it keeps its place, holding
// nothing. FALSE for a handle that is not a menu.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// `newItem` is the entry's text. An owner-drawn or separator entry may instead be given its item data
// (the overloads taking a DWORD). With MF_POPUP, `idOrSubMenu` is the menu the entry holds.
BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrSubMenu, const char* newItem);
BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrSubMenu, DWORD itemData);
// Inserts before `item`; by position, the entry count or 0xFFFFFFFF appends.
BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT idOrSubMenu, const char* newItem);
BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT idOrSubMenu, DWORD itemData);
// Rewrites the entry from the flags as AppendMenu would make it, keeping its place; a sub-menu it held
// and no longer holds is destroyed.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT idOrSubMenu, const char* newItem);
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT idOrSubMenu, DWORD itemData);
// RemoveMenu hands the entry's sub-menu back to the caller, who then owns it; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);

int GetMenuItemCount(HMENU menu); // -1 for a handle that is not a menu
// The identifier of the entry at `pos`; 0xFFFFFFFF for a sub-menu entry or a position with no entry.
UINT GetMenuItemID(HMENU menu, int pos);
HMENU GetSubMenu(HMENU menu, int pos); // 0 when the entry holds no menu
// MIIM_TYPE cannot be mixed with MIIM_FTYPE or MIIM_STRING; setting MIIM_SUBMENU does not destroy the
// menu the entry held before, which goes back to the caller as with RemoveMenu.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
// Copies the entry's text, at most size - 1 bytes cut at a whole UTF-8 character, and returns the
// bytes copied; with a null buffer, returns the text's length. 0 when there is no such entry.
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// The entry's MF_ flags; for a sub-menu entry the held menu's entry count is in bits 8 to 15 and only
// the low byte holds flags. 0xFFFFFFFF when there is no such entry.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Both return the previous MF_CHECKED / MF_GRAYED | MF_DISABLED bits, 0xFFFFFFFF for no such entry.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable);

// ---- system metrics -----------------------------------------------------------------------------

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXSMSIZE = 52;
constexpr int SM_CYSMSIZE = 53;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
int GetSystemMetrics(int index);
UINT GetDoubleClickTime();

// ---- system parameters --------------------------------------------------------------------------

// The sizes and fonts of window captions, menus, status bars and message boxes, in the single-byte
// layout of 340 bytes. Callers set cbSize before asking for it.
struct NONCLIENTMETRICS {
    UINT cbSize = 340;
    int iBorderWidth = 0; // the sizing border beyond the dialog frame
    int iScrollWidth = 0;
    int iScrollHeight = 0;
    int iCaptionWidth = 0; // caption buttons
    int iCaptionHeight = 0;
    LOGFONT lfCaptionFont;
    int iSmCaptionWidth = 0; // tool window caption buttons
    int iSmCaptionHeight = 0;
    LOGFONT lfSmCaptionFont;
    int iMenuWidth = 0; // menu bar buttons
    int iMenuHeight = 0;
    LOGFONT lfMenuFont;
    LOGFONT lfStatusFont;
    LOGFONT lfMessageFont;
};
static_assert(sizeof(NONCLIENTMETRICS) == 340);

constexpr UINT SPI_GETICONTITLELOGFONT = 0x001F; // pv: LOGFONT
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029; // pv: NONCLIENTMETRICS with cbSize 340

// The desktop's settings. The sizes agree with GetSystemMetrics; the fonts are the classic desktop's
// 8-point "Tahoma" (bold for captions) at the screen's resolution. FALSE, with nothing written, for an
// unknown action, a null pv or a record whose cbSize (or a non-zero param) is not its size.
BOOL SystemParametersInfo(UINT action, UINT param, void* pv, UINT winIni);

// ---- message boxes and sounds -------------------------------------------------------------------

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shown by the backend: a real dialog with SDL, a recorded entry answered from a script headless.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);

} // namespace plat
