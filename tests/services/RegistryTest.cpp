// The registry store: values, keys, damage handling, concurrent writers and crash safety.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"
#include "uxkit2/core/System.h"
#include "uxkit2/services/Registry.h"

using namespace plat;

namespace {

// Each test gets its own System and a fresh temporary folder for the registry, and collects every
// message the registry reports so that tests can count them.
struct RegistryTest : testing::Test {
    System sys;
    uxtest::TempDir dir;
    std::vector<std::string> reports;
    void SetUp() override {
        // Set before any key is touched, so the store files of different tests never meet; the
        // reporter captures this fixture, so reports land in its own vector.
        services::SetRegistryDirectory(dir.path());
        services::SetRegistryReporter([this](const std::string& m) { reports.push_back(m); });
    }
    // Opens or creates a key under HKEY_CURRENT_USER with full access; a failure is recorded as a
    // test failure, and the returned handle then stays 0.
    HKEY create(const char* path) {
        HKEY k = 0;
        EXPECT_EQ(
            RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
        return k;
    }
    // The size counts the terminating NUL, so "1,2,3" is stored as 6 bytes; that is the size the
    // too-small query below is told.
    void setText(HKEY k, const char* name, const std::string& text) {
        ASSERT_EQ(RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }
    // Queries twice: first with no buffer to learn the size, then into a string of that size. The
    // result is cut at the first NUL, so the stored "1,2,3" plus its terminator comes back as
    // "1,2,3". A failing first query gives "<missing>".
    std::string text(HKEY k, const char* name) {
        DWORD type = 0, size = 0;
        if (RegQueryValueEx(k, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return "<missing>";
        std::string s(size, '\0');
        RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(s.data()), &size);
        return s.substr(0, s.find('\0'));
    }
};

TEST_F(RegistryTest, ValuesPersistAcrossHandlesAndIgnoreCase) {
    HKEY k = create("Software\\Vorel\\Layouts");
    setText(k, "Main", "1,2,3");
    uint32_t n = 7;
    // The DWORD is stored as the 4 raw bytes of the uint32_t.
    ASSERT_EQ(RegSetValueEx(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4), ERROR_SUCCESS);
    RegCloseKey(k);

    HKEY again = 0;
    // Every path segment is spelt in a different case from the one created, as are the value names
    // read below.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\VOREL\\layouts", 0, KEY_QUERY_VALUE, &again),
              ERROR_SUCCESS);
    EXPECT_EQ(text(again, "MAIN"), "1,2,3");
    DWORD type = 0, size = 4;
    uint32_t read = 0;
    ASSERT_EQ(RegQueryValueEx(again, "count", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(read, 7u);
    // A buffer that is too small is told the size it needs.
    DWORD small = 2;
    char buf[2];
    EXPECT_EQ(RegQueryValueEx(again, "Main", nullptr, &type, reinterpret_cast<BYTE*>(buf), &small),
              ERROR_MORE_DATA);
    // Five characters plus the terminator.
    EXPECT_EQ(small, 6u);
    EXPECT_EQ(text(again, "Absent"), "<missing>");
    RegCloseKey(again);
    // Both handles were closed, so no handle of kind Other may still be live.
    EXPECT_EQ(System::current().handles().liveCount(ObjKind::Other), 0u);
}

TEST_F(RegistryTest, MissingKeysAndBadHandlesFail) {
    HKEY k = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "No\\Such\\Key", 0, KEY_QUERY_VALUE, &k), ERROR_FILE_NOT_FOUND);
    // A failed open leaves the out handle at 0.
    EXPECT_EQ(k, 0u);
    // 12345 never came from an open, so the handle is refused and the null data is never read.
    EXPECT_EQ(RegSetValueEx(12345, "x", 0, REG_SZ, nullptr, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(12345), ERROR_INVALID_HANDLE);
    HKEY parent = create("A\\B");
    RegCloseKey(parent);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "A"), ERROR_ACCESS_DENIED); // it has a sub-key
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "A\\B"), ERROR_SUCCESS);
    // Deletion has to go leaf first: once B is gone, A has no sub-key and can be deleted.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "A"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DamagedStoreIsKeptAsideReportedAndReplaced) {
    { std::ofstream(dir.file("HKEY_CURRENT_USER.json")) << "{ this is not json"; }
    HKEY k = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Anything", 0, KEY_QUERY_VALUE, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Anything", 0, KEY_QUERY_VALUE, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reports.size(), 1u); // reading reports once and keeps the file as it is
    // This first write is what moves the damaged file aside to ".json.damaged" and starts a new
    // store; its report says where the old file was kept.
    HKEY w = create("Fresh");
    setText(w, "v", "ok");
    RegCloseKey(w);
    std::ifstream aside(dir.file("HKEY_CURRENT_USER.json.damaged"));
    std::stringstream ss;
    ss << aside.rdbuf();
    EXPECT_EQ(ss.str(), "{ this is not json");
    // One report from the two reads, one from the write that set the file aside.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[1].find("kept as"), std::string::npos);
    HKEY r = create("Fresh");
    EXPECT_EQ(text(r, "v"), "ok");
    RegCloseKey(r);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    // The key exists before the fork, so each child only opens it for setting values.
    RegCloseKey(create("Shared"));
    constexpr int kEach = 40;
    pid_t pids[2];
    for (int p = 0; p < 2; ++p) {
        // Each child makes its own System on the same folder, so the two processes share only the
        // files; all 80 names are distinct, and each must survive the other writer's saves.
        pids[p] = fork();
        ASSERT_GE(pids[p], 0);
        if (pids[p] == 0) {
            System child;
            services::SetRegistryDirectory(dir.path());
            HKEY k = 0;
            RegOpenKeyEx(HKEY_CURRENT_USER, "Shared", 0, KEY_SET_VALUE, &k);
            for (int i = 0; i < kEach; ++i) {
                std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
                RegSetValueEx(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
            }
            // _exit leaves the child without running the copied test state's exit handlers.
            _exit(0);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that crashed or exited with another code fails here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY k = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Shared", 0, KEY_QUERY_VALUE, &k), ERROR_SUCCESS);
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kEach; ++i) {
            std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
            EXPECT_EQ(text(k, name.c_str()), "x") << name;
        }
    RegCloseKey(k);
}

TEST_F(RegistryTest, WriterKilledBeforeReplacingLeavesTheOldStoreIntact) {
    HKEY k = create("Safe");
    setText(k, "v", "old");
    RegCloseKey(k);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        System child;
        services::SetRegistryDirectory(dir.path());
        // The hook runs just before the writer replaces the store file, so the child dies with the
        // new contents written only to a temporary file.
        services::SetRegistryBeforeReplaceHook([] { ::kill(::getpid(), SIGKILL); });
        HKEY c = 0;
        RegOpenKeyEx(HKEY_CURRENT_USER, "Safe", 0, KEY_SET_VALUE, &c);
        RegSetValueEx(c, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("new"), 4);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Being killed by a signal shows that the hook fired, not that the child reached _exit(0).
    ASSERT_TRUE(WIFSIGNALED(status));
    HKEY r = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Safe", 0, KEY_QUERY_VALUE, &r), ERROR_SUCCESS);
    EXPECT_EQ(text(r, "v"), "old");
    RegCloseKey(r);
    // The old store still parses, so a killed writer is not reported as damage.
    EXPECT_TRUE(reports.empty());
    // The lock died with the writer: a later write goes through.
    HKEY w = create("Safe");
    setText(w, "v", "newer");
    EXPECT_EQ(text(w, "v"), "newer");
    RegCloseKey(w);
    // ... and takes away the temporary file the killed writer left.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST_F(RegistryTest, AStoreThatCannotBeReadIsAnErrorAndIsNeverReplaced) {
    // A store file that exists but cannot be read: here a folder in its place (permissions do not
    // stop a test running as root).
    std::filesystem::create_directory(dir.file("HKEY_CURRENT_USER.json"));
    { std::ofstream(dir.file("HKEY_CURRENT_USER.json/kept")) << "mine"; }
    HKEY k = 0;
    // Unlike a store with bad contents, a store that cannot be read makes opens, creates, queries
    // and sets all fail with ERROR_CANTREAD, and the folder and its contents stay as they are.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Any", 0, KEY_QUERY_VALUE, &k), ERROR_CANTREAD);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Any", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_CANTREAD);
    EXPECT_EQ(k, 0u);
    // The query is made on the root handle itself.
    EXPECT_EQ(RegQueryValueEx(HKEY_CURRENT_USER, "v", nullptr, nullptr, nullptr, nullptr), ERROR_CANTREAD);
    EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
              ERROR_CANTREAD);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("HKEY_CURRENT_USER.json")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("HKEY_CURRENT_USER.json/kept")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("HKEY_CURRENT_USER.json.damaged")));
    ASSERT_EQ(reports.size(), 1u); // once, however often it is asked
    EXPECT_NE(reports[0].find("cannot be read"), std::string::npos) << reports[0];
    // Another root is not affected.
    HKEY other = 0;
    // Each root has its own store file, so HKEY_LOCAL_MACHINE still works.
    EXPECT_EQ(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Any", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(other);
}

} // namespace
