#pragma once
// Values between Python and the scripting model.
//
//   str <-> OUString, int <-> std::int32_t, float <-> double, bool <-> bool,
//   None <-> void / an empty reference / an absent Optional,
//   list <-> Sequence (rows of cells: lists of lists), bytes <-> Sequence<signed char>,
//   enum.IntEnum <-> the model's enumerations, model objects <-> References.
//
// Conv<T>::fromPython(object, where) converts an argument and raises TypeError
// ("<operation>: argument '<name>' must be <type>, not <type>") for an object of
// the wrong type, OverflowError for an int outside the C++ range.
// Conv<T>::toPython(value) converts a result.  Nothing here holds a model object
// beyond the returned Python object.

#include <corvane/XFactory.hxx>

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

PYBIND11_DECLARE_HOLDER_TYPE(T, ::zel::uno::Reference<T>, true)

namespace corvane::python {

namespace py = pybind11;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;
using ::zel::uno::XInterface;

// Where a value being converted came from: an operation's argument, or an item
// (by index) inside one.  Messages are only formatted on failure.
struct Where {
    const char* op;
    const char* arg;
    const Where* parent = nullptr;
    Py_ssize_t index = -1;
    Where item(Py_ssize_t i) const { return Where{op, arg, this, i}; }
};

// "<op>: argument '<arg>[i][j]'"
std::string describe(const Where& where);
[[noreturn]] void raise(PyObject* type, const std::string& message);
[[noreturn]] void typeError(const Where& where, const std::string& expected, py::handle got);
std::string typeName(py::handle object);
// "XRange" for the type corvane.XRange.
std::string shortName(const ::zel::uno::Type& type);

// --- strings -------------------------------------------------------------------
py::object toPython(const OUString& s);
OUString stringFromPython(py::handle h, const Where& where);

// --- host objects --------------------------------------------------------------
// An object of the host (a model, a shape's host shape) that the scripting model
// hands out through getuno() or getActiveUnoModel(): opaque to scripts, equal to
// another HostObject when both are the same host object.
struct HostObject {
    Reference<XInterface> object;
    OUString typeName;
};

// --- registries (filled once when the module is imported) ----------------------
struct EnumInfo {
    std::string name;
    py::object cls;
    std::vector<py::object> members;  // by value, for the values 0..n-1
    Any (*toAny)(std::int32_t) = nullptr;
    py::object member(std::int32_t value) const;
};
// Records live for the life of the process: Python objects in them must not be
// released after the interpreter has ended.
template <class E>
EnumInfo& enumInfo() {
    static EnumInfo* info = new EnumInfo;
    return *info;
}
// Enumerations by their runtime type name ("corvane.PageType"), for Any values.
const EnumInfo* enumByTypeName(const OUString& name);
void addEnumTypeName(const OUString& name, const EnumInfo* info);
extern py::handle intEnumClass;  // enum.IntEnum

struct InterfaceInfo {
    const char* name;  // "XRange"
    const ::zel::uno::Type& (*type)();
    // The object's interface as this Python class, or None when it lacks it.
    py::object (*toPython)(XInterface* object);
    // The model object behind a Python object of exactly this class.
    XInterface* (*fromPython)(py::handle object);
};
void addInterface(const InterfaceInfo& info);
const InterfaceInfo* interfaceByTypeName(const OUString& name);
// The XInterface of any model object, or nullptr for other Python objects.
XInterface* modelObject(py::handle h, const InterfaceInfo** info = nullptr);

template <class S>
void registerStruct();
bool isStruct(py::handle h);

// Every model interface gets ModelInterface<X> : true from the generated table.
template <class X>
struct ModelInterface : std::false_type {};

// --- conversions ---------------------------------------------------------------
template <class T, class = void>
struct Conv;

template <>
struct Conv<OUString> {
    static OUString fromPython(py::handle h, const Where& w) { return stringFromPython(h, w); }
    static py::object toPython(const OUString& s) { return python::toPython(s); }
};

template <>
struct Conv<bool> {
    static bool fromPython(py::handle h, const Where& w) {
        if (h.ptr() == Py_True) return true;
        if (h.ptr() == Py_False) return false;
        typeError(w, "bool", h);
    }
    static py::object toPython(bool b) { return py::bool_(b); }
};

template <>
struct Conv<std::int32_t> {
    static std::int32_t fromPython(py::handle h, const Where& w);
    static py::object toPython(std::int32_t v) { return py::reinterpret_steal<py::object>(PyLong_FromLong(v)); }
};

template <>
struct Conv<double> {
    static double fromPython(py::handle h, const Where& w);
    static py::object toPython(double v) { return py::reinterpret_steal<py::object>(PyFloat_FromDouble(v)); }
};

template <>
struct Conv<Any> {
    static Any fromPython(py::handle h, const Where& w);
    static py::object toPython(const Any& a);
};

template <class E>
struct Conv<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E fromPython(py::handle h, const Where& w);
    static py::object toPython(E v) { return enumInfo<E>().member(static_cast<std::int32_t>(v)); }
};
std::int32_t enumFromPython(const EnumInfo& info, py::handle h, const Where& w);
template <class E>
E Conv<E, std::enable_if_t<std::is_enum_v<E>>>::fromPython(py::handle h, const Where& w) {
    return static_cast<E>(enumFromPython(enumInfo<E>(), h, w));
}

template <class T>
struct Conv<::com::qam::vexo::beans::Optional<T>> {
    static ::com::qam::vexo::beans::Optional<T> fromPython(py::handle h, const Where& w) {
        if (h.is_none()) return {};
        return {true, Conv<T>::fromPython(h, w)};
    }
    static py::object toPython(const ::com::qam::vexo::beans::Optional<T>& v) {
        if (!v.IsPresent) return py::none();
        return Conv<T>::toPython(v.Value);
    }
};

template <>
struct Conv<Sequence<signed char>> {
    static Sequence<signed char> fromPython(py::handle h, const Where& w);
    static py::object toPython(const Sequence<signed char>& bytes);
};

// A list or tuple as a sequence of Python objects; TypeError for anything else.
py::object sequenceFromPython(py::handle h, const Where& w, const char* expected);

template <class T>
struct Conv<Sequence<T>> {
    static Sequence<T> fromPython(py::handle h, const Where& w) {
        py::object fast = sequenceFromPython(h, w, "list");
        const Py_ssize_t n = PySequence_Fast_GET_SIZE(fast.ptr());
        if (n > INT32_MAX) raise(PyExc_OverflowError, describe(w) + " has more items than a sequence can hold");
        Sequence<T> out(static_cast<std::int32_t>(n));
        T* items = out.getArray();
        PyObject** in = PySequence_Fast_ITEMS(fast.ptr());
        for (Py_ssize_t i = 0; i < n; ++i) items[i] = Conv<T>::fromPython(in[i], w.item(i));
        return out;
    }
    static py::object toPython(const Sequence<T>& s) {
        const std::int32_t n = s.getLength();
        py::list out(n);
        for (std::int32_t i = 0; i < n; ++i) PyList_SET_ITEM(out.ptr(), i, Conv<T>::toPython(s[i]).release().ptr());
        return out;
    }
};

// References: model interfaces become objects of their Python class; host
// interfaces become HostObjects.
py::object hostObject(XInterface* object, const ::zel::uno::Type& type);

template <class X>
struct Conv<Reference<X>> {
    static Reference<X> fromPython(py::handle h, const Where& w) {
        if (h.is_none()) return {};
        if constexpr (ModelInterface<X>::value) {
            py::detail::make_caster<X> caster;
            if (caster.load(h, false)) return Reference<X>(static_cast<X*>(static_cast<void*>(caster)));
            // Another model object that implements the interface: as the host's
            // script bridges do, the object is asked for it.
            if (XInterface* object = modelObject(h)) {
                Reference<X> queried(object, ::zel::uno::REF_QUERY);
                if (queried.is()) return queried;
            }
            typeError(w, shortName(X::static_type()), h);
        } else {
            if (XInterface* object = modelObject(h)) {
                Reference<X> queried(object, ::zel::uno::REF_QUERY);
                if (queried.is()) return queried;
            }
            if (py::isinstance<HostObject>(h)) {
                Reference<X> queried(h.cast<HostObject&>().object, ::zel::uno::REF_QUERY);
                if (queried.is()) return queried;
            }
            typeError(w, "HostObject", h);
        }
    }
    static py::object toPython(const Reference<X>& r) {
        if (!r.is()) return py::none();
        if constexpr (ModelInterface<X>::value) {
            // The class of the interface itself (the implementation classes are
            // private to libcorvane), looked up once; the new Python object
            // holds a copy of the reference.
            static const py::detail::type_info* type = py::detail::get_type_info(typeid(X), true);
            return py::reinterpret_steal<py::object>(py::detail::type_caster_generic::cast(
                r.get(), py::return_value_policy::take_ownership, py::handle(), type, nullptr, nullptr, &r));
        } else {
            return hostObject(r.get(), X::static_type());
        }
    }
};

template <class S>
struct Conv<S, std::enable_if_t<std::is_class_v<S> && std::is_aggregate_v<S>>> {
    static S fromPython(py::handle h, const Where& w) {
        py::detail::make_caster<S> caster;
        if (!caster.load(h, false)) typeError(w, shortName(cppu::TypeOf<S>::get()), h);
        return py::detail::cast_op<S&>(caster);
    }
    static py::object toPython(const S& s) { return py::cast(s); }
};

// Struct values inside Any.
struct StructInfo {
    OUString typeName;
    py::object (*toPython)(const Any&);
    bool (*fromPython)(py::handle, Any&);
};
void addStruct(const StructInfo& info);
template <class S>
void registerStruct() {
    addStruct(StructInfo{
        cppu::TypeOf<S>::get().getTypeName(),
        [](const Any& a) -> py::object { return py::cast(a.get<S>()); },
        [](py::handle h, Any& out) -> bool {
            py::detail::make_caster<S> caster;
            if (!caster.load(h, false)) return false;
            out = Any(py::detail::cast_op<S&>(caster));
            return true;
        },
    });
}

} // namespace corvane::python
