// Fuzzes the toolbar's saved layouts: the input makes a set of buttons (keys empty, numeric-looking,
// holding commas, repeated in another case, outside the settings store's characters) and a saved
// text. Load always ends with Redraw as it was, changes everything or nothing, and whatever Save
// accepts, Load gives back as it was saved.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uxkit2/core/System.h"
#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/framework/modRegistry.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/services/Registry.h"
#include "uxkit2/toolbar/rkxToolbar.h"

using namespace uxkit2;
using namespace plat::host;

namespace {

constexpr const char* kPath = "Software\\Fuzz\\Toolbars";
const char* const kKeys[] = {"",    "3D", "7",        ",",    "a",   "A",   "b",
                             "x,y", " a", "\xce\xa9", "\xff", "new", "Open"};

struct Reader {
    std::string_view in;
    uint8_t Byte() {
        if (in.empty()) return 0;
        const auto b = static_cast<uint8_t>(in.front());
        in.remove_prefix(1);
        return b;
    }
};

// Every button's caption (made unique) and visibility, in order.
std::string Arrangement(rkxToolbar& t) {
    std::string out;
    for (const auto& b : *t.Buttons())
        out += b->Caption() + (b->Visible() ? "+" : "-");
    return out;
}

struct Fixture {
    plat::System sys;
    std::shared_ptr<Form> form;
    rkxToolbar* toolbar = nullptr;
    Fixture() {
        const auto dir = std::filesystem::temp_directory_path() / "uxkit2-fuzz-toolbar-layout";
        std::filesystem::create_directories(dir);
        plat::services::SetRegistryDirectory(dir.string());
        Types();
        form = Form::Create("frmMain", true);
        auto x = form->Add("UxKit2.rkxToolbar", "Toolbar1");
        x->Move(0, 0, 200.0f * kTwipsPerPixel, 30.0f * kTwipsPerPixel);
        toolbar = &dynamic_cast<rkxToolbar&>(*x->Object());
    }
};

void Build(rkxToolbar& t, Reader& r) {
    Buttons& buttons = *t.Buttons();
    buttons.Clear();
    const int count = r.Byte() % 10;
    for (int i = 0; i < count; ++i) {
        const uint8_t choice = r.Byte();
        const std::string key = kKeys[(choice & 0x7F) % std::size(kKeys)];
        const std::string caption = "#" + std::to_string(i);
        try {
            buttons.Add("", key, caption, tbsyNormal, int16_t{0}, int16_t{0}, int16_t{0}, "", "", true,
                        (choice & 0x80) == 0);
        } catch (const Error&) {
            // Keys the collection refuses (taken, or read as a position) arrive another way: a copy
            // from a loose button keeps any key.
            auto added = buttons.Add("", "", caption);
            auto loose = std::make_shared<Button>();
            loose->SetKey(key);
            loose->SetCaption(caption);
            buttons.Copy(loose, added);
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
    rkxToolbar& t = *fixture.toolbar;
    Reader r{std::string_view(reinterpret_cast<const char*>(data), size)};
    Build(t, r);
    t.Redraw = (r.Byte() & 1) == 0;
    const bool redraw = t.Redraw;

    // An arbitrary saved text: applied entirely or not at all.
    if (WriteRegistryValue(kPath, "Main", std::string(r.in), kRegSz) != 0) std::abort();
    const std::string before = Arrangement(t);
    try {
        t.Load(kPath, "Main");
    } catch (const Error&) {
        if (Arrangement(t) != before) std::abort();
    }
    if (t.Redraw != redraw) std::abort();

    // Whatever Save accepts comes back as it was saved.
    const std::string saved = Arrangement(t);
    try {
        t.Save(kPath, "Main");
    } catch (const Error& e) {
        if (e.Number() != errLayoutNotSavable) std::abort();
        return 0;
    }
    const size_t n = static_cast<size_t>(t.Buttons()->Count());
    std::vector<size_t> reversed;
    for (size_t p = n; p >= 1; --p)
        reversed.push_back(p);
    t.Buttons()->Reorder(reversed);
    for (const auto& b : *t.Buttons())
        b->SetVisible(!b->Visible());
    t.Load(kPath, "Main");
    if (Arrangement(t) != saved || t.Redraw != redraw) std::abort();
    return 0;
}
