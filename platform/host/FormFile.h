// Form files (*.uxf): a form and its controls as JSON.
//
//   { "format": "UxKit2 form", "version": 1,
//     "form": { "name": "frmMain", "properties": { "Caption": "Main", "Width": 4800 } },
//     "controls": [
//       { "progId": "UxKit2.rkxToolbar", "name": "Toolbar1", "index": 2, "container": "Container1",
//         "extender": { "Left": 0, "Top": 0, "Width": 4800, "Height": 420, "Visible": true, "Align": 1,
//                       "ToolTipText": "", "Tag": "", "Default": true },
//         "properties": { "Caption": "Save", "ButtonSize": { "$integer": 24 },
//                         "Font": { "$font": { "Name": "Tahoma", "Size": 8.25, "Bold": true } },
//                         "Images": { "$binary": "AAEC" } } } ] }
//
// Property values: text, true/false (Boolean), whole numbers (Long), other numbers (Double) and null
// (Null) as themselves; the other kinds as one-member objects: "$integer" (16-bit), "$single",
// "$byte", "$double" (a Double that JSON cannot write: "inf", "-inf", "nan"), "$empty", "$nothing",
// "$binary" (base64 bytes), "$text" (base64 of text that is not UTF-8), "$font", and "$picture"
// ({"type": 1, "data": base64 of a BMP; type 3 an ICO or CUR; type 0 no data}). Controls are listed
// containers first; "index" makes the control an element of a control array.
//
// Loading checks everything before anything is created: a damaged file raises FormFileError naming
// the file, the place (a JSON pointer, or the line and column of a syntax error) and the reason.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uxkit2/host/HostError.h"
#include "uxkit2/host/PropertyBag.h"
#include "uxkit2/host/Variant.h"

namespace plat::host {

class TypeLibrary;

struct ExtenderValues {
    float left = 0, top = 0, width = 0, height = 0; // twips
    bool visible = true;
    int16_t align = 0;
    std::string toolTipText;
    Variant tag = std::string();
    bool isDefault = false; // "Default" and "Cancel", written only when true
    bool isCancel = false;
    friend bool operator==(const ExtenderValues&, const ExtenderValues&) = default;
};

struct ControlRecord {
    std::string progId;
    std::string name;
    int16_t index = -1;    // -1: not an element of a control array
    std::string container; // "" for the form, else the reference "Name" or "Name(2)" of an earlier control
    ExtenderValues extender;
    PropertyBag properties;
};

struct FormData {
    std::string name;
    PropertyBag properties;
    std::vector<ControlRecord> controls;
};

// Raised for a form file that cannot be read or written. Number 321 "Invalid file format" (75 for a
// file that cannot be opened or written); the description reads "FILE: PLACE: REASON".
class FormFileError : public Error {
  public:
    FormFileError(int32_t number, std::string file, std::string place, std::string reason);
    const std::string& File() const { return file_; }
    const std::string& Place() const { return place_; }
    const std::string& Reason() const { return reason_; }

  private:
    std::string file_, place_, reason_;
};

constexpr int kFormFileVersion = 1;
// Files above this size are refused rather than read into memory.
constexpr size_t kMaxFormFileBytes = 64u << 20;

// library: the ProgIDs every control must name; nullptr accepts any ProgID.
FormData ParseFormFile(std::string_view text, const std::string& fileName, const TypeLibrary* library);
FormData LoadFormFile(const std::string& path, const TypeLibrary* library);
std::string SerializeFormFile(const FormData& form);
// Writes a new file beside the old one and renames it over, so a failed save leaves the old file.
void SaveFormFile(const std::string& path, const FormData& form);

// "Name" or "Name(2)".
std::string ControlReference(const std::string& name, int16_t index);
// A control name: a letter, then letters, digits or "_", 40 characters at most.
bool IsValidControlName(std::string_view name);

} // namespace plat::host
