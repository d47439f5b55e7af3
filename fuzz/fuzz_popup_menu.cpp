// Fuzzes the popup menu's store and caption grammar: the input is a sequence of Add, Insert,
// Replace, Remove, ClearSubMenusOfItem, Clear, Caption and flag calls with hostile captions, keys and
// indexes; every item is then measured and drawn headless through the owner's messages. After every
// call the store must hold: parents before their children, unique identifiers, each item in a live
// menu, shortcut keys 0 to 255, captions valid UTF-8. Once the instance is gone no menu is left.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/MenuCaption.h"
#include "uxkit2/framework/pcmPopupMenu.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/user/User.h"

using namespace uxkit2;
using plat::host::Variant;

namespace {

// Pieces that reach every corner of the grammar, mixed with raw bytes.
const char* const kPieces[] = {"-",   "&",      "&&",        "|",    "||",       "^",    "^^",
                               "\t",  "Ctrl",   "+",         "Alt+", "Shift+",   "F",    "F1",
                               "F24", "F99999", "Page Down", " ",    "\xC3\xA9", "\xFF", "\xE2\x82"};

struct Reader {
    std::string_view in;
    uint8_t Byte() {
        if (in.empty()) return 0;
        const auto b = static_cast<uint8_t>(in.front());
        in.remove_prefix(1);
        return b;
    }
    std::string Text() {
        std::string out;
        const int parts = Byte() % 6;
        for (int i = 0; i < parts; ++i) {
            const uint8_t b = Byte();
            if (b & 0x80)
                out += kPieces[b % std::size(kPieces)];
            else
                out += static_cast<char>(Byte());
        }
        return out;
    }
    // An index (sometimes out of range) or a key.
    Variant Key(int32_t count) {
        const uint8_t b = Byte();
        if (b & 1) return Variant(std::string(1, static_cast<char>('a' + b % 4)));
        return Variant(static_cast<int32_t>(b / 2 % (count + 2)));
    }
};

struct Fixture {
    plat::System sys;
    plat::HWND owner = 0;
    Fixture() {
        sys.service<plat::HeadlessBackend>();
        plat::WNDCLASS wc;
        wc.lpfnWndProc = plat::DefWindowProcId();
        wc.lpszClassName = "FuzzOwner";
        plat::RegisterClass(&wc);
        owner = plat::CreateWindowEx(0, "FuzzOwner", "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 200, 200, 0,
                                     0, 0, nullptr);
    }
};

void Check(pcmPopupMenu& m) {
    std::set<uint32_t> ids;
    for (int32_t i = 1; i <= m.Count(); ++i) {
        const int32_t parent = m.ItemParentIndex(i);
        if (parent < 0 || parent >= i) std::abort();
        if (!ids.insert(m.IDForItem(i)).second) std::abort();
        if (m.hMenu(i) && !plat::IsMenu(m.hMenu(i))) std::abort();
        if (m.ShortcutKey(i) < 0 || m.ShortcutKey(i) > 255) std::abort();
        const std::string caption = m.Caption(i);
        if (ValidUtf8(caption) != caption || ValidUtf8(m.AccessKey(i)) != m.AccessKey(i)) std::abort();
    }
}

void Step(pcmPopupMenu& m, Reader& r) {
    const int32_t count = m.Count();
    switch (r.Byte() % 9) {
    case 0: {
        const std::string caption = r.Text();
        const uint8_t b = r.Byte();
        try {
            m.AddItem(caption, "", b, r.Byte() % (count + 2) - (b & 0x40 ? 1 : 0), (b & 3) - 1, b & 4, b & 8,
                      std::string(1, static_cast<char>('a' + b % 4)));
        } catch (const Error&) {
            // A parent that is not an earlier item is refused.
        }
        break;
    }
    case 1: {
        const std::string caption = r.Text();
        m.InsertItem(caption, r.Key(count));
        break;
    }
    case 2: {
        pcmPopupMenu::ItemChanges changes;
        changes.caption = r.Text();
        changes.enabled = (r.Byte() & 1) != 0;
        m.ReplaceItem(r.Key(count), changes);
        break;
    }
    case 3:
        m.RemoveItem(r.Key(count));
        break;
    case 4:
        m.ClearSubMenusOfItem(r.Key(count));
        break;
    case 5:
        if (r.Byte() % 8 == 0) m.Clear();
        break;
    case 6:
        if (count) m.SetCaption(1 + r.Byte() % count, r.Text());
        break;
    case 7:
        if (count) {
            const int32_t i = 1 + r.Byte() % count;
            const uint8_t b = r.Byte();
            m.SetRadioCheck(i, b & 1);
            m.SetDefault(i, b & 2);
            m.SetHeader(i, b & 4);
            m.SetChecked(i, b & 8);
            if (b & 16) m.GroupToggle(i);
        }
        break;
    default:
        m.SetHeaderStyle(r.Byte() & 1);
        m.SetGradientHighlight(r.Byte() & 1);
        break;
    }
}

void DrawAll(pcmPopupMenu& m, plat::HWND owner) {
    plat::MemoryDC canvas(0, 160, 40);
    for (int32_t i = 1; i <= m.Count(); ++i) {
        plat::MEASUREITEMSTRUCT mis;
        mis.CtlType = plat::ODT_MENU;
        mis.itemID = m.IDForItem(i);
        plat::SendMessage(owner, plat::WM_MEASUREITEM, 0, reinterpret_cast<plat::LPARAM>(&mis));
        for (plat::UINT state : {0u, plat::ODS_SELECTED | plat::ODS_CHECKED, plat::ODS_GRAYED}) {
            plat::DRAWITEMSTRUCT dis;
            dis.CtlType = plat::ODT_MENU;
            dis.itemID = m.IDForItem(i);
            dis.itemAction = plat::ODA_SELECT;
            dis.itemState = state;
            dis.hDC = canvas.dc();
            dis.rcItem = plat::RECT{0, 0, static_cast<plat::LONG>(mis.itemWidth % 160),
                                    static_cast<plat::LONG>(mis.itemHeight % 40)};
            plat::SendMessage(owner, plat::WM_DRAWITEM, 0, reinterpret_cast<plat::LPARAM>(&dis));
        }
    }
}

} // namespace

// fontconfig loses a few blocks while it parses its configuration files, once per process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    Reader r{std::string_view(reinterpret_cast<const char*>(data), size)};
    {
        auto m = std::make_shared<pcmPopupMenu>();
        m->SethWndOwner(fixture.owner);
        m->CreateSubClass(fixture.owner);
        for (int steps = 0; !r.in.empty() && steps < 64; ++steps) {
            Step(*m, r);
            Check(*m);
        }
        DrawAll(*m, fixture.owner);
    }
    if (fixture.sys.handles().liveCount(plat::ObjKind::Menu) != 0) std::abort();
    if (pcmPopupMenu::ShortcutHookInstalled()) std::abort();
    return 0;
}
