// Drives a loaded form headless from a play script and writes what happens, one line each.
//
// A script line is a command (move, down, up, click, dblclick, key, type, wait, set, get, call,
// scheme, shot, menu); blank lines and lines starting with "#" are skipped. The output has a line per event
// the form's controls raise ("event Name.Event(args)"), per error raised ("error NUMBER "TEXT"
// SOURCE"), per message box ("msgbox ..."), per get and call result, and per bad script line
// ("line N: REASON"), after which the script goes on.
//
// A line that opens a modal loop (a menu, a dialog, a message box) does not return until the loop
// ends; meanwhile the loop waits for input, and the lines that follow are run from its idle step, as
// a person would go on clicking and typing in the open menu. A message box takes the next line as
// its answer when that line is "key press" of a key that answers it (Enter, Escape or a button's
// letter); otherwise it answers its default button.
//
// While a platform menu is open, "menu" names the innermost open menu's window for the mouse lines
// (client pixels of that window), keys go to the menus, "menu list" writes the innermost menu's
// entries ("menu ..." with the highlighted one in brackets), "menu move "Caption"" and "menu click
// "Caption"" point at or click the entry with that caption, and "shot" takes in the open menus too.
#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/MessageBox.h"

namespace plat {
class HeadlessBackend;
}

namespace uxkit2tool {

class ScriptPlayer {
  public:
    ScriptPlayer(plat::HeadlessBackend& backend, std::shared_ptr<plat::host::Form> form, std::ostream& out);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Runs every line of the script; returns the number of bad lines.
    int Play(std::string_view script);

  private:
    struct Target {
        plat::HWND hwnd = 0;
        std::string name;
    };
    struct Segment {
        std::string name;
        std::vector<plat::host::Variant> args;
        bool hasArgs = false;
    };

    bool Step();
    void RunLine(const std::string& line);
    void Mouse(const std::string& verb, const std::vector<std::string>& words);
    void Key(const std::vector<std::string>& words);
    void Set(std::string_view rest);
    void Get(std::string_view rest);
    void Call(std::string_view rest);
    void Shot(std::string_view rest);
    void Menu(const std::vector<std::string>& words, std::string_view rest);

    Target FindTarget(const std::string& reference) const;
    std::shared_ptr<plat::host::DispatchObject> Root(const Segment& first) const;
    std::vector<Segment> ParsePath(std::string_view path) const;
    // The object the path leads to before its last member.
    std::shared_ptr<plat::host::DispatchObject> Navigate(const std::vector<Segment>& path) const;
    plat::host::Variant Read(plat::host::DispatchObject& object, const Segment& member) const;

    void ConnectEvents();
    // Prints a message box (the host's or the platform's) with the answer it gets: the next line's
    // key press when the box knows that key (the line is then used up), else `answer`.
    int AnswerBox(int type, int answer, const std::string& title, const std::string& prompt);

    plat::HeadlessBackend& backend_;
    std::shared_ptr<plat::host::Form> form_;
    std::ostream& out_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
    int bad_ = 0;
    plat::host::MessageBoxPresenter previousPresenter_;
    struct Connection {
        std::weak_ptr<plat::host::DispatchObject> object;
        plat::host::DispatchObject::ConnectionId id;
    };
    std::vector<Connection> connections_;
};

} // namespace uxkit2tool
