// One declaration per property. A control lists the properties it saves once, in the order it writes
// them to its property bag (the order saved forms show them in), each with its name (which is also its bag
// key and the name it reports to the host), DISPID, storage, default, accepted range and change rule:
//
//   static const PropertyTable<rkxHeader> table = PropertyTable<rkxHeader>()
//       .Field("Margin", 0x6803000B, &rkxHeader::look_, &HeaderLook::Margin, int16_t{6})
//       .Field("Style", 0x68030009, &rkxHeader::look_, &HeaderLook::Style, cchsSeparator)
//       .Range(cchsNone, cchsBars).Returns("CCHStyleConstants").Then(&rkxHeader::ApplySizeRule)
//       .Font();
//
// and the table does the rest:
// - Describe adds a Get and a Let (or Set, for objects) member per row to the class description;
// - Reset puts every field's default in place (InitProperties);
// - Read reads every row in the same order, each value on its own: one that cannot be read or lies outside
//   the row's range is skipped and its field keeps what it had, with no report and no repaint;
// - Write writes every row with the same default, so only what differs is kept;
// - Set (the setter, from the host or from C++) converts the value, rejects a value outside the range
//   through the control's InvalidPropertyValue (380, nothing stored), stores it, reports the name to
//   the host and runs the change rule: by default the control's complete repaint (Refresh), or a rule
//   of its own (Then), or nothing more (ReportOnly). With IgnoreSame (for one row, or for the whole
//   table by its constructor) an assignment of the value already held does nothing at all.
//
// Properties kept outside the control's fields (the surface's Enabled, MousePointer and MouseIcon,
// the font object) have ready-made rows: Enabled(), Font(), MousePointer(), MouseIcon(). A property
// whose assignment does more than the rules above keeps its own setter (Setter) and still gets its
// reading, writing and defaults from the table.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "uxkit2/framework/PropertyReader.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/PropertyBag.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/host/StdPicture.h"
#include "uxkit2/host/UserControl.h"

namespace uxkit2 {

// The default of a caption: the name the host shows for the control.
inline std::string AmbientDisplayName(const plat::host::UserControl& c) {
    return c.Ambient().displayName;
}

template <class T> class PropertyTable {
  public:
    using Variant = plat::host::Variant;
    using DISPID = plat::host::DISPID;
    using Action = void (T::*)();

    // Whether an assignment of the value already held does nothing, unless a row says otherwise.
    enum class SameValue { Assigns, IsIgnored };
    explicit PropertyTable(SameValue same = SameValue::Assigns) : ignoreSame_(same == SameValue::IsIgnored) {}

    // A property held in a field of the control. `def` is the default value, or a function of the
    // control that gives it (the ambient display name, say).
    template <class V, class D> PropertyTable& Field(std::string name, DISPID id, V T::*field, D def) {
        return AddField<V>(
            std::move(name), id, [field](T& c) -> V& { return c.*field; }, std::move(def));
    }
    // A property held in a member of a part of the control (a painter's look, its colour roles).
    template <class S, class F, class D>
    PropertyTable& Field(std::string name, DISPID id, S T::*part, F field, D def) {
        using V = std::remove_cvref_t<decltype(std::declval<S&>().*field)>;
        return AddField<V>(
            std::move(name), id, [part, field](T& c) -> V& { return (c.*part).*field; }, std::move(def));
    }
    // An OLE colour held in a member of a part of the control.
    template <class S, class F>
    PropertyTable& Colour(std::string name, DISPID id, S T::*part, F field, uint32_t def) {
        return Field(std::move(name), id, part, field, def).Returns("OLE_COLOR");
    }

    // ---- modifiers of the row added last ----

    // Values from low to high are accepted; others raise 380 when assigned and are skipped when read.
    PropertyTable& Range(int32_t low, int32_t high) {
        Last().range = std::make_pair(low, high);
        return *this;
    }
    // The type name the type library shows for the value (an enumeration, OLE_COLOR).
    PropertyTable& Returns(std::string typeName) {
        Last().typeName = std::move(typeName);
        return *this;
    }
    // What an assignment does after storing and reporting, instead of the complete repaint.
    PropertyTable& Then(Action action) {
        Last().action = action;
        return *this;
    }
    // An assignment stores and reports the value, and repaints nothing.
    PropertyTable& ReportOnly() {
        Last().action = nullptr;
        return *this;
    }
    // An assignment of the value already held does nothing (no report, no repaint), or is taken
    // like any other.
    PropertyTable& IgnoreSame() {
        Last().ignoreSame = true;
        return *this;
    }
    PropertyTable& EvenIfSame() {
        Last().ignoreSame = false;
        return *this;
    }
    // Every value, assigned or read, passes through `adjust` first (a blank picture becomes Nothing).
    template <class V> PropertyTable& Adjust(V (*adjust)(V)) {
        Row& row = Last();
        auto previous = row.convert;
        row.convert = [previous, adjust](const Variant& v) {
            return plat::host::VariantTraits<V>::To(adjust(plat::host::VariantTraits<V>::From(previous(v))));
        };
        return *this;
    }
    // The control's own setter takes assignments: it does the checking, reporting and repainting.
    template <class V> PropertyTable& Setter(void (T::*setter)(V)) {
        using Plain = std::remove_cvref_t<V>;
        Last().let = [setter](const Row&, T& c, const Variant& v) {
            (c.*setter)(plat::host::VariantTraits<Plain>::From(v));
        };
        return *this;
    }
    // The row is reached from the host but hidden from browsers.
    PropertyTable& Hidden() {
        Last().hidden = true;
        return *this;
    }

    // ---- the rows every control shares ----

    // The surface's enabled state, assigned through the control's SetEnabled; a stored value goes to
    // the surface alone (LoadThroughSetter: through SetEnabled as well).
    PropertyTable& Enabled(DISPID id = plat::host::DISPID_ENABLED, bool loadThroughSetter = false) {
        Row& row = AddRow("Enabled", id, plat::host::VarType::Boolean);
        row.get = [](T& c) { return Variant(c.Enabled()); };
        row.let = [](const Row&, T& c, const Variant& v) { c.SetEnabled(plat::host::CBool(v)); };
        row.load = [loadThroughSetter](const Row&, T& c, const Variant& v) {
            const bool enabled = plat::host::CBool(v);
            if (loadThroughSetter) return c.SetEnabled(enabled);
            if (auto* s = c.Surface()) s->SetEnabled(enabled);
        };
        row.fallback = [](const T&) { return Variant(true); };
        return *this;
    }
    // The font object, assigned through the control's SetFont; the default is the ambient font. The
    // font belongs to the surface: a control that kept no font object of its own (a new container)
    // shows and saves the surface's font, so the host never reads Nothing from a control that draws.
    PropertyTable& Font(DISPID id = plat::host::DISPID_FONT) {
        Row& row = AddRow("Font", id, plat::host::VarType::Object);
        row.get = [](T& c) { return Variant(FontInUse(c)); };
        row.let = [](const Row&, T& c, const Variant& v) {
            c.SetFont(plat::host::VariantTraits<std::shared_ptr<plat::host::StdFont>>::From(v));
        };
        row.load = [](const Row&, T& c, const Variant& v) { c.LoadFont(v); };
        row.fallback = [](const T& c) { return Variant(c.Ambient().font); };
        row.write = [](T& c, plat::host::PropertyBag& bag) {
            if (auto font = FontInUse(c)) bag.WriteProperty("Font", Variant(font), Variant(c.Ambient().font));
        };
        return *this;
    }
    // The tooltip font object, assigned through the control's SetToolTipFont; the default is the
    // ambient font. A stored value that is not a font keeps the control's tooltip font.
    PropertyTable& ToolTipFont(DISPID id) {
        using Font = std::shared_ptr<plat::host::StdFont>;
        Row& row = AddRow("ToolTipFont", id, plat::host::VarType::Object);
        row.get = [](T& c) { return Variant(c.ToolTipFont()); };
        row.let = [](const Row&, T& c, const Variant& v) {
            c.SetToolTipFont(plat::host::VariantTraits<Font>::From(v));
        };
        row.load = [](const Row&, T& c, const Variant& v) {
            if (Font font = std::dynamic_pointer_cast<plat::host::StdFont>(plat::host::CObj(v)))
                c.SetToolTipFont(font == c.Ambient().font ? font->Clone() : font);
        };
        row.fallback = [](const T& c) { return Variant(c.Ambient().font); };
        row.write = [](T& c, plat::host::PropertyBag& bag) {
            if (Font font = c.ToolTipFont())
                bag.WriteProperty("ToolTipFont", Variant(font), Variant(c.Ambient().font));
        };
        return *this;
    }
    PropertyTable& MousePointer(DISPID id) {
        Row& row = AddRow("MousePointer", id, plat::host::VarType::Integer);
        row.get = [](T& c) { return Variant(c.MousePointer()); };
        row.let = [](const Row&, T& c, const Variant& v) { c.SetMousePointer(plat::host::CInt(v)); };
        row.load = [](const Row&, T& c, const Variant& v) {
            const int16_t pointer = plat::host::CInt(v);
            if (auto* s = c.Surface()) s->SetMousePointer(pointer);
        };
        row.fallback = [](const T&) { return Variant(int16_t{0}); };
        return *this;
    }
    PropertyTable& MouseIcon(DISPID id) {
        using Picture = std::shared_ptr<plat::host::StdPicture>;
        Row& row = AddRow("MouseIcon", id, plat::host::VarType::Object);
        row.get = [](T& c) { return Variant(c.MouseIcon()); };
        row.let = [](const Row&, T& c, const Variant& v) {
            c.SetMouseIcon(plat::host::VariantTraits<Picture>::From(v));
        };
        row.load = [](const Row&, T& c, const Variant& v) {
            Picture icon = NonBlank(plat::host::VariantTraits<Picture>::From(v));
            if (auto* s = c.Surface()) s->SetMouseIcon(std::move(icon));
        };
        row.fallback = [](const T&) { return Variant::Nothing(); };
        return *this;
    }

    // The control's font object, or the surface's while the control kept none.
    static std::shared_ptr<plat::host::StdFont> FontInUse(T& c) {
        auto font = c.Font();
        if (!font && c.Surface()) font = c.Surface()->Font();
        return font;
    }
    // A picture that shows nothing counts as none.
    static std::shared_ptr<plat::host::StdPicture> NonBlank(std::shared_ptr<plat::host::StdPicture> p) {
        return p && !p->IsBlank() ? std::move(p) : nullptr;
    }

    // ---- what the control does with the table ----

    // Adds a Get and a Let or Set member per row, in the table's order.
    void Describe(plat::host::ClassBuilder<T>& b) const {
        for (const Row& row : rows_) {
            b.Property(
                row.name, row.id, row.type, row.get, [&row](T& c, const Variant& v) { row.let(row, c, v); },
                row.range, row.name);
            if (!row.typeName.empty()) b.Returns(row.typeName);
            if (row.hidden) b.Hidden();
        }
    }
    // Every field's default, without reports or repaints.
    void Reset(T& c) const {
        for (const Row& row : rows_)
            if (row.reset) row.reset(row, c);
    }
    void Read(T& c, plat::host::PropertyBag& bag) const {
        PropertyReader reader(bag);
        for (const Row& row : rows_)
            reader.Read(row.name.c_str(), row.fallback(c), [&](const Variant& v) { row.load(row, c, v); });
    }
    void Write(T& c, plat::host::PropertyBag& bag) const {
        for (const Row& row : rows_) {
            if (row.write)
                row.write(c, bag);
            else
                bag.WriteProperty(row.name, row.get(c), row.fallback(c));
        }
    }
    // The setter of the property `name`, for the control's C++ setters.
    template <class V> void Set(T& c, std::string_view name, V value) const {
        const Row& row = Find(name);
        row.let(row, c, plat::host::VariantTraits<std::remove_cvref_t<V>>::To(std::move(value)));
    }

  private:
    struct Row {
        std::string name;
        DISPID id = 0;
        plat::host::VarType type = plat::host::VarType::Variant;
        std::string typeName;
        std::optional<std::pair<int32_t, int32_t>> range;
        bool hidden = false;
        bool ignoreSame = false;
        Action action = &T::Refresh;
        // A value as the row keeps it: converted to the row's type (and adjusted), as a Variant again.
        std::function<Variant(const Variant&)> convert;
        std::function<Variant(T&)> get;
        std::function<void(const Row&, T&, const Variant&)> let;
        std::function<void(const Row&, T&, const Variant&)> load; // a value from the bag: stored only
        std::function<Variant(const T&)> fallback;                // the default of reading and writing
        std::function<void(const Row&, T&)> reset;                // InitProperties: the default
        std::function<void(T&, plat::host::PropertyBag&)> write;  // when not the plain write of get

        // Whether a value lies in the row's range (always, for a row without one).
        template <class V> bool Accepts(const V& v) const {
            if constexpr (std::is_integral_v<V> || std::is_enum_v<V>)
                return !range || InRange(static_cast<int32_t>(v), range->first, range->second);
            else
                return !range;
        }
    };

    Row& Last() {
        if (rows_.empty()) throw std::logic_error("a property table modifier comes after a row");
        return rows_.back();
    }
    Row& AddRow(std::string name, DISPID id, plat::host::VarType type) {
        Row& row = rows_.emplace_back();
        row.name = std::move(name);
        row.id = id;
        row.type = type;
        row.ignoreSame = ignoreSame_;
        return row;
    }
    const Row& Find(std::string_view name) const {
        for (const Row& row : rows_)
            if (plat::host::NamesEqual(row.name, name)) return row;
        throw std::logic_error("no property " + std::string(name) + " in the table");
    }

    template <class V, class D> static std::function<Variant(const T&)> DefaultOf(D def) {
        if constexpr (std::is_invocable_v<D, const T&>)
            return [def](const T& c) { return plat::host::VariantTraits<V>::To(V(def(c))); };
        else
            return [value = V(def)](const T&) { return plat::host::VariantTraits<V>::To(value); };
    }

    template <class V, class Access, class D>
    PropertyTable& AddField(std::string name, DISPID id, Access at, D def) {
        using Traits = plat::host::VariantTraits<V>;
        Row& row = AddRow(std::move(name), id, Traits::kind);
        row.fallback = DefaultOf<V>(std::move(def));
        row.convert = [](const Variant& v) { return Traits::To(Traits::From(v)); };
        // The closures are handed their row when they run, so they see the modifiers given after them.
        row.get = [at](T& c) { return Traits::To(at(c)); };
        row.reset = [at](const Row& self, T& c) { at(c) = Traits::From(self.fallback(c)); };
        row.load = [at](const Row& self, T& c, const Variant& v) {
            V value = Traits::From(self.convert(v));
            if (self.Accepts(value)) at(c) = std::move(value);
        };
        row.let = [at](const Row& self, T& c, const Variant& v) {
            V value = Traits::From(self.convert(v));
            if (self.ignoreSame && at(c) == value) return;
            if (!self.Accepts(value)) return c.InvalidPropertyValue(self.name + " (Let)");
            at(c) = std::move(value);
            c.PropertyChanged(self.name);
            if (self.action) (c.*(self.action))();
        };
        return *this;
    }

    std::vector<Row> rows_;
    bool ignoreSame_ = false;
};

} // namespace uxkit2
