/*
 * Reads and writes form files, which are JSON documents. ParseFormFile refuses text over the size
 * limit, builds the document with FormReader, which enforces a nesting limit and refuses repeated
 * keys, and turns parser errors into a line and column. DecodeForm then checks the structure
 * member by member, throwing Damage with a JSON Pointer place such as
 * "/controls/3/extender/Width", which becomes a FormFileError naming the file. Writing runs the
 * paired encoders: SerializeFormFile tags each Variant kind that plain JSON would lose, so that it
 * reads back as the same kind, and SaveFormFile replaces the file only once the whole text is
 * built.
 */
#include "uxkit2/host/FormFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "uxkit2/core/FileReplace.h"
#include "uxkit2/host/Base64.h"
#include "uxkit2/host/ClassInfo.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/host/StdPicture.h"
#include "uxkit2/host/TypeLibrary.h"

namespace plat::host {

using Json = nlohmann::ordered_json;

namespace {

// The value the "format" member must hold exactly; DecodeForm refuses any other text before
// looking at the version.
constexpr const char* kFormat = "UxKit2 form";
// The number of containers that may be open around a token; FormReader and FindRefusedPlace apply
// the same test, so the place reported is the one the reader refused.
constexpr int kMaxDepth = 64;
constexpr size_t npos = std::string_view::npos;

// A problem at a place in the document; turned into a FormFileError naming the file.
struct Damage {
    std::string place;
    std::string reason;
};

// Escapes a key as a JSON Pointer token: "~" before "/", so that a key "a/b" gives "a~1b" and
// cannot be read as two levels.
std::string Escape(std::string_view token) {
    std::string out;
    for (char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Places are built as the decoder descends, so each Fail names the exact member, e.g.
// Child("/form", "name") is "/form/name".
std::string Child(const std::string& place, std::string_view token) {
    return place + "/" + Escape(token);
}
// Array elements are addressed by their 0-based position, as in "/controls/0".
std::string Child(const std::string& place, size_t index) {
    return place + "/" + std::to_string(index);
}

// Damage is caught only by ParseFormFile and SerializeFormFile, which add the file name; no
// decoder catches it, so the first problem found ends the read.
[[noreturn]] void Fail(const std::string& place, std::string reason) {
    throw Damage{place, std::move(reason)};
}

// Describes what was found in messages such as "expected text, found a number"; all three JSON
// number kinds read as "a number".
const char* KindOf(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "text";
    case Json::value_t::boolean:
        return "a Boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "an unknown kind of value";
    }
}

// A required member; optional ones are tested with contains by their callers and keep the defaults
// of the record being filled.
const Json& Member(const Json& object, const std::string& place, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) Fail(place, std::string("missing member \"") + key + "\"");
    return *it;
}

void ExpectObject(const Json& j, const std::string& place) {
    if (!j.is_object()) Fail(place, std::string("expected an object, found ") + KindOf(j));
}

// Every member of an object must be one of the known ones: a misspelt key is damage, not silence.
void OnlyKnownMembers(const Json& object, const std::string& place,
                      std::initializer_list<const char*> known) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || it.key() == k;
        if (!ok) Fail(Child(place, it.key()), "unknown member \"" + it.key() + "\"");
    }
}

// Text, Boolean and Number accept only that JSON kind: no conversion, so "true" as a string is
// refused where a Boolean is expected.
std::string Text(const Json& j, const std::string& place) {
    if (!j.is_string()) Fail(place, std::string("expected text, found ") + KindOf(j));
    return j.get<std::string>();
}

bool Boolean(const Json& j, const std::string& place) {
    if (!j.is_boolean()) Fail(place, std::string("expected true or false, found ") + KindOf(j));
    return j.get<bool>();
}

double Number(const Json& j, const std::string& place) {
    if (!j.is_number()) Fail(place, std::string("expected a number, found ") + KindOf(j));
    return j.get<double>();
}

int64_t WholeNumber(const Json& j, const std::string& place, int64_t low, int64_t high) {
    double d = Number(j, place);
    if (d != std::floor(d) || d < static_cast<double>(low) || d > static_cast<double>(high))
        Fail(place, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int64_t>(d);
}

// Written as a negated comparison so that a NaN, for which every comparison is false, is refused
// along with values beyond the largest float.
float SingleNumber(const Json& j, const std::string& place) {
    double d = Number(j, place);
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) Fail(place, "number out of range for a Single");
    return static_cast<float>(d);
}

// Checks strict UTF-8: the lead byte gives the count of continuation bytes, and the decoded code
// point must be in range for that length.
bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // 0xxxxxxx has none, 110xxxxx one, 1110xxxx two, 11110xxx three; anything else (a stray
        // continuation byte or 11111xxx) is marked 9 and refused.
        size_t extra = c < 0x80             ? 0
                       : (c & 0xE0) == 0xC0 ? 1
                       : (c & 0xF0) == 0xE0 ? 2
                       : (c & 0xF8) == 0xF0 ? 3
                                            : 9;
        // For a multibyte lead the sequence must end inside the string; a single byte adds 1 to
        // the right side, so that the test can never fail for it.
        if (extra == 9 || i + extra >= s.size() + (extra == 0)) return false;
        // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// ---- values ------------------------------------------------------------------------------------

// Numbers JSON cannot write.
const char* NonFiniteName(double d) {
    // Gives the text stored for a value JSON numbers cannot carry; NonFinite reads the same three
    // names back.
    return std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf";
}

// Only these three exact texts are accepted; the trailing Fail throws, so no value is returned
// past it.
double NonFinite(const Json& j, const std::string& place) {
    std::string s = Text(j, place);
    if (s == "inf") return std::numeric_limits<double>::infinity();
    if (s == "-inf") return -std::numeric_limits<double>::infinity();
    if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
    Fail(place, "expected \"inf\", \"-inf\" or \"nan\"");
}

// Writes every attribute, so a saved font always carries Bold and Weight together and reads back
// with the weight that was set last.
Json EncodeFont(const StdFont& f) {
    Json j = Json::object();
    j["Name"] = f.Name();
    j["Size"] = f.Size();
    j["Bold"] = f.Bold();
    j["Italic"] = f.Italic();
    j["Underline"] = f.Underline();
    j["Strikethrough"] = f.Strikethrough();
    j["Weight"] = f.Weight();
    j["Charset"] = f.Charset();
    return j;
}

// Name and Size are required; the other attributes are optional and, when absent, keep what a new
// StdFont holds.
std::shared_ptr<StdFont> DecodeFont(const Json& j, const std::string& place) {
    ExpectObject(j, place);
    OnlyKnownMembers(j, place,
                     {"Name", "Size", "Bold", "Italic", "Underline", "Strikethrough", "Weight", "Charset"});
    auto font = std::make_shared<StdFont>();
    std::string name = Text(Member(j, place, "Name"), Child(place, "Name"));
    // The name length is counted in bytes of the stored text, so a name of multibyte characters
    // reaches the 31 limit sooner.
    if (name.empty() || name.size() > 31) Fail(Child(place, "Name"), "a font name has 1 to 31 characters");
    font->SetName(name);
    double size = Number(Member(j, place, "Size"), Child(place, "Size"));
    // Negated so that a size below or equal to 0 and one above 2048 both fail; 0.5 is accepted.
    if (!(size > 0 && size <= 2048))
        Fail(Child(place, "Size"), "a font size is above 0 and at most 2048 points");
    font->SetSize(size);
    // Bold before Weight: an explicit weight is the finer of the two.
    if (j.contains("Bold")) font->SetBold(Boolean(j["Bold"], Child(place, "Bold")));
    if (j.contains("Weight"))
        font->SetWeight(static_cast<int16_t>(WholeNumber(j["Weight"], Child(place, "Weight"), 0, 1000)));
    if (j.contains("Italic")) font->SetItalic(Boolean(j["Italic"], Child(place, "Italic")));
    if (j.contains("Underline")) font->SetUnderline(Boolean(j["Underline"], Child(place, "Underline")));
    if (j.contains("Strikethrough"))
        font->SetStrikethrough(Boolean(j["Strikethrough"], Child(place, "Strikethrough")));
    if (j.contains("Charset"))
        font->SetCharset(static_cast<int16_t>(WholeNumber(j["Charset"], Child(place, "Charset"), 0, 255)));
    return font;
}

// The one-member object form used for every value that plain JSON cannot tell apart, e.g.
// Tagged("$integer", 5) gives {"$integer": 5}.
Json Tagged(const char* tag, Json value) {
    Json j = Json::object();
    j[tag] = std::move(value);
    return j;
}

// A picture as its type and its image file (BMP for bitmaps, ICO or CUR for icons), base64.
Json EncodePicture(const StdPicture& p, const std::string& place) {
    Json j = Json::object();
    j["type"] = p.Type();
    // A blank picture keeps only its type; DecodePicture refuses data for type 0 and requires it
    // for the others.
    if (!p.IsBlank()) {
        auto data = p.Picture()->SaveToMemory();
        if (!data) Fail(place, "the picture cannot be saved: " + data.error());
        j["data"] = EncodeBase64(data.value());
    }
    return Tagged("$picture", std::move(j));
}

// The type is first held to 0 to 4, then only none, bitmaps and icons are accepted, and the loaded
// image must be of the stated type, so data of one kind tagged as another is refused.
Variant DecodePicture(const Json& j, const std::string& place) {
    ExpectObject(j, place);
    OnlyKnownMembers(j, place, {"type", "data"});
    auto type = static_cast<short>(WholeNumber(Member(j, place, "type"), Child(place, "type"), 0, 4));
    if (type == PICTYPE_NONE) {
        if (j.contains("data")) Fail(Child(place, "data"), "a picture of type 0 has no data");
        return Variant(StdPicture::Wrap(Picture::None()));
    }
    if (type != PICTYPE_BITMAP && type != PICTYPE_ICON)
        Fail(Child(place, "type"), "only bitmaps and icons are stored");
    auto bytes = DecodeBase64(Text(Member(j, place, "data"), Child(place, "data")));
    if (!bytes) Fail(Child(place, "data"), "invalid base64");
    auto picture = Picture::LoadFromMemory(*bytes);
    if (!picture) Fail(Child(place, "data"), "not a picture: " + picture.error());
    if (picture.value()->Type() != type)
        Fail(Child(place, "data"), "the image is not of type " + std::to_string(type));
    return Variant(StdPicture::Wrap(picture.value()));
}

// Each Variant kind maps to one JSON form that DecodeValue maps back to the same kind; place names
// the value for a Fail.
Json EncodeValue(const Variant& v, const std::string& place) {
    switch (v.Type()) {
    case VarType::Empty:
        return Tagged("$empty", true);
    case VarType::Null:
        // Null is plain JSON null and Empty is tagged, so the two stay distinct.
        return nullptr;
    case VarType::Boolean:
        return CBool(v);
    case VarType::Long:
        // Long is the plain integer form: DecodeValue reads a plain integer within 32 bits back as
        // Long, so Integer and Byte need tags to keep their kinds.
        return CLng(v);
    case VarType::Integer:
        return Tagged("$integer", CInt(v));
    case VarType::Byte:
        return Tagged("$byte", CByte(v));
    case VarType::Single: {
        float f = CSng(v);
        // A finite Single is stored as its exact double value and read back through SingleNumber;
        // a non-finite one uses the names from NonFiniteName.
        if (std::isfinite(f)) return Tagged("$single", static_cast<double>(f));
        return Tagged("$single", NonFiniteName(f));
    }
    case VarType::Double: {
        double d = CDbl(v);
        // A finite Double is a plain number; only infinities and NaN need the tag.
        if (std::isfinite(d)) return d;
        return Tagged("$double", NonFiniteName(d));
    }
    case VarType::String:
        // JSON strings must be UTF-8; other text is kept byte for byte as base64 under "$text" and
        // decoded back to a string.
        if (IsUtf8(v.String())) return v.String();
        return Tagged("$text", EncodeBase64(ByteArray(v.String().begin(), v.String().end())));
    case VarType::ByteArray:
        return Tagged("$binary", EncodeBase64(v.Bytes()));
    case VarType::Object:
        // An object variable holding nothing has its own tag, distinct from Null and Empty.
        if (!v.Object()) return Tagged("$nothing", true);
        if (auto font = std::dynamic_pointer_cast<StdFont>(v.Object()))
            return Tagged("$font", EncodeFont(*font));
        if (auto picture = std::dynamic_pointer_cast<StdPicture>(v.Object()))
            return EncodePicture(*picture, place);
        // Fail throws, so there is no fall-through into the default case.
        Fail(place, "an object of class " + v.Object()->TypeName() + " cannot be saved");
    default:
        Fail(place, std::string("a value of kind ") + VarTypeName(v.Type()) + " cannot be saved");
    }
}

// The inverse of EncodeValue: plain JSON values take their natural kinds, and a one-member object
// whose key is a tag gives a tagged kind.
Variant DecodeValue(const Json& j, const std::string& place) {
    switch (j.type()) {
    case Json::value_t::null:
        return Variant::Null();
    case Json::value_t::boolean:
        return Variant(j.get<bool>());
    case Json::value_t::string:
        return Variant(j.get<std::string>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
        // A plain integer becomes Long when it fits in 32 bits and Double otherwise, e.g.
        // 3000000000 reads as a Double.
        if (j.is_number_unsigned() ? j.get<uint64_t>() <= 2147483647u
                                   : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX)
            return Variant(static_cast<int32_t>(j.get<int64_t>()));
        return Variant(j.get<double>());
    }
    case Json::value_t::number_float:
        return Variant(j.get<double>());
    case Json::value_t::array:
        Fail(place, "an array is not a property value");
    case Json::value_t::object:
        break;
    default:
        Fail(place, "not a property value");
    }
    // A tagged value has exactly one member, so an object such as {"$integer": 1, "x": 2} is
    // refused instead of being read by its first key.
    if (j.size() != 1)
        Fail(place,
             "a value object has exactly one member ($integer, $single, $byte, $double, $empty, $binary, "
             "$text or $font)");
    // The tag goes into the place, so an error inside a font reads, for example, ".../$font/Size".
    const std::string& tag = j.begin().key();
    const Json& inner = j.begin().value();
    std::string at = Child(place, tag);
    if (tag == "$integer") return Variant(static_cast<int16_t>(WholeNumber(inner, at, -32768, 32767)));
    if (tag == "$byte") return Variant(static_cast<uint8_t>(WholeNumber(inner, at, 0, 255)));
    // A string under "$single" is one of the non-finite names; a number must fit a float.
    if (tag == "$single")
        return Variant(inner.is_string() ? static_cast<float>(NonFinite(inner, at))
                                         : SingleNumber(inner, at));
    if (tag == "$double") return Variant(NonFinite(inner, at));
    if (tag == "$empty") {
        if (!inner.is_boolean() || !inner.get<bool>()) Fail(at, "expected true");
        return Variant();
    }
    if (tag == "$binary" || tag == "$text") {
        auto bytes = DecodeBase64(Text(inner, at));
        if (!bytes) Fail(at, "invalid base64");
        if (tag == "$binary") return Variant(std::move(*bytes));
        return Variant(std::string(bytes->begin(), bytes->end()));
    }
    if (tag == "$font") return Variant(DecodeFont(inner, at));
    if (tag == "$picture") return DecodePicture(inner, at);
    if (tag == "$nothing") {
        if (!inner.is_boolean() || !inner.get<bool>()) Fail(at, "expected true");
        return Variant::Nothing();
    }
    Fail(at, "unknown value kind \"" + tag + "\"");
}

// Bag entries keep the order the bag gives them, since the JSON type keeps insertion order.
Json EncodeBag(const PropertyBag& bag, const std::string& place) {
    Json j = Json::object();
    for (const auto& [name, value] : bag.Entries()) {
        // The place stays the bag's own: a name that is not UTF-8 could not be shown in it.
        if (!IsUtf8(name)) Fail(place, "a property name that is not UTF-8 cannot be saved");
        j[name] = EncodeValue(value, Child(place, name));
    }
    return j;
}

// Each member is one property, its value decoded by DecodeValue at a place naming the property.
PropertyBag DecodeBag(const Json& j, const std::string& place) {
    ExpectObject(j, place);
    PropertyBag bag;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string at = Child(place, it.key());
        // An empty key is valid JSON but not a property name.
        if (it.key().empty()) Fail(at, "a property needs a name");
        // Any name the bag already holds is refused, with the place of the second occurrence.
        if (bag.Contains(it.key())) Fail(at, "property \"" + it.key() + "\" appears twice");
        bag.WriteProperty(it.key(), DecodeValue(it.value(), at));
    }
    return bag;
}

// ---- structure ---------------------------------------------------------------------------------

// Sizes and positions in twips, held to what the platform's windows can take.
void CheckSize(double twips, const std::string& place) {
    if (twips < 0) Fail(place, "a size cannot be negative");
    if (!IsWindowExtent(twips))
        Fail(place, "a size cannot exceed " + std::to_string(static_cast<int>(kMaxExtentTwips)) + " twips (" +
                        std::to_string(kMaxWindowExtent) + " pixels)");
}

// Positions may be negative; only their distance from the origin is limited.
void CheckPosition(double twips, const std::string& place) {
    if (!IsWindowPosition(twips))
        Fail(place, "a position cannot lie more than " +
                        std::to_string(static_cast<int64_t>(kMaxPositionTwips)) + " twips (" +
                        std::to_string(kMaxWindowCoordinate) + " pixels) from the origin");
}

// The form's own properties are used only when it is shown: they are checked here, so that a bad one
// is refused with its place when the file is read instead of failing later.
void CheckFormProperties(const PropertyBag& bag) {
    // Only Caption and Width and Height are checked; each conversion that raises Error is reported
    // with the property's place.
    const std::string place = "/form/properties";
    if (bag.Contains("Caption")) {
        try {
            CStr(bag.ReadProperty("Caption"));
        } catch (const Error&) {
            Fail(Child(place, "Caption"), "a caption is text");
        }
    }
    for (const char* key : {"Width", "Height"}) {
        if (!bag.Contains(key)) continue;
        std::string at = Child(place, key);
        double twips = 0;
        try {
            twips = CDbl(bag.ReadProperty(key));
        } catch (const Error&) {
            Fail(at, "a size is a number of twips");
        }
        CheckSize(twips, at);
    }
}

// Every member is optional; absent ones keep the defaults of ExtenderValues.
ExtenderValues DecodeExtender(const Json& j, const std::string& place) {
    ExpectObject(j, place);
    OnlyKnownMembers(
        j, place,
        {"Left", "Top", "Width", "Height", "Visible", "Align", "ToolTipText", "Tag", "Default", "Cancel"});
    ExtenderValues e;
    // Reads a position or size as a Single and holds it to window limits: sizes with CheckSize,
    // positions with CheckPosition.
    auto single = [&](const char* key, float& out, bool isSize) {
        if (!j.contains(key)) return;
        std::string at = Child(place, key);
        out = SingleNumber(j[key], at);
        if (isSize) {
            CheckSize(out, at);
        } else {
            CheckPosition(out, at);
        }
    };
    single("Left", e.left, false);
    single("Top", e.top, false);
    single("Width", e.width, true);
    single("Height", e.height, true);
    if (j.contains("Visible")) e.visible = Boolean(j["Visible"], Child(place, "Visible"));
    // Align runs from 0 to 4, as the form's layout uses it.
    if (j.contains("Align"))
        e.align = static_cast<int16_t>(WholeNumber(j["Align"], Child(place, "Align"), 0, 4));
    if (j.contains("ToolTipText")) e.toolTipText = Text(j["ToolTipText"], Child(place, "ToolTipText"));
    if (j.contains("Tag")) e.tag = DecodeValue(j["Tag"], Child(place, "Tag"));
    if (j.contains("Default")) e.isDefault = Boolean(j["Default"], Child(place, "Default"));
    if (j.contains("Cancel")) e.isCancel = Boolean(j["Cancel"], Child(place, "Cancel"));
    return e;
}

// Every member is written except Default and Cancel, so a saved extender reads back with the same
// values through DecodeExtender.
Json EncodeExtender(const ExtenderValues& e, const std::string& place) {
    Json j = Json::object();
    j["Left"] = e.left;
    j["Top"] = e.top;
    j["Width"] = e.width;
    j["Height"] = e.height;
    j["Visible"] = e.visible;
    j["Align"] = e.align;
    j["ToolTipText"] = e.toolTipText;
    j["Tag"] = EncodeValue(e.tag, Child(place, "Tag"));
    // Most controls are neither: files stay as they were unless a control takes a role.
    if (e.isDefault) j["Default"] = true;
    if (e.isCancel) j["Cancel"] = true;
    return j;
}

// earlier holds the upper-cased references of the controls before this one, so a container must
// come earlier in the list and a control can never be its own container.
ControlRecord DecodeControl(const Json& j, const std::string& place, const TypeLibrary* library,
                            const std::set<std::string>& earlier) {
    ExpectObject(j, place);
    OnlyKnownMembers(j, place, {"progId", "name", "index", "container", "extender", "properties"});
    ControlRecord c;
    c.progId = Text(Member(j, place, "progId"), Child(place, "progId"));
    // Without a library the ProgID is only required to be text; with one it must name a known
    // class.
    if (library && !library->FindProgId(c.progId))
        Fail(Child(place, "progId"), "unknown ProgID \"" + c.progId + "\"");
    c.name = Text(Member(j, place, "name"), Child(place, "name"));
    if (!IsValidControlName(c.name))
        Fail(Child(place, "name"), "\"" + c.name + "\" is not a valid control name");
    // An array index runs from 0 to 32767; when absent the record keeps its default, which
    // DecodeForm treats as not an array.
    if (j.contains("index"))
        c.index = static_cast<int16_t>(WholeNumber(j["index"], Child(place, "index"), 0, 32767));
    if (j.contains("container")) {
        c.container = Text(j["container"], Child(place, "container"));
        // References are compared without regard to case, e.g. "frame1(2)" matches a control
        // listed as "Frame1" with index 2.
        std::string upper;
        for (char ch : c.container)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (!earlier.count(upper))
            Fail(Child(place, "container"),
                 "\"" + c.container + "\" names no control listed before this one");
    }
    if (j.contains("extender")) c.extender = DecodeExtender(j["extender"], Child(place, "extender"));
    if (j.contains("properties")) c.properties = DecodeBag(j["properties"], Child(place, "properties"));
    return c;
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Checks the header first, then the form, then each control in order, so the first fault in
// document order is the one reported.
FormData DecodeForm(const Json& root, const TypeLibrary* library) {
    ExpectObject(root, "");
    OnlyKnownMembers(root, "", {"format", "version", "form", "controls"});
    if (Text(Member(root, "", "format"), "/format") != kFormat)
        Fail("/format", std::string("not a form file (expected \"") + kFormat + "\")");
    // The version must be a whole number at least 1; a file from a newer writer is refused rather
    // than read in part.
    int64_t version = WholeNumber(Member(root, "", "version"), "/version", 1, 1000000);
    if (version > kFormFileVersion)
        Fail("/version", "version " + std::to_string(version) + " is newer than this library reads (" +
                             std::to_string(kFormFileVersion) + ")");
    FormData form;
    const Json& f = Member(root, "", "form");
    ExpectObject(f, "/form");
    OnlyKnownMembers(f, "/form", {"name", "properties"});
    form.name = Text(Member(f, "/form", "name"), "/form/name");
    if (!IsValidControlName(form.name)) Fail("/form/name", "\"" + form.name + "\" is not a valid form name");
    if (f.contains("properties")) form.properties = DecodeBag(f["properties"], "/form/properties");
    // Runs even when the form has no properties member: an empty bag passes.
    CheckFormProperties(form.properties);

    const Json& controls = Member(root, "", "controls");
    if (!controls.is_array()) Fail("/controls", std::string("expected an array, found ") + KindOf(controls));
    // References ("Name", "Name(2)") of the controls read so far, and which names are arrays.
    std::set<std::string> earlier;
    std::set<std::string> plainNames, arrayNames;
    for (size_t i = 0; i < controls.size(); ++i) {
        std::string place = Child("/controls", i);
        ControlRecord c = DecodeControl(controls[i], place, library, earlier);
        std::string key = Upper(c.name);
        // Compared without case: a form "Main" and a control "MAIN" clash.
        if (key == Upper(form.name)) Fail(Child(place, "name"), "\"" + c.name + "\" is the form's own name");
        bool isArray = c.index >= 0;
        // A name is either one control or a control array: "Text1" without an index and "text1"
        // with index 0 conflict, whichever comes first.
        if ((isArray && plainNames.count(key)) || (!isArray && arrayNames.count(key)))
            Fail(Child(place, isArray ? "index" : "name"),
                 "\"" + c.name + "\" is used both for a control array and for a single control");
        // The full reference catches two elements with the same index, or two single controls of
        // one name, e.g. "TEXT1(2)" twice.
        std::string ref = Upper(ControlReference(c.name, c.index));
        if (!earlier.insert(ref).second)
            Fail(Child(place, "name"),
                 "another control is already named " + ControlReference(c.name, c.index));
        (isArray ? arrayNames : plainNames).insert(key);
        form.controls.push_back(std::move(c));
    }
    return form;
}

// Line and column (both from 1) of a byte offset, for syntax errors.
std::string LineAndColumn(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Why the parser was stopped by the form reader's own rules.
struct TooDeep {};
// Carries the repeated key out of the parse to name it in the message.
struct DuplicateKey {
    std::string key;
};

// Builds the document as the JSON library's own reader does, applying the form reader's rules on the
// way: nothing inside more than kMaxDepth levels (refused before it costs memory or stack), and no key
// an object already holds (which of the two values won would be the parser's choice, not the writer's).
// The library's reader with a callback would do the same, but after every object it searches the whole
// enclosing array for values to drop, which makes reading a form quadratic in its number of controls.
class FormReader : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

  public:
    // The second argument lets the base report syntax errors by throwing parse_error, which
    // ParseFormFile turns into a line and column.
    explicit FormReader(Json& root) : Base(root, true) {}
    bool null() { return Enter() && Base::null(); }
    bool boolean(bool v) { return Enter() && Base::boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Enter() && Base::number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Enter() && Base::number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return Enter() && Base::number_float(v, s);
    }
    bool string(Json::string_t& v) { return Enter() && Base::string(v); }
    bool binary(Json::binary_t& v) { return Enter() && Base::binary(v); }
    // Depth is checked before the object is counted, so a container may open inside kMaxDepth open
    // ones, but any value or key inside it is refused.
    bool start_object(std::size_t n) {
        // The result is not needed: Enter throws rather than returning false.
        Enter();
        // Each object gets its own set of keys, so the same key in two sibling objects is allowed.
        keys_.emplace_back();
        return Base::start_object(n);
    }
    // Closing tokens are not checked against the depth; they only drop a level.
    bool end_object() {
        keys_.pop_back();
        return Base::end_object();
    }
    bool start_array(std::size_t n) {
        Enter();
        ++arrays_;
        return Base::start_array(n);
    }
    bool end_array() {
        --arrays_;
        return Base::end_array();
    }
    // A false return would only stop the parse without saying why; the throw carries the key to
    // ParseFormFile.
    bool key(Json::string_t& k) {
        Enter();
        if (!keys_.back().insert(k).second) throw DuplicateKey{k};
        return Base::key(k);
    }

  private:
    // Every token is checked against the depth of the containers it is in.
    bool Enter() const {
        // keys_ counts the open objects and arrays_ the open arrays; their sum is the nesting of
        // the token.
        if (keys_.size() + arrays_ > static_cast<size_t>(kMaxDepth)) throw TooDeep{};
        return true;
    }
    std::vector<std::set<std::string>> keys_; // of the open objects, innermost last
    size_t arrays_ = 0;                       // how many arrays are open
};

// The end of the string token starting at `at` (the offset after its closing quote).
size_t StringEnd(std::string_view text, size_t at) {
    size_t i = at + 1;
    while (i < text.size() && text[i] != '"')
        i += text[i] == '\\' ? 2 : 1;
    return std::min(i + 1, text.size());
}

// The byte offset of the first place the parser refused without saying where: a value nested deeper
// than kMaxDepth, a key its object already holds, or a number no double holds. npos when there is none.
// The text is walked token by token as the parser walks it, so the first such place is the one it met.
size_t FindRefusedPlace(std::string_view text) {
    // object tells an object from an array, keys holds the raw keys met in that object, and
    // keyNext says whether the next string is a key.
    struct Level {
        bool object;
        std::set<std::string> keys;
        bool keyNext;
    };
    std::vector<Level> levels;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Colons are skipped like white space: after a key, keyNext is already false, so the next
        // string is taken as a value.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ':') {
            ++i;
            continue;
        }
        if (c == ',') {
            // After a comma the next string is a key only inside an object; in an array it never
            // is.
            if (!levels.empty()) levels.back().keyNext = levels.back().object;
            ++i;
            continue;
        }
        if (c == '}' || c == ']') {
            if (!levels.empty()) levels.pop_back();
            ++i;
            continue;
        }
        // The same test as FormReader::Enter: a value or opening bracket met while more than
        // kMaxDepth containers are open.
        if (levels.size() > static_cast<size_t>(kMaxDepth)) return i;
        const bool isKey = !levels.empty() && levels.back().keyNext;
        if (c == '{' || c == '[') {
            levels.push_back(Level{c == '{', {}, c == '{'});
            ++i;
            continue;
        }
        if (c == '"') {
            const size_t end = StringEnd(text, i);
            if (isKey) {
                const std::string_view raw = text.substr(i, end - i);
                // raw includes both quotes; a key without escapes is compared as it stands.
                std::string key(raw.substr(1, raw.size() - 2));
                if (key.find('\\') != std::string::npos) {
                    try {
                        key = Json::parse(raw).get<std::string>();
                    } catch (const Json::exception&) {
                        return npos;
                    }
                }
                // The second occurrence is the place reported, matching FormReader, which throws
                // on the repeat.
                if (!levels.back().keys.insert(std::move(key)).second) return i;
                levels.back().keyNext = false;
            }
            i = end;
            continue;
        }
        // A number, or true, false or null.
        size_t end = i;
        // A number or literal runs up to white space or a character that can end a value.
        while (end < text.size() && std::string_view(" \t\n\r,]}").find(text[end]) == std::string_view::npos)
            ++end;
        if (c == '-' || (c >= '0' && c <= '9')) {
            const std::string number(text.substr(i, end - i));
            // A number strtod can only hold as infinity, e.g. 1e400, is the one the parser refused
            // as out of range.
            if (!std::isfinite(std::strtod(number.c_str(), nullptr))) return i;
        }
        i = end;
    }
    return npos;
}

// A file beyond the size limit, refused at the byte that crosses it.
FormFileError TooLarge(const std::string& file) {
    // The place is the first byte past the limit; the message gives the limit in megabytes,
    // rounded down.
    return FormFileError(errInvalidFileFormat, file, "byte " + std::to_string(kMaxFormFileBytes + 1),
                         "the file is larger than a form file can be (" +
                             std::to_string(kMaxFormFileBytes >> 20) + " MB)");
}

} // namespace

// The message reads "file: place: reason", or "file: reason" when there is no place; the parts are
// kept separately as well.
FormFileError::FormFileError(int32_t number, std::string file, std::string place, std::string reason)
    : Error(number, file, file + ": " + (place.empty() ? std::string() : place + ": ") + reason),
      file_(std::move(file)), place_(std::move(place)), reason_(std::move(reason)) {}

// E.g. ("Text1", 2) gives "Text1(2)"; a negative index gives just "Text1".
std::string ControlReference(const std::string& name, int16_t index) {
    return index >= 0 ? name + "(" + std::to_string(index) + ")" : name;
}

// One to 40 characters, a letter first, then letters, digits or underscores, so "_a" and "1a" are
// refused.
bool IsValidControlName(std::string_view name) {
    if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// library may be nullptr, in which case ProgIDs are not looked up; every failure raises
// FormFileError naming fileName.
FormData ParseFormFile(std::string_view text, const std::string& fileName, const TypeLibrary* library) {
    // Checked before parsing, so an oversized text costs no parse.
    if (text.size() > kMaxFormFileBytes) throw TooLarge(fileName);
    Json root;
    // Where the parser gives no place of its own, the place is found in the text afterwards.
    auto refused = [&](const std::string& reason) {
        const size_t at = FindRefusedPlace(text);
        return FormFileError(errInvalidFileFormat, fileName, at == npos ? "/" : LineAndColumn(text, at),
                             reason);
    };
    try {
        FormReader reader(root);
        Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const Json::parse_error& e) {
        // Keeps only the library's reason; when its text has no ": " after "parse error" the whole
        // text is kept.
        std::string what = e.what();
        // The library's text reads "[json.exception.parse_error.101] parse error at line 1, column 2: ...";
        // keep its reason and give the place ourselves.
        size_t colon = what.find(": ", what.find("parse error"));
        std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
        // The byte the library reports is turned into the 0-based offset LineAndColumn counts up
        // to; 0 stays 0.
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        throw FormFileError(errInvalidFileFormat, fileName, LineAndColumn(text, offset),
                            "invalid JSON: " + reason);
    } catch (const TooDeep&) {
        throw refused("values are nested more than " + std::to_string(kMaxDepth) + " levels deep");
    } catch (const DuplicateKey& d) {
        throw refused("the key \"" + d.key + "\" appears twice in one object");
    } catch (const Json::out_of_range&) {
        // The library raises out_of_range for a number no double holds.
        throw refused("a number too large for a Double");
    } catch (const Json::exception& e) {
        throw refused(std::string("invalid JSON: ") + e.what());
    }
    // Parsing and decoding are separate steps: the document is complete before any member is
    // checked.
    try {
        return DecodeForm(root, library);
    } catch (const Damage& d) {
        // An empty place means the root, shown as "/".
        throw FormFileError(errInvalidFileFormat, fileName, d.place.empty() ? "/" : d.place, d.reason);
    } catch (const Error& e) {
        // A value the host objects refuse (a font attribute out of range).
        throw FormFileError(errInvalidFileFormat, fileName, "", e.Description());
    }
}

// The size is checked before any byte is read, so an oversized file is refused without loading it;
// ParseFormFile applies the same limit to what was read.
FormData LoadFormFile(const std::string& path, const TypeLibrary* library) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) throw FormFileError(53, path, "", "the file cannot be opened (" + ec.message() + ")");
    if (size > kMaxFormFileBytes) throw TooLarge(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormFileError(53, path, "", "the file cannot be opened");
    std::ostringstream text;
    // The file is read whole in binary mode, so line ends stay as they are for LineAndColumn.
    text << in.rdbuf();
    if (in.bad()) throw FormFileError(75, path, "", "the file cannot be read");
    return ParseFormFile(text.str(), path, library);
}

// Builds the whole text in memory in the member order DecodeForm expects; nothing is written here.
std::string SerializeFormFile(const FormData& form) {
    try {
        Json root = Json::object();
        root["format"] = kFormat;
        root["version"] = kFormFileVersion;
        Json f = Json::object();
        f["name"] = form.name;
        // The form's properties are always written, even when empty.
        f["properties"] = EncodeBag(form.properties, "/form/properties");
        root["form"] = std::move(f);
        Json controls = Json::array();
        for (size_t i = 0; i < form.controls.size(); ++i) {
            const ControlRecord& c = form.controls[i];
            std::string place = Child("/controls", i);
            Json j = Json::object();
            j["progId"] = c.progId;
            j["name"] = c.name;
            // Index and container are written only when set, matching their optional reading.
            if (c.index >= 0) j["index"] = c.index;
            if (!c.container.empty()) j["container"] = c.container;
            j["extender"] = EncodeExtender(c.extender, Child(place, "extender"));
            j["properties"] = EncodeBag(c.properties, Child(place, "properties"));
            controls.push_back(std::move(j));
        }
        root["controls"] = std::move(controls);
        // Indented by two spaces and ended with a newline.
        return root.dump(2) + "\n";
    } catch (const Damage& d) {
        // The form's name stands where a file name would be, since no path is known here.
        throw FormFileError(errInvalidFileFormat, form.name, d.place, d.reason);
    } catch (const Json::exception&) {
        // Names and texts outside the bags (control names, ProgIDs, tooltips) that are not UTF-8.
        throw FormFileError(errInvalidFileFormat, form.name, "", "text that is not UTF-8 cannot be saved");
    }
}

// Serialization comes first, so a form that cannot be encoded leaves the file as it was; the write
// itself goes through ReplaceFileContents.
void SaveFormFile(const std::string& path, const FormData& form) {
    const std::string text = SerializeFormFile(form);
    // A nonzero result is taken as a C error number and shown through strerror.
    if (const int error = ReplaceFileContents(path, text); error != 0)
        throw FormFileError(75, path, "",
                            std::string("the file cannot be written (") + std::strerror(error) + ")");
}

} // namespace plat::host
