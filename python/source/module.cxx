// The Python module `corvane`: the scripting model of libcorvane for Python.
//
// The module is one more client of libcorvane, as a script engine in the host
// would be.  Importing it starts the host stand-in in the process (once), loads
// program/libcorvane.so by file name and takes the factory from its entry
// function, as the host's service manager does.  Every scripting interface is a
// Python class of the same name with every operation under its own name; the
// classes, operations and enumerations come from the table that
// python/tools/bindgen.py generates from corvane/inc/corvane/*.hxx.
//
// Documents come from files (open) or are new (new); the object of a document's
// kind also has save(), close() and the context-manager protocol.

#include "binding.hxx"

#include <com/qam/vexo/document/documentfiles.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <comphelper/processfactory.hxx>
#include <cppu/servicemanager.hxx>
#include <officehost/desktop.hxx>
#include <officehost/services.hxx>

namespace corvane::python {

namespace vx = ::com::qam::vexo;

#include "corvane_bindings.inc"

// The generated table's interfaces are model interfaces.
#define QXPY_MARK_ROOT(X, doc) \
    template <>                \
    struct ModelInterface<corvane::X> : std::true_type {};
#define QXPY_MARK_DERIVED(X, B, doc) QXPY_MARK_ROOT(X, doc)
QXPY_INTERFACES(QXPY_MARK_ROOT, QXPY_MARK_DERIVED)

namespace {

PyObject* errorClass = nullptr;
PyObject* illegalArgumentClass = nullptr;
PyObject* indexOutOfBoundsClass = nullptr;

// The factory of the loaded component, for the life of the process.
Reference<XFactory> theFactory;
py::object theFactoryObject;

std::string utf8(const OUString& s) { return s.toUtf8().getStr(); }

// The model's exceptions, with their messages unchanged.
void translate(std::exception_ptr p) {
    try {
        std::rethrow_exception(p);
    } catch (const vx::lang::IllegalArgumentException& e) {
        PyErr_SetString(illegalArgumentClass, utf8(e.Message).c_str());
    } catch (const vx::lang::IndexOutOfBoundsException& e) {
        PyErr_SetString(indexOutOfBoundsClass, utf8(e.Message).c_str());
    } catch (const ::zel::uno::Exception& e) {
        PyErr_SetString(errorClass, utf8(e.Message).c_str());
    }
}

PyObject* newException(py::module_& m, const char* name, const char* doc, PyObject* bases) {
    const std::string qualified = std::string("corvane.") + name;
    PyObject* cls = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases, nullptr);
    if (!cls) throw py::error_already_set();
    m.add_object(name, py::reinterpret_borrow<py::object>(cls));
    return cls;
}

// --- enumerations and interfaces -----------------------------------------------

py::object makeEnum(py::module_& m, const char* name, const char* doc,
                    std::initializer_list<std::pair<const char*, std::int32_t>> members, EnumInfo& info) {
    py::list items;
    for (const auto& [n, v] : members) items.append(py::make_tuple(n, v));
    py::object cls = intEnumClass(name, items, py::arg("module") = "corvane");
    cls.attr("__doc__") = doc;
    m.add_object(name, cls);
    info.name = name;
    info.cls = cls;
    for (const auto& [n, v] : members) {
        if (v < 0 || v > 4096) continue;
        if (info.members.size() <= static_cast<std::size_t>(v)) info.members.resize(static_cast<std::size_t>(v) + 1);
        info.members[static_cast<std::size_t>(v)] = cls.attr(n);
    }
    return cls;
}

template <class E>
void registerEnum(py::module_& m, const char* name, const char* doc,
                  std::initializer_list<std::pair<const char*, std::int32_t>> members) {
    EnumInfo& info = enumInfo<E>();
    makeEnum(m, name, doc, members, info);
    info.toAny = [](std::int32_t v) { return Any(static_cast<E>(v)); };
    addEnumTypeName(cppu::TypeOf<E>::get().getTypeName(), &info);
}

void registerConstants(py::module_& m, const char* name, const char* doc,
                       std::initializer_list<std::pair<const char*, std::int32_t>> members) {
    // Kept for the life of the process, like the enumerations' own records.
    makeEnum(m, name, doc, members, *new EnumInfo);
}

template <class X>
void registerInterface(const char* name) {
    addInterface(InterfaceInfo{
        name,
        &X::static_type,
        [](XInterface* object) -> py::object { return Conv<Reference<X>>::toPython(Reference<X>(object, ::zel::uno::REF_QUERY)); },
        [](py::handle h) -> XInterface* {
            // Exactly this class: a derived class has its own entry.
            if (Py_TYPE(h.ptr()) != reinterpret_cast<PyTypeObject*>(py::detail::get_type_handle(typeid(X), false).ptr()))
                return nullptr;
            py::detail::make_caster<X> caster;
            if (!caster.load(h, false)) return nullptr;
            return static_cast<X*>(static_cast<void*>(caster));
        },
    });
}

// --- documents -----------------------------------------------------------------

Reference<vx::frame::XModel> modelOf(XBase& document) {
    Reference<vx::frame::XModel> model(document.getuno(), ::zel::uno::REF_QUERY);
    return model;
}

// The scripting object of the model's kind, as the factory gives it for the
// active document.
py::object wrap(const Reference<vx::frame::XModel>& model) {
    Reference<vx::lang::XServiceInfo> info(model, ::zel::uno::REF_QUERY_THROW);
    officehost::activateDocument(model);
    if (info->supportsService(u"com.qam.vexo.text.TextDocument"))
        return Conv<Reference<XDocument>>::toPython(theFactory->getActiveDocument());
    if (info->supportsService(u"com.qam.vexo.sheet.SpreadsheetDocument"))
        return Conv<Reference<XSpreadsheet>>::toPython(theFactory->getActiveSpreadsheet());
    if (info->supportsService(u"com.qam.vexo.presentation.PresentationDocument"))
        return Conv<Reference<XPresentation>>::toPython(theFactory->getActivePresentation());
    if (info->supportsService(u"com.qam.vexo.drawing.DrawingDocument"))
        return Conv<Reference<XDrawing>>::toPython(theFactory->getActiveDrawing());
    raise(errorClass, "open: the document is of a kind that the scripting model does not know");
}

OUString pathArgument(py::handle path, const char* op, const char* arg) {
    // str or os.PathLike, as open() takes them.
    py::object fs = py::reinterpret_steal<py::object>(PyOS_FSPath(path.ptr()));
    if (!fs) {
        PyErr_Clear();
        typeError(Where{op, arg}, "str or os.PathLike", path);
    }
    if (!PyUnicode_Check(fs.ptr())) {
        // bytes paths: decoded as the file system does
        fs = py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefault(PyBytes_AsString(fs.ptr())));
        if (!fs) throw py::error_already_set();
    }
    return stringFromPython(fs, Where{op, arg});
}

py::object openDocument(py::handle path) {
    const OUString location = pathArgument(path, "open", "path");
    Reference<vx::document::XDocumentOpener> opener(officehost::getDesktop(), ::zel::uno::REF_QUERY_THROW);
    return wrap(opener->openDocument(location, {}));
}

py::object newDocument(py::handle kind) {
    const OUString k = stringFromPython(kind, Where{"new", "kind"});
    Reference<vx::frame::XModel> model;
    if (k == u"text")
        model = officehost::openTextDocument();
    else if (k == u"spreadsheet")
        model = officehost::openSpreadsheetDocument();
    else if (k == u"presentation")
        model = officehost::openPresentationDocument();
    else if (k == u"drawing")
        model = officehost::openDrawingDocument();
    else
        raise(illegalArgumentClass, "new: expected \"text\", \"spreadsheet\", \"presentation\" or \"drawing\", got \"" +
                                        utf8(k) + "\"");
    return wrap(model);
}

template <class X>
void save(X& document, py::handle path, py::handle format) {
    Reference<vx::document::XDocumentFile> file(modelOf(document), ::zel::uno::REF_QUERY);
    if (!file.is()) raise(errorClass, "save: the document is closed");
    if (path.is_none()) {
        if (!format.is_none()) raise(PyExc_TypeError, "save: a format needs a path");
        file->saveDocument();
        return;
    }
    Sequence<vx::beans::PropertyValue> options;
    if (!format.is_none()) {
        vx::beans::PropertyValue option;
        option.Name = u"FileFormat";
        option.Value = Any(stringFromPython(format, Where{"save", "format"}));
        options = Sequence<vx::beans::PropertyValue>{option};
    }
    file->saveDocumentAs(pathArgument(path, "save", "path"), options);
}

// Closes the frame that shows the document and ends the document: later calls
// on its objects fail with the host's "no longer part of the document".  A
// second close does nothing.
template <class X>
void close(X& document) {
    Reference<vx::frame::XModel> model = modelOf(document);
    if (!model.is()) return;
    if (officehost::frameOf(model).is()) officehost::closeDocument(model);
    model->dispose();
}

template <class X, class Class>
void addDocumentMethods(Class& cls) {
    cls.def(
        "save", [](X& d, py::handle path, py::handle format) { save(d, path, format); }, py::arg("path") = py::none(),
        py::arg("format") = py::none(),
        "save(path: str | os.PathLike | None = None, format: str | None = None) -> None\n\n"
        "Saves the document to its own file, or to the path given, which becomes its file.  The format is the "
        "path's extension (odt, fodt, ods, fods, odp, fodp, odg, fodg) unless `format` names one.");
    cls.def(
        "close", [](X& d) { close(d); },
        "close() -> None\n\nCloses the document's frame and ends the document; its objects fail afterwards.");
    cls.def("__enter__", [](py::object self) { return self; });
    cls.def(
        "__exit__", [](X& d, py::handle, py::handle, py::handle) {
            close(d);
            return false;
        });
}

void shutdown() {
    // Frames are closed and the context is dropped; Python objects that still
    // hold model objects keep them until they go.
    theFactoryObject = py::object();
    theFactory.clear();
    try {
        officehost::closeAllDocuments();
    } catch (const ::zel::uno::Exception&) {
    }
    officehost::shutdownProcessContext();
}

} // namespace

void bindModule(py::module_& m) {
    py::options options;
    options.disable_function_signatures();

    m.doc() = "The scripting model of text documents, spreadsheets, presentations and drawings.\n\n"
              "open(path) and new(kind) give a document's scripting object; factory() gives the factory.";

    errorClass = newException(m, "Error", "An exception of the scripting model, with the model's message.",
                              PyExc_Exception);
    illegalArgumentClass = newException(
        m, "IllegalArgumentError", "The model refused an argument.",
        py::make_tuple(py::handle(errorClass), py::handle(PyExc_ValueError)).release().ptr());
    indexOutOfBoundsClass = newException(
        m, "IndexOutOfBoundsError", "An index outside the model's bounds.",
        py::make_tuple(py::handle(errorClass), py::handle(PyExc_IndexError)).release().ptr());
    py::register_exception_translator(&translate);

    intEnumClass = py::object(py::module_::import("enum").attr("IntEnum")).release();

#define QXPY_ENUM(Name, doc, ...) registerEnum<corvane::Name>(m, #Name, doc, {__VA_ARGS__});
#define QXPY_CONSTANTS(Name, doc, ...) registerConstants(m, #Name, doc, {__VA_ARGS__});
    QXPY_ENUMS(QXPY_ENUM, QXPY_CONSTANTS)

    bindStructs(m);

    py::class_<HostObject>(m, "HostObject",
                           "An object of the host behind a scripting object (getuno()); equal to another when both "
                           "are the same host object.")
        .def("__eq__",
             [](const HostObject& a, py::handle b) {
                 if (!py::isinstance<HostObject>(b)) return false;
                 return Reference<XInterface>::sameObject(a.object.get(), b.cast<HostObject&>().object.get());
             })
        .def("__hash__",
             [](const HostObject& a) {
                 Reference<XInterface> identity(a.object.get(), ::zel::uno::REF_QUERY);
                 return reinterpret_cast<std::uintptr_t>(identity.get());
             })
        .def("__repr__", [](const HostObject& a) { return "<corvane.HostObject " + utf8(a.typeName) + ">"; });

#define QXPY_ROOT(X, doc)                                                                   \
    py::class_<corvane::X, Reference<corvane::X>> cls_##X(m, #X, doc);                      \
    registerInterface<corvane::X>(#X);
#define QXPY_DERIVED(X, B, doc)                                                             \
    py::class_<corvane::X, corvane::B, Reference<corvane::X>> cls_##X(m, #X, doc);          \
    registerInterface<corvane::X>(#X);
    QXPY_INTERFACES(QXPY_ROOT, QXPY_DERIVED)

#define QXPY_OPERATION(X, name, doc, ...) Operation<&corvane::X::name>::bind(cls_##X, #name, doc, ##__VA_ARGS__);
    QXPY_OPERATIONS(QXPY_OPERATION)

    addDocumentMethods<corvane::XDocument>(cls_XDocument);
    addDocumentMethods<corvane::XSpreadsheet>(cls_XSpreadsheet);
    addDocumentMethods<corvane::XPresentation>(cls_XPresentation);
    addDocumentMethods<corvane::XDrawing>(cls_XDrawing);

    // The host, once per process, and the component as the service manager loads it.
    officehost::initProcessContext();
    OString error;
    cppu::ComponentConstructorFunction entry =
        cppu::loadComponentConstructor("libcorvane.so", "corvane_Tarn_get_implementation", &error);
    if (!entry) raise(PyExc_ImportError, std::string("corvane: ") + error.getStr());
    Reference<XInterface> service(entry(comphelper::getProcessComponentContext().get(), {}),
                                  ::zel::uno::REF_TAKE_OVER);
    theFactory.set(service, ::zel::uno::REF_QUERY_THROW);
    theFactoryObject = Conv<Reference<XFactory>>::toPython(theFactory);

    m.def("open", &openDocument, py::arg("path"),
          "open(path: str | os.PathLike) -> XDocument | XSpreadsheet | XPresentation | XDrawing\n\n"
          "Opens a document file (OpenDocument package or flat file, of any kind) in a new frame and returns "
          "the scripting object of its kind.");
    m.def("new", &newDocument, py::arg("kind"),
          "new(kind: str) -> XDocument | XSpreadsheet | XPresentation | XDrawing\n\n"
          "Opens a new document of the kind (\"text\", \"spreadsheet\", \"presentation\" or \"drawing\") in a new "
          "frame and returns its scripting object.");
    m.def("factory", []() { return theFactoryObject; },
          "factory() -> XFactory\n\nThe scripting factory: the active documents, the user's locale, blobs and "
          "affine-transform builders.");

    py::module_::import("atexit").attr("register")(py::cpp_function(&shutdown));
}

} // namespace corvane::python

PYBIND11_MODULE(corvane, m) { corvane::python::bindModule(m); }
