// Every play script of this folder, played in-process against its form and compared with the
// transcript kept beside it: NAME.play is the script, NAME.expected what `uxkit2 play` prints for it
// (its error output, if any, after its normal output). A new script joins by being put here.
//
// The opening comment lines of a script say what else the run needs and checks; play itself skips
// them as comments:
//   # form: FILE     the form it drives, relative to the script (needed)
//   # exit: CODE     the exit code the play command must give (0 when not said)
//   # opens: ADDRESS an address the form must ask the shell to open, one line each, in order (none
//                    when not said); every run has an opener that records the address and refuses it
//                    as a machine without a browser does, so that the message shown is the same
// The probe control of probe.uxf exists only in this test program; scripts on the library's own forms
// print the same transcript when run as `UXKIT2_SHELL_OPEN=off uxkit2 play FORM NAME.play`.
//
// When a transcript differs, the failure shows both as a line diff and the printed transcript is
// written to the build folder as tests/play-actual/NAME.actual. To accept changed output on purpose,
// run the tests with UXKIT2_UPDATE_EXPECTED=1: the printed transcripts are written into the .expected
// files of the source tree (look at the diff before committing them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "PlayCommand.h"
#include "Probe.h"
#include "support/LineDiff.h"
#include "support/SourceTree.h"
#include "uxkit2/services/Shell.h"

namespace {

namespace fs = std::filesystem;

// The folder of the scripts, or empty when the source tree is not known (reported by the tests).
fs::path ScriptFolder() {
    const char* source = std::getenv("UXKIT2_SOURCE_DIR");
    return source ? fs::path(source) / "tests" / "tool" : fs::path();
}

// The names (without extension) of the folder's files with the extension, in order.
std::vector<std::string> NamesWithExtension(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code ec;
    if (folder.empty()) return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool ReadFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

struct Directives {
    std::string form;
    int exitCode = 0;
    std::vector<std::string> opens;
    std::string fault; // what is wrong with the directives; empty when nothing
};

// Reads the directives from the comment lines before the script's first command. Other comments there
// are plain comments, colons and all.
Directives ReadDirectives(const std::string& script) {
    Directives d;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (line.empty()) continue;
        if (line[0] != '#') break;
        const std::string text = Trimmed(line.substr(1));
        const size_t colon = text.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = text.substr(0, colon), value = Trimmed(text.substr(colon + 1));
        if (key == "form") {
            d.form = value;
        } else if (key == "exit") {
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
                d.fault = "\"# exit:\" wants a number, not \"" + value + "\"";
            else
                d.exitCode = std::atoi(value.c_str());
        } else if (key == "opens") {
            d.opens.push_back(value);
        }
    }
    if (d.form.empty() && d.fault.empty()) d.fault = "no \"# form: FILE\" line at the top";
    return d;
}

bool UpdateRequested() {
    const char* update = std::getenv("UXKIT2_UPDATE_EXPECTED");
    return update && std::string(update) == "1";
}

// The shell opener of one run: records each address and refuses it; the previous opener comes back
// at the end of the run, whatever happens in it.
class RecordingOpener {
  public:
    RecordingOpener()
        : previous_(plat::SetShellOpener([this](const std::string& file) {
              opened_.push_back(file);
              return plat::SE_ERR_NOASSOC;
          })) {}
    ~RecordingOpener() { plat::SetShellOpener(std::move(previous_)); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;
    const std::vector<std::string>& opened() const { return opened_; }

  private:
    std::vector<std::string> opened_;
    plat::ShellOpener previous_;
};

class PlayScript : public testing::TestWithParam<std::string> {};

TEST_P(PlayScript, PrintsItsExpectedTranscript) {
    ASSERT_TRUE(uxtest::RegisterProbe());
    const fs::path folder = ScriptFolder();
    const fs::path script = folder / (GetParam() + ".play"),
                   expectedFile = folder / (GetParam() + ".expected");
    std::string text;
    ASSERT_TRUE(ReadFile(script, text)) << "cannot read " << script;
    const Directives d = ReadDirectives(text);
    ASSERT_TRUE(d.fault.empty()) << script.string() << ": " << d.fault;

    std::ostringstream out, err;
    int code = 0;
    std::vector<std::string> opened;
    {
        RecordingOpener opener;
        code = uxkit2tool::Play({(folder / d.form).string(), script.string()}, out, err);
        opened = opener.opened();
    }
    const std::string actual = out.str() + err.str();
    EXPECT_EQ(code, d.exitCode) << "the exit code of " << script.string();
    EXPECT_EQ(opened, d.opens) << "the addresses opened by " << script.string();

    const fs::path actualFile = fs::path(UXKIT2_PLAY_ACTUAL_DIR) / (GetParam() + ".actual");
    std::error_code ec;
    std::string expected;
    const bool known = ReadFile(expectedFile, expected);
    if (known && expected == actual) {
        fs::remove(actualFile, ec); // left by an earlier failing run
        return;
    }
    if (UpdateRequested()) {
        ASSERT_TRUE(WriteFile(expectedFile, actual)) << "cannot write " << expectedFile;
        std::cout << "[  UPDATED ] " << expectedFile.string() << "\n";
        return;
    }
    fs::create_directories(actualFile.parent_path(), ec);
    const std::string kept =
        WriteFile(actualFile, actual) ? "The printed transcript is in " + actualFile.string() + ".\n" : "";
    ADD_FAILURE() << (known ? "the transcript differs from " : "there is no ") << expectedFile.string()
                  << "\n"
                  << "(- expected, + printed)\n"
                  << uxtest::LineDiff(expected, actual) << kept
                  << "Run with UXKIT2_UPDATE_EXPECTED=1 to make the printed transcript the expected one.";
}

// The test names are the script names with what a test name cannot hold made '_'.
std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Folder, PlayScript, testing::ValuesIn(NamesWithExtension(ScriptFolder(), ".play")),
                         TestName);

// A transcript whose script was renamed or deleted would otherwise lie there unchecked.
TEST(PlayScriptFolder, HoldsScriptsAndNoTranscriptWithoutItsScript) {
    const fs::path folder = uxtest::SourcePath("tests/tool");
    ASSERT_FALSE(folder.empty());
    const std::vector<std::string> scripts = NamesWithExtension(folder, ".play");
    EXPECT_FALSE(scripts.empty()) << "no play scripts in " << folder;
    for (const std::string& name : NamesWithExtension(folder, ".expected"))
        EXPECT_TRUE(std::binary_search(scripts.begin(), scripts.end(), name))
            << name << ".expected has no " << name << ".play beside it";
}

} // namespace
