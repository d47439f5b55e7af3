// Describing a class in a few lines: each member names its C++ getter, setter or method, and the
// arguments are converted from and to Variant by the parameter types of that function.
//
//   static const ClassInfo info = ClassBuilder<Panel>("Panel")
//       .Property("Text", 0x68030001, &Panel::Text, &Panel::SetText)
//       .Method("Refresh", 0x60030002, &Panel::Refresh)
//       .Event("Click", DISPID_CLICK)
//       .Build();
#pragma once
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "uxkit2/host/ClassInfo.h"
#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/HostError.h"

namespace plat::host {

// How a C++ type travels in a Variant.
template <class T, class = void> struct VariantTraits;

template <> struct VariantTraits<Variant> {
    static constexpr VarType kind = VarType::Variant;
    static Variant From(const Variant& v) { return v; }
    static Variant To(Variant v) { return v; }
};
template <> struct VariantTraits<bool> {
    static constexpr VarType kind = VarType::Boolean;
    static bool From(const Variant& v) { return CBool(v); }
    static Variant To(bool v) { return Variant(v); }
};
template <> struct VariantTraits<int16_t> {
    static constexpr VarType kind = VarType::Integer;
    static int16_t From(const Variant& v) { return CInt(v); }
    static Variant To(int16_t v) { return Variant(v); }
};
template <> struct VariantTraits<int32_t> {
    static constexpr VarType kind = VarType::Long;
    static int32_t From(const Variant& v) { return CLng(v); }
    static Variant To(int32_t v) { return Variant(v); }
};
// OLE colours and other 32-bit bit patterns: held as Long; a positive number up to 0xFFFFFFFF is
// accepted as the same bits.
template <> struct VariantTraits<uint32_t> {
    static constexpr VarType kind = VarType::Long;
    static uint32_t From(const Variant& v) {
        if (v.HoldsNumber() || v.IsString()) {
            double d = RoundHalfEven(CDbl(v));
            if (d > 2147483647.0 && d <= 4294967295.0) return static_cast<uint32_t>(d);
        }
        return static_cast<uint32_t>(CLng(v));
    }
    static Variant To(uint32_t v) { return Variant(v); }
};
template <> struct VariantTraits<uint8_t> {
    static constexpr VarType kind = VarType::Byte;
    static uint8_t From(const Variant& v) { return CByte(v); }
    static Variant To(uint8_t v) { return Variant(v); }
};
template <> struct VariantTraits<float> {
    static constexpr VarType kind = VarType::Single;
    static float From(const Variant& v) { return CSng(v); }
    static Variant To(float v) { return Variant(v); }
};
template <> struct VariantTraits<double> {
    static constexpr VarType kind = VarType::Double;
    static double From(const Variant& v) { return CDbl(v); }
    static Variant To(double v) { return Variant(v); }
};
template <> struct VariantTraits<std::string> {
    static constexpr VarType kind = VarType::String;
    static std::string From(const Variant& v) { return CStr(v); }
    static Variant To(std::string v) { return Variant(std::move(v)); }
};
template <> struct VariantTraits<ByteArray> {
    static constexpr VarType kind = VarType::ByteArray;
    static ByteArray From(const Variant& v) { return CBytes(v); }
    static Variant To(ByteArray v) { return Variant(std::move(v)); }
};
// Enumerations travel as Long.
template <class E> struct VariantTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr VarType kind = VarType::Long;
    static E From(const Variant& v) { return static_cast<E>(CLng(v)); }
    static Variant To(E v) { return Variant(static_cast<int32_t>(v)); }
};
// Object references: Nothing passes; an object of another class is a type mismatch.
template <class T>
struct VariantTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DispatchObject, T>>> {
    static constexpr VarType kind = VarType::Object;
    static std::shared_ptr<T> From(const Variant& v) {
        ObjectRef o = CObj(v);
        if (!o) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(o);
        if (!typed) throw Error(errTypeMismatch, o->TypeName());
        return typed;
    }
    static Variant To(std::shared_ptr<T> v) { return Variant(std::move(v)); }
};

namespace detail {

template <class A> using Plain = std::remove_cvref_t<A>;

// Whether a parameter type is a non-const reference: such arguments are written back (by reference).
template <class A>
constexpr bool kWritesBack = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

template <class... A> std::vector<VarType> Kinds() {
    return {VariantTraits<Plain<A>>::kind...};
}
template <class... A> std::vector<bool> WriteBacks() {
    return {kWritesBack<A>...};
}

// Calls fn(self, converted args...) and converts the result; arguments taken by non-const reference
// are copied back into the Variants afterwards.
template <class R, class... A, class Fn, size_t... I>
Variant Apply(Fn&& fn, std::span<Variant> args, std::index_sequence<I...>) {
    std::tuple<Plain<A>...> values{VariantTraits<Plain<A>>::From(args[I])...};
    if constexpr (std::is_void_v<R>) {
        fn(std::get<I>(values)...);
        ((kWritesBack<A> ? void(args[I] = VariantTraits<Plain<A>>::To(std::get<I>(values))) : void()), ...);
        return Variant();
    } else {
        Variant result = VariantTraits<Plain<R>>::To(fn(std::get<I>(values)...));
        ((kWritesBack<A> ? void(args[I] = VariantTraits<Plain<A>>::To(std::get<I>(values))) : void()), ...);
        return result;
    }
}

struct Signature {
    std::vector<VarType> params;
    std::vector<bool> byRef;
    VarType result;
    MemberInfo::Function function;
};

template <class T, class R, class... A, class Fn> Signature MakeSignature(Fn fn) {
    Signature s;
    s.params = Kinds<A...>();
    s.byRef = WriteBacks<A...>();
    if constexpr (std::is_void_v<R>)
        s.result = VarType::Empty;
    else
        s.result = VariantTraits<Plain<R>>::kind;
    s.function = [fn](DispatchObject& o, std::span<Variant> args) -> Variant {
        T& self = dynamic_cast<T&>(o);
        return Apply<R, A...>(
            [&](auto&&... a) -> decltype(auto) { return fn(self, std::forward<decltype(a)>(a)...); }, args,
            std::index_sequence_for<A...>{});
    };
    return s;
}

template <class T, class R, class C, class... A> Signature Describe(R (C::*f)(A...)) {
    return MakeSignature<T, R, A...>(
        [f](T& self, auto&&... a) -> R { return (self.*f)(std::forward<decltype(a)>(a)...); });
}
template <class T, class R, class C, class... A> Signature Describe(R (C::*f)(A...) const) {
    return MakeSignature<T, R, A...>(
        [f](T& self, auto&&... a) -> R { return (self.*f)(std::forward<decltype(a)>(a)...); });
}
// A free function or captureless lambda taking the object first: +[](T& self, ...) { ... }.
template <class T, class R, class U, class... A> Signature Describe(R (*f)(U&, A...)) {
    return MakeSignature<T, R, A...>(
        [f](T& self, auto&&... a) -> R { return f(self, std::forward<decltype(a)>(a)...); });
}

} // namespace detail

template <class T> class ClassBuilder {
  public:
    explicit ClassBuilder(std::string name, std::string progId = {}) {
        info_.name = std::move(name);
        info_.progId = std::move(progId);
    }

    template <class G>
    ClassBuilder& Get(std::string name, DISPID id, G getter, std::vector<ParamInfo> params = {}) {
        return Add(std::move(name), id, InvokeKind::Get, detail::Describe<T>(getter), std::move(params), 0);
    }
    template <class S>
    ClassBuilder& Let(std::string name, DISPID id, S setter, std::vector<ParamInfo> params = {}) {
        return Add(std::move(name), id, InvokeKind::Let, detail::Describe<T>(setter), std::move(params), 1);
    }
    template <class S>
    ClassBuilder& SetRef(std::string name, DISPID id, S setter, std::vector<ParamInfo> params = {}) {
        return Add(std::move(name), id, InvokeKind::Set, detail::Describe<T>(setter), std::move(params), 1);
    }
    // A read-write property: Set when its value is an object, Let otherwise.
    template <class G, class S> ClassBuilder& Property(std::string name, DISPID id, G getter, S setter) {
        Get(name, id, getter);
        detail::Signature s = detail::Describe<T>(setter);
        InvokeKind kind =
            !s.params.empty() && s.params.back() == VarType::Object ? InvokeKind::Set : InvokeKind::Let;
        return Add(std::move(name), id, kind, std::move(s), {}, 1);
    }
    // A read-write property given by functions on Variants (what a property table builds): Set when
    // its values are objects, Let otherwise; `range` and `bagKey` describe it for tools and tests.
    ClassBuilder& Property(std::string name, DISPID id, VarType type, std::function<Variant(T&)> get,
                           std::function<void(T&, const Variant&)> put,
                           std::optional<std::pair<int32_t, int32_t>> range = {}, std::string bagKey = {}) {
        detail::Signature g;
        g.result = type;
        g.function = [get = std::move(get)](DispatchObject& o, std::span<Variant>) {
            return get(dynamic_cast<T&>(o));
        };
        Add(name, id, InvokeKind::Get, std::move(g), {}, 0);
        detail::Signature s;
        s.params = {type};
        s.byRef = {false};
        s.result = VarType::Empty;
        s.function = [put = std::move(put)](DispatchObject& o, std::span<Variant> args) {
            put(dynamic_cast<T&>(o), args.back());
            return Variant();
        };
        Add(std::move(name), id, type == VarType::Object ? InvokeKind::Set : InvokeKind::Let, std::move(s),
            {}, 1);
        info_.members.back().range = range;
        info_.members.back().bagKey = std::move(bagKey);
        return *this;
    }
    template <class F>
    ClassBuilder& Method(std::string name, DISPID id, F fn, std::vector<ParamInfo> params = {}) {
        return Add(std::move(name), id, InvokeKind::Method, detail::Describe<T>(fn), std::move(params), 0);
    }
    ClassBuilder& Event(std::string name, DISPID id, std::vector<ParamInfo> params = {}) {
        info_.events.push_back(EventInfo{std::move(name), id, std::move(params)});
        return *this;
    }
    // Marks the member added last as hidden from browsers.
    ClassBuilder& Hidden() {
        if (!info_.members.empty()) info_.members.back().hidden = true;
        return *this;
    }
    // Gives the member added last (or its last parameter with the value) a more precise type name.
    ClassBuilder& Returns(std::string typeName) {
        if (!info_.members.empty()) info_.members.back().returnTypeName = std::move(typeName);
        return *this;
    }
    ClassBuilder& Help(std::string text) {
        info_.helpString = std::move(text);
        return *this;
    }
    // The host may create the class by its ProgID.
    ClassBuilder& Creatable() {
        info_.factory = [] { return std::shared_ptr<DispatchObject>(std::make_shared<T>()); };
        return *this;
    }
    ClassBuilder& PropertyPages(std::vector<std::string> progIds) {
        info_.propertyPages = std::move(progIds);
        return *this;
    }
    ClassInfo Build() { return std::move(info_); }

  private:
    ClassBuilder& Add(std::string name, DISPID id, InvokeKind kind, detail::Signature s,
                      std::vector<ParamInfo> params, size_t valueArgs) {
        if (params.empty() && s.params.size() > valueArgs) {
            for (size_t i = 0; i + valueArgs < s.params.size(); ++i)
                params.emplace_back("arg" + std::to_string(i + 1));
        }
        if (params.size() + valueArgs != s.params.size())
            throw std::logic_error(info_.name + "." + name + ": parameter list does not match the function");
        for (size_t i = 0; i < params.size(); ++i) {
            params[i].type = s.params[i];
            if (s.byRef[i]) params[i].byRef = true;
            // An omitted typed argument takes the type's empty value, as the host gives it.
            if (params[i].optional && !params[i].defaultValue && s.params[i] != VarType::Variant)
                params[i].defaultValue = VariantTraits<Variant>::From(EmptyOf(s.params[i]));
        }
        MemberInfo m;
        m.name = std::move(name);
        m.id = id;
        m.kind = kind;
        m.params = std::move(params);
        m.returnType = kind == InvokeKind::Get || kind == InvokeKind::Method ? s.result : VarType::Empty;
        if (kind == InvokeKind::Let || kind == InvokeKind::Set)
            m.returnTypeName = VarTypeName(s.params.back());
        m.function = std::move(s.function);
        info_.members.push_back(std::move(m));
        return *this;
    }
    static Variant EmptyOf(VarType t) {
        switch (t) {
        case VarType::Boolean:
            return false;
        case VarType::String:
            return std::string();
        case VarType::Object:
            return Variant::Nothing();
        case VarType::ByteArray:
            return ByteArray();
        default:
            return int32_t{0};
        }
    }

    ClassInfo info_;
};

} // namespace plat::host
