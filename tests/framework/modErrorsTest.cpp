// The library's error routines: exact texts in run mode (raised) and design mode (message box).
#include <gtest/gtest.h>

#include <sstream>

#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/framework/modErrors.h"
#include "uxkit2/host/MessageBox.h"

using namespace uxkit2;
using plat::host::MessageBoxLog;

namespace {

// Builds the design-mode prompt the tests expect: the description with its number in parentheses,
// separated by \r\r, then the address from SupportEmail().
std::string Message(const std::string& description, int number) {
    return "An unexpected application error has occured!\r\r" + description + " (" + std::to_string(number) +
           ")\r\rIf this problem continues, please contact Vorel technical support, at " + SupportEmail() +
           ", quoting the above information.";
}

TEST(ErrorReporting, RunModeRaisesWithTheFullSource) {
    // Each test makes its own System; the MessageBoxLog counts below rely on the log starting
    // empty.
    plat::System sys;
    struct Case {
        int32_t number;
        const char* description;
        const char* raised;
    };
    // With number 380, an empty description is replaced by "Invalid property value"; any other
    // description is raised as given.
    const Case cases[] = {
        {380, "Cannot set Font to Nothing", "Cannot set Font to Nothing"},
        {380, "", "Invalid property value"}, // left to the standard text
        {errIndexOutOfBounds, "Index out of bounds", "Index out of bounds"},
        {errNoRegistryKeyName, "No registry key name specified.", "No registry key name specified."},
    };
    for (const Case& c : cases) {
        try {
            ReportError("rkxToolbar", true, "Font (Set)", c.number, c.description);
            ADD_FAILURE() << "not raised";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), c.number);
            // The source joins "UxKit2.", the control name, a colon and the member.
            EXPECT_EQ(e.Source(), "UxKit2.rkxToolbar:Font (Set)");
            EXPECT_EQ(e.Description(), c.raised);
        }
    }
    // Run mode only raises; no message box is shown.
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST(ErrorReporting, DesignModeShowsACriticalMessageBoxInstead) {
    plat::System sys;
    EXPECT_NO_THROW(ReportError("rkxToolbar", false, "Font (Set)", 380, "Cannot set Font to Nothing"));
    EXPECT_NO_THROW(ReportError("rkxContainer", false, "BackStyle (Let)", 380, ""));
    ASSERT_EQ(MessageBoxLog().size(), 2u);
    // In design mode the title carries no member, and the box is critical with an OK button only.
    EXPECT_EQ(MessageBoxLog()[0].title, "UxKit2.rkxToolbar");
    EXPECT_EQ(MessageBoxLog()[0].buttons, plat::host::vbCritical | plat::host::vbOKOnly);
    EXPECT_EQ(MessageBoxLog()[0].prompt, Message("Cannot set Font to Nothing", 380));
    EXPECT_EQ(MessageBoxLog()[1].title, "UxKit2.rkxContainer");
    EXPECT_EQ(MessageBoxLog()[1].prompt, Message("Invalid property value", 380));
}

TEST(ErrorReporting, UnexpectedErrorsAreRaisedAgainOrShownWithTheFullSource) {
    plat::System sys;
    try {
        throw Error(errIndexOutOfBounds, "UxKit2.Buttons:Item (Get)", "Index out of bounds");
    } catch (...) {
        try {
            ReportUnexpectedError("rkxToolbar", true, "Load");
            ADD_FAILURE() << "not raised";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), errIndexOutOfBounds);
            // The number and description come from the caught error, but the source is rebuilt
            // from the control and member that are passed in.
            EXPECT_EQ(e.Source(), "UxKit2.rkxToolbar:Load");
            EXPECT_EQ(e.Description(), "Index out of bounds");
        }
        ReportUnexpectedError("rkxToolbar", false, "Load");
    }
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    // Unlike with ReportError, the design-mode title here includes the member.
    EXPECT_EQ(MessageBoxLog()[0].title, "UxKit2.rkxToolbar:Load");
    EXPECT_EQ(MessageBoxLog()[0].prompt, Message("Index out of bounds", errIndexOutOfBounds));
    // Nothing current: nothing to report.
    EXPECT_NO_THROW(ReportUnexpectedError("rkxToolbar", true, "Load", nullptr));
}

TEST(ErrorReporting, CollectionsAlwaysRaiseAndTheProgressBarUsesTheShortSource) {
    plat::System sys;
    try {
        // ReportCollectionError takes no mode flag; its source is the collection name and the
        // member.
        ReportCollectionError("Buttons", "Remove", errIndexOutOfBounds, "Index out of bounds");
    } catch (const Error& e) {
        EXPECT_EQ(e.Source(), "UxKit2.Buttons:Remove");
    }
    try {
        // Without a member, the source is just "UxKit2." followed by the control name.
        ReportErrorWithoutMember("rkxProgressBar", true, 380, "");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.Source(), "UxKit2.rkxProgressBar");
        EXPECT_EQ(e.Description(), "Invalid property value");
    }
    // In design mode the prompt carries the fifth argument, "Overflow", with number 380.
    ReportErrorWithoutMember("rkxProgressBar", false, 380, "", "Overflow");
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0].title, "UxKit2.rkxProgressBar");
    EXPECT_EQ(MessageBoxLog()[0].prompt, Message("Overflow", 380));
}

} // namespace

namespace {

TEST(LibraryTypes, HeaderAndSharedEnumerations) {
    std::ostringstream out;
    PrintTypes(out);
    std::string text = out.str();
    // rfind from position 0 can only match at the start, so this checks that the header is the
    // first line of the PrintTypes output.
    EXPECT_EQ(text.rfind("library UxKit2 2.0 \"Vorel Common Controls 2.0\" helpfile \"UxKit2.chm\"\n", 0),
              0u);
    EXPECT_NE(text.find("enum CCTBBorderStyleConstants\n  tbbsNone = 0\n  tbbsRaised = 1\n"),
              std::string::npos);
    EXPECT_NE(text.find("  ccalBottomRight = 8\n"), std::string::npos);
    EXPECT_NE(text.find("  rrcHKEY_CURRENT_USER = -2147483647\n"), std::string::npos);
}

} // namespace
