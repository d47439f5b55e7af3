#include "uxkit2/design/frmAboutX.h"

#include <exception>
#include <vector>

#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/framework/modErrors.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/MessageBox.h"
#include "uxkit2/services/Shell.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

using plat::host::DialogPart;
using plat::host::StdFont;

namespace {

constexpr uint32_t kWindowColour = 0x80000005;
constexpr uint32_t kWindowTextColour = 0x80000008;
constexpr uint32_t kButtonFace = 0x8000000F;
constexpr uint32_t kButtonShadow = 0x80000010;
constexpr uint32_t kButtonHighlight = 0x80000014;
// The hot spot is on the raised finger's column (x 12 to 13), one row above its top at y 6, so it
// lands on the black outline at the fingertip.
constexpr int kHotSpotX = 12, kHotSpotY = 5;

// The hand with the index finger raised: the finger, three folded fingers, the palm and the thumb.
bool InHand(int x, int y) {
    if (x >= 12 && x <= 13 && y >= 6 && y <= 18) return true;
    if (x >= 15 && x <= 22 && y >= 12 && y <= 26) return true;
    if (x >= 10 && x <= 22 && y >= 17 && y <= 26) return true;
    // The thumb's lower edge slopes with integer division: at x 9 and 8 it ends at row 21, at x 7
    // and 6 at row 20 (21 - 3/2).
    return x >= 6 && x <= 9 && y >= 16 && y <= 21 - (9 - x) / 2;
}

// 0 transparent, 1 black outline, 2 white body.
int HandPixel(int x, int y) {
    if (InHand(x, y)) {
        // The creases between the folded fingers.
        if ((x == 17 || x == 20) && y >= 12 && y <= 15) return 1;
        return 2;
    }
    // Outside the hand, a pixel is outline when one of its four direct neighbours is inside; the
    // dx/dy test skips the diagonals, giving a one-pixel border.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx == 0 || dy == 0) && InHand(x + dx, y + dy)) return 1;
    return 0;
}

// The link labels' pointer: 32 x 32, hot spot at the fingertip.
plat::HCURSOR MakeHandCursor() {
    // One bit per pixel and 32 pixels per row make 4 bytes per row, 128 in all. The leftmost pixel
    // is the high bit, so x 10 sets 0x80 >> 2 in byte y*4 + 1. Only pixels where HandPixel gives 0
    // are set.
    std::vector<uint8_t> mask(32 * 4, 0);
    std::vector<uint32_t> colour(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int p = HandPixel(x, y);
            if (p == 0) mask[y * 4 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            // Outline and transparent pixels are both black here; only the mask tells them apart.
            colour[y * 32 + x] = p == 2 ? 0xFFFFFF : 0;
        }
    // The cursor keeps its own copies of the two bitmaps.
    const plat::GdiObject maskBitmap(plat::CreateBitmap(32, 32, 1, 1, mask.data()));
    const plat::GdiObject colourBitmap(plat::CreateBitmap(32, 32, 1, 32, colour.data()));
    plat::ICONINFO info;
    // FALSE makes this a cursor rather than an icon, so the hot spot fields are used.
    info.fIcon = plat::FALSE;
    info.xHotspot = kHotSpotX;
    info.yHotspot = kHotSpotY;
    info.hbmMask = maskBitmap.get();
    info.hbmColor = colourBitmap.get();
    return plat::CreateIconIndirect(&info);
}

// The product logo: a blue tile with two stacked white panes.
plat::HBITMAP MakeLogo() {
    std::vector<uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool edge = x == 0 || y == 0 || x == 31 || y == 31;
            // The two panes are 20 columns wide (x 6 to 25). The upper one covers rows 6 to 13 and
            // the lower one rows 17 to 25, so the lower pane is one row taller.
            bool pane = (x >= 6 && x <= 25) && ((y >= 6 && y <= 13) || (y >= 17 && y <= 25));
            px[y * 32 + x] = edge ? 0x00003C78 : pane ? 0x00FFFFFF : 0x001E64C8;
        }
    return plat::CreateBitmap(32, 32, 1, 32, px.data());
}

std::shared_ptr<StdFont> MakeFont(const char* name, bool bold) {
    // Every font in the box is 8.25 point; only the face and the weight differ.
    return std::make_shared<StdFont>(name, 8.25, bold);
}

} // namespace

// 5250 x 3750 twips is the area the layout is drawn in: the OK button ends 105 twips from its right
// edge and 90 from its bottom. The window's frame and caption come around it; taken as the outer size
// they would cover all but the top rows of the button.
frmAboutX::frmAboutX()
    : dialog_("About Vorel ActiveX Components", 5250, 3750, kWindowColour, MakeFont("Tahoma", false)) {
    auto add = [this](DialogPart p) -> DialogPart& { return dialog_.Add(std::move(p)); };
    // One part value serves both grey bands. It is first added as the left strip (index 1, 825
    // wide, full height), then changed into the bottom strip (index 0) and added again.
    DialogPart band{.kind = DialogPart::Shape, .name = "shpAbout", .index = 1, .width = 825, .height = 3660};
    band.backColor = kButtonFace;
    add(band);
    // The vertical shadow runs from -135 down 3375 twips to 3240, just past the bottom band's top
    // at 3195.
    add({.kind = DialogPart::Line,
         .name = "lneShad",
         .index = 1,
         .left = 810,
         .top = -135,
         .height = 3375,
         .foreColor = kButtonShadow});
    band.index = 0;
    band.top = 3195;
    // 5550 is wider than the 5250 layout, so the bottom band and its two lines reach past the
    // right edge.
    band.width = 5550;
    band.height = 645;
    add(band);
    add({.kind = DialogPart::Line,
         .name = "lneShad",
         .index = 0,
         .top = 3195,
         .width = 5550,
         .foreColor = kButtonShadow});
    // The highlight lies 15 twips below the shadow line at 3195, which gives the band a two-tone
    // top edge.
    add({.kind = DialogPart::Line,
         .name = "lneHigh",
         .index = 0,
         .top = 3210,
         .width = 5550,
         .foreColor = kButtonHighlight});
    add({.kind = DialogPart::Picture,
         .name = "imgLogo",
         .left = 150,
         .top = 135,
         .width = 480,
         .height = 480,
         .picture = MakeLogo()});
    // The design caption is replaced with AppText in Load. If that step fails, the design caption
    // stays.
    add({.kind = DialogPart::Label,
         .name = "lblApp",
         .left = 945,
         .top = 135,
         .caption = "Application Name and Version",
         .foreColor = kWindowTextColour,
         .backColor = kWindowColour,
         .font = MakeFont("Arial", true),
         .autoSize = true});
    // The fixed width with word wrap keeps the CopyText lines inside the layout, since 945 + 4155
    // = 5100.
    add({.kind = DialogPart::Label,
         .name = "lblCopy",
         .left = 945,
         .top = 450,
         .width = 4155,
         .caption = "Application Comments, Copyright and Trademarks",
         .foreColor = 0x000000,
         .backColor = kWindowColour,
         .autoSize = true,
         .wordWrap = true});
    // Each link shows its caption and keeps the address to open in tag. The click handler passes
    // only the index, so LinkClick finds the label again by name and index.
    auto link = [&](int index, int top, std::string target, const char* tip) {
        add({.kind = DialogPart::LinkLabel,
             .name = "lblWeb",
             .index = index,
             .left = 945,
             .top = top,
             .caption = index == 0 ? kMakerWebAddress : SupportEmail(),
             .tag = std::move(target),
             .toolTipText = tip,
             .foreColor = 0xFF0000,
             .backColor = kWindowColour,
             .font = MakeFont("Tahoma", true),
             .autoSize = true,
             .onClick = [this](DialogPart& p) { LinkClick(p.index); }});
    };
    link(0, 2610, kMakerWebAddress, "Click to visit Vorel Software Online on the web");
    // %APP% is filled in at click time from lblApp's caption, and then spaces become %20. A title
    // "UxKit2 Common Controls 1.2.3" gives the subject UxKit2%20Common%20Controls%201.2.3.
    link(1, 2835, "mailto:" + SupportEmail() + "?subject=%APP%",
         "Click to send email to Vorel Technical Support");
    // Being both default and cancel, the button closes the box on Enter as well as Escape.
    add({.kind = DialogPart::CommandButton,
         .name = "cmdOK",
         .left = 4005,
         .top = 3330,
         .width = 1140,
         .height = 330,
         .caption = "OK",
         .isDefault = true,
         .isCancel = true,
         .onClick = [this](DialogPart&) { dialog_.Close(); }});
    dialog_.SetLinkCursor(MakeHandCursor());
    // An hourglass the caller set must not stay over the dialog.
    dialog_.onActivate = [] { plat::SetCursor(plat::LoadCursor(0, plat::IDC_ARROW)); };
    // Load runs after every part exists, because it finds the labels by name.
    Load();
}

void frmAboutX::Load() {
    // Each step on its own: a label whose step fails keeps its design text.
    try {
        dialog_.SetCaption(*dialog_.Find("lblApp"), AppText());
    } catch (const std::exception&) {
    }
    try {
        dialog_.SetCaption(*dialog_.Find("lblCopy"),
                           CopyText(kVersionComments, kVersionCopyright, kVersionTrademarks));
    } catch (const std::exception&) {
    }
}

void frmAboutX::Show() {
    dialog_.ShowModal();
}

std::string frmAboutX::AppText() {
    LibraryVersion v = Version();
    // For version 1.2.3 this gives "UxKit2 Common Controls 1.2.3".
    return std::string(kLibraryTitle) + " " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
           std::to_string(v.revision);
}

std::string frmAboutX::CopyText(std::string comments, const std::string& copyright,
                                const std::string& trademarks) {
    if (!comments.empty()) comments += "\r\r";
    return comments + copyright + "\r\r" + trademarks;
}

std::string frmAboutX::LinkAddress(const std::string& target, const std::string& appText) {
    static const std::string placeholder = "%APP%";
    std::string withApp;
    // compare clamps at the end of the string, so a partial "%AP" tail never matches and is copied
    // as it is.
    for (size_t i = 0; i < target.size();) {
        if (target.compare(i, placeholder.size(), placeholder) == 0) {
            withApp += appText;
            i += placeholder.size();
        } else {
            withApp += target[i++];
        }
    }
    // Encoding runs after substitution, so spaces in the inserted title are encoded too: target
    // "s=%APP%" with "A B" gives "s=A%20B". Only spaces are escaped.
    std::string out;
    for (char c : withApp)
        out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

void frmAboutX::LinkClick(int index) {
    intptr_t result = 0;
    try {
        // The caption read is lblApp's current one: what Load set, or the design text if that step
        // failed.
        DialogPart* label = dialog_.Find("lblWeb", index);
        DialogPart* app = dialog_.Find("lblApp");
        // A missing label becomes error 91, so it is reported in the same message box as other
        // failures.
        if (!label || !app) throw Error(91, "", "Object variable or With block variable not set");
        result = plat::ShellExecute(dialog_.hWnd(), "Open", LinkAddress(label->tag, app->caption), "", "", 5);
    } catch (const Error& e) {
        plat::host::MsgBox(e.Description() + " (" + std::to_string(e.Number()) + ")",
                           plat::host::vbCritical | plat::host::vbOKOnly, "Web Access");
        return;
    }
    // A result of 32 or less is a failure, shown with its number. The dialog stays open either
    // way.
    if (result <= 32)
        plat::host::MsgBox("Unable to run web document (" + std::to_string(result) + ")",
                           plat::host::vbCritical | plat::host::vbOKOnly, "Web Access");
}

// The controls' About method reaches the box through the framework's hook.
[[maybe_unused]] static const bool installed = (SetAboutBoxHandler([] {
                                                    // Each request builds a new box and shows it
                                                    // modally. The box is destroyed when the handler
                                                    // returns, so nothing is kept between showings.
                                                    frmAboutX box;
                                                    box.Show();
                                                }),
                                                true);

} // namespace uxkit2
