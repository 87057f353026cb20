// Values between Python and the scripting model (see convert.hxx).

#include "convert.hxx"

#include <cmath>
#include <map>
#include <unordered_map>

namespace corvane::python {

// Filled from elsewhere with the enum.IntEnum class; enumFromPython and Conv<Any> use it to tell a
// member of some model enumeration from a plain int.
py::handle intEnumClass;

namespace {

// Each registry is allocated on the heap and never deleted, so no destructor releases the Python
// objects it holds after the interpreter has ended.
std::map<OUString, const EnumInfo*>& enumsByName() {
    static auto* m = new std::map<OUString, const EnumInfo*>;
    return *m;
}
std::map<OUString, InterfaceInfo>& interfacesByName() {
    static auto* m = new std::map<OUString, InterfaceInfo>;
    return *m;
}
// Holds pointers into the nodes of interfacesByName(); std::map nodes do not move when others are
// inserted, so they stay valid. Its order is the order in which modelObject tries the classes.
std::vector<const InterfaceInfo*>& interfaceList() {
    static auto* v = new std::vector<const InterfaceInfo*>;
    return *v;
}
std::map<OUString, StructInfo>& structsByName() {
    static auto* m = new std::map<OUString, StructInfo>;
    return *m;
}

// 2^53: the integers a double holds exactly.
constexpr long long exactInDouble = 9007199254740992LL;

} // namespace

// --- messages ------------------------------------------------------------------

std::string describe(const Where& where) {
    // Collects the item indices from the innermost value outwards, then prints them outermost
    // first. For item(2) of item(0) of argument "rows" the loop pushes 2, then 0, and stops at the
    // root, giving "op: argument 'rows[0][2]'".
    std::vector<Py_ssize_t> indices;
    const Where* w = &where;
    for (; w->parent; w = w->parent) indices.push_back(w->index);
    std::string out = std::string(where.op) + ": argument '" + where.arg;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) out += "[" + std::to_string(*it) + "]";
    return out + "'";
}

// Sets the pending Python exception, then throws error_already_set so pybind11 hands that
// exception back to Python; it never returns.
void raise(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

std::string typeName(py::handle object) {
    // The class's own name, without its module: "XSheet", "int".
    const std::string name = Py_TYPE(object.ptr())->tp_name;
    // A class of an extension module has a dotted tp_name such as "numpy.int64", which gives
    // "int64"; a builtin such as "int" has no dot and is kept whole.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string shortName(const ::zel::uno::Type& type) {
    std::string name = type.getTypeName().toUtf8().getStr();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

void typeError(const Where& where, const std::string& expected, py::handle got) {
    raise(PyExc_TypeError, describe(where) + " must be " + expected + ", not " + typeName(got));
}

// --- strings -------------------------------------------------------------------

py::object toPython(const OUString& s) {
    // Scans for any UTF-16 surrogate unit: without one, every unit is a code point and the text
    // can be copied as UCS-2 directly.
    const char16_t* p = s.getStr();
    const std::int32_t n = s.getLength();
    bool surrogates = false;
    for (std::int32_t i = 0; i < n; ++i) {
        if (p[i] >= 0xD800 && p[i] <= 0xDFFF) {
            surrogates = true;
            break;
        }
    }
    PyObject* out;
    if (!surrogates) {
        out = PyUnicode_FromKindAndData(PyUnicode_2BYTE_KIND, p, n);
    } else {
        // Pairs become one code point; a lone surrogate stays as it is.
        int order = -1;  // little endian, the machine's order for char16_t
        // The length passed is in bytes, two per char16_t unit; surrogatepass keeps a lone
        // surrogate instead of failing.
        out = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(p), Py_ssize_t(n) * 2, "surrogatepass", &order);
    }
    // Both constructors return null with a Python error set on failure, such as out of memory.
    if (!out) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(out);
}

OUString stringFromPython(py::handle h, const Where& where) {
    PyObject* o = h.ptr();
    if (!PyUnicode_Check(o)) typeError(where, "str", h);
    const Py_ssize_t n = PyUnicode_GET_LENGTH(o);
    // Checked before the kind is known: one code point can become two UTF-16 units, so half of
    // INT32_MAX code points is the most that always fits.
    if (n > INT32_MAX / 2) raise(PyExc_OverflowError, describe(where) + " is longer than a string of the model can be");
    switch (PyUnicode_KIND(o)) {
    case PyUnicode_2BYTE_KIND:
        // Two-byte data is already UTF-16 units, lone surrogates included, and is copied as is.
        return OUString(reinterpret_cast<const char16_t*>(PyUnicode_2BYTE_DATA(o)), static_cast<std::int32_t>(n));
    case PyUnicode_1BYTE_KIND: {
        const Py_UCS1* in = PyUnicode_1BYTE_DATA(o);
        // Latin-1 code points widen one to one into char16_t.
        std::u16string buffer(in, in + n);
        return OUString(buffer.data(), static_cast<std::int32_t>(n));
    }
    default: {
        const Py_UCS4* in = PyUnicode_4BYTE_DATA(o);
        std::u16string buffer;
        buffer.reserve(static_cast<std::size_t>(n) + 8);
        for (Py_ssize_t i = 0; i < n; ++i) {
            Py_UCS4 c = in[i];
            // Code points above the BMP become a surrogate pair. For U+1F600, c becomes 0xF600,
            // the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
            if (c >= 0x10000) {
                c -= 0x10000;
                buffer.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
                buffer.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
            } else {
                buffer.push_back(static_cast<char16_t>(c));
            }
        }
        if (buffer.size() > static_cast<std::size_t>(INT32_MAX))
            raise(PyExc_OverflowError, describe(where) + " is longer than a string of the model can be");
        return OUString(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    }
    }
}

// --- numbers -------------------------------------------------------------------

namespace {

// An int (or an object with __index__, such as a numpy integer) that is not a
// bool: the model's numbers are never truth values.
bool isInteger(PyObject* o) {
    // bool is a subclass of int, so it is rejected first. Objects with nb_index, such as numpy
    // integers, pass, but floats never do.
    if (PyBool_Check(o)) return false;
    return PyLong_Check(o) || (Py_TYPE(o)->tp_as_number && Py_TYPE(o)->tp_as_number->nb_index && !PyFloat_Check(o));
}

long long integerValue(PyObject* o, const Where& w, bool* overflow) {
    // PyNumber_Index returns an int or null with an error set; stealing null leaves an empty
    // object.
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(o));
    if (!index) throw py::error_already_set();
    int over = 0;
    // When the value does not fit in long long, the flag is set and -1 comes back with no error
    // set.
    const long long v = PyLong_AsLongLongAndOverflow(index.ptr(), &over);
    // A genuine -1 is told apart from a failure only by the pending error.
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    *overflow = over != 0;
    (void)w;
    return v;
}

} // namespace

std::int32_t Conv<std::int32_t>::fromPython(py::handle h, const Where& w) {
    PyObject* o = h.ptr();
    if (!isInteger(o)) typeError(w, "int", h);
    bool overflow = false;
    const long long v = integerValue(o, w, &overflow);
    // Both a value beyond long long (2**70, which sets the flag) and one beyond 32 bits (2**31 =
    // 2147483648 > INT32_MAX) give the same OverflowError, which quotes the object's str.
    if (overflow || v < INT32_MIN || v > INT32_MAX)
        raise(PyExc_OverflowError,
              describe(w) + " is outside the 32-bit range: " + py::str(h).cast<std::string>());
    return static_cast<std::int32_t>(v);
}

double Conv<double>::fromPython(py::handle h, const Where& w) {
    PyObject* o = h.ptr();
    // A float passes as is. Ints and __index__ objects are converted; bools are refused by
    // isInteger.
    if (PyFloat_Check(o)) return PyFloat_AS_DOUBLE(o);
    if (!isInteger(o)) typeError(w, "float", h);
    const double v = PyLong_Check(o) ? PyLong_AsDouble(o) : PyFloat_AsDouble(o);
    // Any conversion error, such as the OverflowError PyLong_AsDouble raises for 10**400, is
    // cleared and replaced by a message that names the argument.
    if (v == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        raise(PyExc_OverflowError, describe(w) + " is too large for a float");
    }
    return v;
}

// --- enumerations --------------------------------------------------------------

py::object EnumInfo::member(std::int32_t value) const {
    // members is indexed by value and may have empty slots. With three members, value 5 or a value
    // whose slot is empty comes back as the int 5 rather than a member.
    if (value >= 0 && static_cast<std::size_t>(value) < members.size() && members[value]) return members[value];
    // A value the enumeration does not name: the plain number.
    return Conv<std::int32_t>::toPython(value);
}

const EnumInfo* enumByTypeName(const OUString& name) {
    auto it = enumsByName().find(name);
    return it == enumsByName().end() ? nullptr : it->second;
}

// A later registration under the same name replaces the earlier one.
void addEnumTypeName(const OUString& name, const EnumInfo* info) { enumsByName()[name] = info; }

std::int32_t enumFromPython(const EnumInfo& info, py::handle h, const Where& w) {
    PyObject* o = h.ptr();
    // A member of the enumeration's own class passes at once; a negative result is a Python error
    // already set.
    const int own = PyObject_IsInstance(o, info.cls.ptr());
    if (own < 0) throw py::error_already_set();
    if (!own) {
        // Plain numbers pass (the model says what it makes of them); a member of
        // another enumeration is a mistake.
        const int other = PyObject_IsInstance(o, intEnumClass.ptr());
        if (other < 0) throw py::error_already_set();
        // Rejects members of other IntEnum classes, and anything that is not an integer, bools
        // included.
        if (other || !isInteger(o)) typeError(w, info.name, h);
    }
    bool overflow = false;
    // The value is read through __index__, so a member of the own class yields its int value.
    const long long v = integerValue(o, w, &overflow);
    if (overflow || v < INT32_MIN || v > INT32_MAX)
        raise(PyExc_OverflowError, describe(w) + " is outside the 32-bit range: " + py::str(h).cast<std::string>());
    return static_cast<std::int32_t>(v);
}

// --- bytes ---------------------------------------------------------------------

Sequence<signed char> Conv<Sequence<signed char>>::fromPython(py::handle h, const Where& w) {
    // Anything with the buffer protocol is accepted (bytes, bytearray, memoryview); str is refused
    // explicitly.
    if (PyUnicode_Check(h.ptr()) || !PyObject_CheckBuffer(h.ptr())) typeError(w, "bytes", h);
    Py_buffer view;
    if (PyObject_GetBuffer(h.ptr(), &view, PyBUF_SIMPLE) != 0) throw py::error_already_set();
    // The view must be released on every path, so it is released before the exception is raised.
    if (view.len > INT32_MAX) {
        PyBuffer_Release(&view);
        raise(PyExc_OverflowError, describe(w) + " has more bytes than a sequence can hold");
    }
    // The bytes are copied into the Sequence, which is why the view can be released right after.
    Sequence<signed char> out(static_cast<const signed char*>(view.buf), static_cast<std::int32_t>(view.len));
    PyBuffer_Release(&view);
    return out;
}

py::object Conv<Sequence<signed char>>::toPython(const Sequence<signed char>& bytes) {
    return py::reinterpret_steal<py::object>(
        PyBytes_FromStringAndSize(reinterpret_cast<const char*>(bytes.getConstArray()), bytes.getLength()));
}

py::object sequenceFromPython(py::handle h, const Where& w, const char* expected) {
    // Only list and tuple are accepted, because Conv<Sequence<T>> reads their items in place
    // through the PySequence_Fast macros; other iterables are refused. A new reference is
    // returned.
    if (!PyList_Check(h.ptr()) && !PyTuple_Check(h.ptr())) typeError(w, expected, h);
    return py::reinterpret_borrow<py::object>(h);
}

// --- interfaces ----------------------------------------------------------------

void addInterface(const InterfaceInfo& info) {
    auto& map = interfacesByName();
    // Keyed by the runtime type name. emplace keeps the first entry for a name, and only a new
    // entry is appended to the list, so the list holds no duplicates.
    auto [it, added] = map.emplace(info.type().getTypeName(), info);
    if (added) interfaceList().push_back(&it->second);
}

const InterfaceInfo* interfaceByTypeName(const OUString& name) {
    auto it = interfacesByName().find(name);
    return it == interfacesByName().end() ? nullptr : &it->second;
}

XInterface* modelObject(py::handle h, const InterfaceInfo** info) {
    // The Python class of a model object is one of the registered ones; its
    // own entry gives the C++ object.
    for (const InterfaceInfo* i : interfaceList()) {
        // Linear in the number of interfaces; the first registered class whose fromPython accepts
        // the object wins.
        if (XInterface* object = i->fromPython(h)) {
            if (info) *info = i;
            return object;
        }
    }
    return nullptr;
}

py::object hostObject(XInterface* object, const ::zel::uno::Type& type) {
    // A null pointer gives None; otherwise the HostObject takes its own reference and records the
    // full type name.
    if (!object) return py::none();
    return py::cast(HostObject{Reference<XInterface>(object), type.getTypeName()});
}

// --- structures ----------------------------------------------------------------

void addStruct(const StructInfo& info) { structsByName().emplace(info.typeName, info); }

// --- Any -----------------------------------------------------------------------

Any Conv<Any>::fromPython(py::handle h, const Where& w) {
    PyObject* o = h.ptr();
    // The order matters: bool is checked before int because it is an int subclass, and str before
    // the sequence types.
    if (o == Py_None) return Any();
    if (PyBool_Check(o)) return Any(o == Py_True);
    if (PyFloat_Check(o)) return Any(PyFloat_AS_DOUBLE(o));
    if (PyUnicode_Check(o)) return Any(stringFromPython(h, w));
    if (PyLong_Check(o)) {
        // A member of a model enumeration is that enumeration's value.
        const int isEnum = PyObject_IsInstance(o, intEnumClass.ptr());
        if (isEnum < 0) throw py::error_already_set();
        if (isEnum) {
            py::object cls = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(o)));
            for (const auto& [name, info] : enumsByName())
                if (info->cls.is(cls)) return info->toAny(static_cast<std::int32_t>(PyLong_AsLong(o)));
        }
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
        if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
        if (overflow) raise(PyExc_OverflowError, describe(w) + " is outside the 64-bit range");
        // For example, 5 goes as int32, 3000000000 as the double 3e9, 2**60 as int64, and 2**64
        // raises OverflowError.
        if (v >= INT32_MIN && v <= INT32_MAX) return Any(static_cast<std::int32_t>(v));
        // The model's numbers are doubles: a larger int that a double holds
        // exactly goes as a double; one that would lose digits keeps its 64 bits
        // (and the model says whether it takes them).
        if (v >= -exactInDouble && v <= exactInDouble) return Any(static_cast<double>(v));
        return Any(static_cast<std::int64_t>(v));
    }
    if (PyBytes_Check(o) || PyByteArray_Check(o) || PyMemoryView_Check(o))
        return Any(Conv<Sequence<signed char>>::fromPython(h, w));
    // Each item is converted as an Any in turn, and item(i) records its position for any error
    // message.
    if (PyList_Check(o) || PyTuple_Check(o)) return Any(Conv<Sequence<Any>>::fromPython(h, w));
    const InterfaceInfo* info = nullptr;
    // Registered model classes are tried before HostObject, so the Any carries the matched class's
    // own interface type.
    if (XInterface* object = modelObject(h, &info)) {
        Any a;
        a.setInterface(info->type(), object);
        return a;
    }
    if (py::isinstance<HostObject>(h)) {
        Any a;
        a.setInterface(XInterface::static_type(), h.cast<HostObject&>().object.get());
        return a;
    }
    // Structs are tried in type-name order, and the first caster that loads the object wins.
    for (const auto& [name, s] : structsByName()) {
        Any a;
        if (s.fromPython(h, a)) return a;
    }
    // typeError never returns, so the function ends here for anything unmatched.
    typeError(w, "None, bool, int, float, str, bytes, a list, an enumeration member or a model object", h);
}

py::object Conv<Any>::toPython(const Any& a) {
    using namespace ::zel::uno;
    switch (a.getValueTypeClass()) {
    case TypeClass_VOID: return py::none();
    case TypeClass_BOOLEAN: return py::bool_(a.get<bool>());
    case TypeClass_BYTE:
    case TypeClass_SHORT:
    case TypeClass_UNSIGNED_SHORT:
    case TypeClass_LONG:
    case TypeClass_UNSIGNED_LONG:
    case TypeClass_HYPER:
        // Every signed width and the smaller unsigned ones come out as a Python int through 64
        // bits. Unsigned hyper goes separately so that values of 2**63 and above stay positive.
        return py::reinterpret_steal<py::object>(PyLong_FromLongLong(a.get<std::int64_t>()));
    case TypeClass_UNSIGNED_HYPER:
        return py::reinterpret_steal<py::object>(PyLong_FromUnsignedLongLong(a.get<std::uint64_t>()));
    case TypeClass_FLOAT:
    case TypeClass_DOUBLE: return Conv<double>::toPython(a.get<double>());
    case TypeClass_STRING: return python::toPython(*static_cast<const OUString*>(a.getValue()));
    // A single UTF-16 unit becomes a one-character str.
    case TypeClass_CHAR: return python::toPython(OUString(static_cast<const char16_t*>(a.getValue()), 1));
    case TypeClass_ENUM: {
        const std::int32_t v = *static_cast<const std::int32_t*>(a.getValue());
        // An enumeration that is not registered gives the plain int.
        if (const EnumInfo* info = enumByTypeName(a.getValueTypeName())) return info->member(v);
        return Conv<std::int32_t>::toPython(v);
    }
    case TypeClass_INTERFACE: {
        const auto* held = static_cast<const Reference<XInterface>*>(a.getValue());
        // An empty reference gives None. A registered interface type gives its own Python class,
        // and any other type gives a HostObject.
        if (!held || !held->is()) return py::none();
        if (const InterfaceInfo* info = interfaceByTypeName(a.getValueTypeName())) return info->toPython(held->get());
        return hostObject(held->get(), a.getValueType());
    }
    case TypeClass_STRUCT: {
        auto it = structsByName().find(a.getValueTypeName());
        // An unregistered struct breaks out to the TypeError below.
        if (it != structsByName().end()) return it->second.toPython(a);
        break;
    }
    case TypeClass_SEQUENCE: {
        // Element types are tried in a fixed order, and the first extraction that succeeds wins. A
        // sequence of any other element type reaches the TypeError.
        if (Sequence<Any> s; a >>= s) return Conv<Sequence<Any>>::toPython(s);
        if (Sequence<Sequence<Any>> s; a >>= s) return Conv<Sequence<Sequence<Any>>>::toPython(s);
        if (Sequence<signed char> s; a >>= s) return Conv<Sequence<signed char>>::toPython(s);
        if (Sequence<OUString> s; a >>= s) return Conv<Sequence<OUString>>::toPython(s);
        if (Sequence<std::int32_t> s; a >>= s) return Conv<Sequence<std::int32_t>>::toPython(s);
        if (Sequence<double> s; a >>= s) return Conv<Sequence<double>>::toPython(s);
        break;
    }
    default: break;
    }
    // The message names the full runtime type name, not the short one.
    raise(PyExc_TypeError, "a value of the type " + std::string(a.getValueTypeName().toUtf8().getStr()) +
                               " has no Python form");
}

} // namespace corvane::python
