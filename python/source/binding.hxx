#pragma once
// One template binds every operation of the scripting model: given the member
// pointer, it converts the arguments (with the operation's and the argument's
// names in any TypeError), calls the model and converts the result.  The table
// of operations that instantiates it is generated from the model's headers
// (python/tools/bindgen.py).
//
// Chained setters: when an operation returns the object it was called on, the
// caller's own Python object comes back, so `t.setBold(True) is t`.

#include "convert.hxx"

#include <array>
#include <tuple>
#include <utility>

namespace corvane::python {

template <class T>
using AsHandle = py::handle;

template <class R>
struct ReferenceOf {
    using type = void;
};
template <class X>
struct ReferenceOf<Reference<X>> {
    using type = X;
};

// The Python class of a model interface.
template <class X>
PyTypeObject* pythonType() {
    static PyTypeObject* type = reinterpret_cast<PyTypeObject*>(py::detail::get_type_handle(typeid(X), true).ptr());
    return type;
}

// The model object behind `self`, or TypeError when it is not one of class X.
template <class X>
X* selfOf(py::handle self, const char* op) {
    // Called on an object of the operation's own class: its value directly.
    static const py::detail::type_info* type = py::detail::get_type_info(typeid(X), true);
    if (Py_TYPE(self.ptr()) == type->type)
        return static_cast<X*>(
            reinterpret_cast<py::detail::instance*>(self.ptr())->get_value_and_holder(type, false).value_ptr());
    // An object of a derived class: pybind11 casts to the base.
    py::detail::make_caster<X> caster;
    if (!caster.load(self, false))
        raise(PyExc_TypeError, std::string(op) + ": expected a " + shortName(X::static_type()) + " object, not " +
                                   typeName(self));
    return static_cast<X*>(static_cast<void*>(caster));
}

template <auto Method>
struct Operation;

template <class X, class R, class... A, R (X::*Method)(A...)>
struct Operation<Method> {
    static constexpr std::size_t arity = sizeof...(A);

    template <std::size_t... I>
    static py::object call(const char* op, const std::array<const char*, arity>& names, py::handle self,
                           std::index_sequence<I...>, AsHandle<A>... args) {
        X* object = selfOf<X>(self, op);
        // Braced initialisation converts the arguments from left to right.
        std::tuple<std::decay_t<A>...> converted{
            Conv<std::decay_t<A>>::fromPython(args, Where{op, names[I]})...};
        if constexpr (std::is_void_v<R>) {
            (object->*Method)(std::get<I>(converted)...);
            return py::none();
        } else {
            R result = (object->*Method)(std::get<I>(converted)...);
            if constexpr (::zel::uno::detail::IsReference<R>::value &&
                          ModelInterface<typename ReferenceOf<R>::type>::value) {
                // The model's wrappers are single objects whose interfaces share
                // one XInterface base: the same XInterface is the same object.
                // The caller's object comes back when its class offers the
                // result's interface (a cast such as asParagraph on an XElement
                // object gives a new object of the cast's class).
                if (result.is() && static_cast<XInterface*>(result.get()) == static_cast<XInterface*>(object) &&
                    PyObject_TypeCheck(self.ptr(), pythonType<typename ReferenceOf<R>::type>()))
                    return py::reinterpret_borrow<py::object>(self);
            }
            return Conv<R>::toPython(result);
        }
    }

    template <class Class, class... Names>
    static void bind(Class& cls, const char* op, const char* doc, Names... argNames) {
        static_assert(sizeof...(Names) == arity, "the generated table and the header disagree on the arguments");
        const std::array<const char*, arity> names{argNames...};
        cls.def(
            op,
            [op, names](py::handle self, AsHandle<A>... args) -> py::object {
                return call(op, names, self, std::index_sequence_for<A...>{}, args...);
            },
            py::arg(argNames)..., doc);
    }
};

} // namespace corvane::python
