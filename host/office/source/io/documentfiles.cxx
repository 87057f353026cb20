// Opening document files into new models and storing models to files: the
// kind of a file, its parts, and putting the parts of a written document
// together.  The readers and writers of each kind (odftext.cxx, odfsheet.cxx,
// odfdraw.cxx) work through the published interfaces of the models.

#include "io/documentfiles.hxx"

#include "draw/drawdocument.hxx"
#include "graphic/graphicdata.hxx"
#include "sheet/sheetdocument.hxx"
#include "text/textdocument.hxx"
#include "io/odfcommon.hxx"
#include "io/odfpackage.hxx"

#include <com/qam/vexo/io/io.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/sheet/sheet.hxx>
#include <osl/file.hxx>

#include <array>
#include <filesystem>
#include <string_view>

namespace officehost::io {
namespace {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;

// One row per document kind, joining the Kind value to what identifies it on disk: the package
// mimetype, the element that holds its body under office:body, and the package and flat file
// extensions without a dot. Reading goes from mimetype or body element to a row; storing goes from
// the Kind to a row.
struct KindInfo {
    Kind kind;
    const char* mimetype;
    const char* bodyElement;
    const char* package;  // extension of the package
    const char* flat;     // extension of the flat file
};

// Presentation and Drawing share a reader and a writer below, but differ here in mimetype, body
// element and extensions.
constexpr std::array<KindInfo, 4> kKinds{{
    {Kind::Text, "application/vnd.oasis.opendocument.text", "office:text", "odt", "fodt"},
    {Kind::Spreadsheet, "application/vnd.oasis.opendocument.spreadsheet", "office:spreadsheet", "ods", "fods"},
    {Kind::Presentation, "application/vnd.oasis.opendocument.presentation", "office:presentation", "odp", "fodp"},
    {Kind::Drawing, "application/vnd.oasis.opendocument.graphics", "office:drawing", "odg", "fodg"},
}};

// Linear search; a Kind value with no row yields the Text row rather than failing.
const KindInfo& infoOf(Kind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

// Exact, case-sensitive comparison; null for an unknown mimetype, which readFile turns into a
// FileProblem.
const KindInfo* kindOfMimetype(std::string_view mimetype) {
    for (const auto& k : kKinds)
        if (mimetype == k.mimetype) return &k;
    return nullptr;
}

// The system path and file URL of a location given as either.
struct Location {
    std::string path;
    OUString url;
};

Location locate(const OUString& location, const OUString& operation) {
    OUString path = location;
    if (location.startsWith(u"file:")) {
        if (osl::FileBase::getSystemPathFromFileURL(location, path) != osl_File_E_None)
            throw vx::io::IOException(operation + u": " + location + u": not a file URL that names a local file");
    } else if (location.indexOf(u':') > 0 && location.indexOf(u'/') > location.indexOf(u':')) {
        // "http://..." and the like: only local files are read and written.
        const OUString scheme = location.copy(0, location.indexOf(u':'));
        // A single letter is taken for a drive letter, not a scheme.
        bool isScheme = scheme.getLength() > 1;
        for (std::int32_t i = 0; i < scheme.getLength(); ++i)
            if (!((scheme[i] >= u'a' && scheme[i] <= u'z') || (scheme[i] >= u'A' && scheme[i] <= u'Z')))
                isScheme = false;
        if (isScheme) throw vx::io::IOException(operation + u": " + location + u": only local files can be used");
    }
    if (path.isEmpty()) throw vx::io::IOException(operation + u": the location is empty");
    std::filesystem::path p(utf8(path));
    std::error_code ec;
    // Relative paths resolve against the process's current directory; the error_code overload
    // reports failure instead of throwing.
    if (p.is_relative()) p = std::filesystem::absolute(p, ec);
    Location result{p.lexically_normal().string(), OUString()};
    if (osl::FileBase::getFileURLFromSystemPath(ustr(result.path), result.url) != osl_File_E_None)
        result.url = location;
    return result;
}

// Messages name the resolved system path, not the URL, for example "saveDocumentAs: /home/u/a.odt:
// <what>".
vx::io::IOException problem(const OUString& operation, const Location& where, const std::string& what) {
    return vx::io::IOException(operation + u": " + ustr(where.path) + u": " + ustr(what));
}

// Indexes the style children by style:name and skips children that have none. The multimap keeps
// every style of a repeated name. A null container is allowed because every section it is given is
// optional.
void collectStyles(const XmlNode* container, std::multimap<std::string, const XmlNode*>& into) {
    if (!container) return;
    for (const auto& s : container->children)
        if (const std::string* name = s.attribute("style:name")) into.emplace(*name, &s);
}

// Reads the file's parts and gives them to the reader of its kind.
OpenedDocument readFile(const Location& where) {
    const OUString& location = where.url;
    std::unique_ptr<SourceFile> file = SourceFile::open(where.path);
    XmlNode content;
    XmlNode styles;
    XmlNode settings;
    const KindInfo* kind = nullptr;
    // Package: the mimetype entry must exist. Trailing newlines, carriage returns and spaces are
    // trimmed before the exact match, so "application/vnd.oasis.opendocument.text\n" is still a
    // text document.
    if (file->isPackage()) {
        if (!file->hasEntry("mimetype")) throw FileProblem("the package has no mimetype entry");
        std::string mimetype = file->entry("mimetype");
        while (!mimetype.empty() && (mimetype.back() == '\n' || mimetype.back() == '\r' || mimetype.back() == ' '))
            mimetype.pop_back();
        kind = kindOfMimetype(mimetype);
        // The quoted mimetype is cut to 100 characters so that a binary or huge entry cannot swamp
        // the message.
        if (!kind)
            throw FileProblem("the mimetype \"" + mimetype.substr(0, 100) +
                              "\" is not that of an OpenDocument text, spreadsheet, presentation or drawing");
        content = parseXml(file->entry("content.xml"), "content.xml");
        if (!content.is("office:document-content")) throw FileProblem("content.xml is not document content");
        // styles.xml and settings.xml are optional; when absent, their nodes stay
        // default-constructed.
        if (file->hasEntry("styles.xml")) {
            styles = parseXml(file->entry("styles.xml"), "styles.xml");
            if (!styles.is("office:document-styles")) throw FileProblem("styles.xml is not document styles");
        }
        if (file->hasEntry("settings.xml")) {
            settings = parseXml(file->entry("settings.xml"), "settings.xml");
            if (!settings.is("office:document-settings")) throw FileProblem("settings.xml is not document settings");
        }
    } else {
        // A flat file is one XML document whose root is office:document. The kind comes from its
        // office:mimetype attribute. When that is missing or unknown, it comes from whichever body
        // element is present; that loop does not stop early, so the last matching row of kKinds
        // wins.
        content = parseXml(file->bytes(), "the flat file");
        if (!content.is("office:document")) throw FileProblem("not an OpenDocument package or flat XML file");
        const XmlNode* body = content.child("office:body");
        if (const std::string* m = content.attribute("office:mimetype")) kind = kindOfMimetype(*m);
        if (!kind && body)
            for (const auto& k : kKinds)
                if (body->child(k.bodyElement)) kind = &k;
        if (!kind) throw FileProblem("the flat file holds no text, spreadsheet, presentation or drawing");
    }
    // Both forms keep the body in content under office:body, so the kind's body element is looked
    // up the same way here.
    const XmlNode* officeBody = content.child("office:body");
    const XmlNode* body = officeBody ? officeBody->child(kind->bodyElement) : nullptr;
    if (!body) throw FileProblem(std::string("the content has no ") + kind->bodyElement + " body");

    auto view = std::make_shared<ViewState>();
    ReadContext context;
    context.body = body;
    context.view = view.get();
    // Settings live in settings.xml in a package and under the root of a flat file.
    context.settings = (file->isPackage() ? settings : content).child("office:settings");
    // In a package, this gathers the automatic styles of content.xml, and the next call adds those
    // of styles.xml into the same map.
    collectStyles(content.child("office:automatic-styles"), context.automaticStyles);
    const XmlNode& styleSource = file->isPackage() ? styles : content;
    collectStyles(styleSource.child("office:automatic-styles"), context.automaticStyles);
    collectStyles(styleSource.child("office:styles"), context.styles);
    context.documentStyles = styleSource.child("office:styles");
    // Master pages are kept both by name, where a nameless one gets the key "", and in document
    // order.
    if (const XmlNode* masters = styleSource.child("office:master-styles"))
        for (const auto& m : masters->children)
            if (m.is("style:master-page")) {
                context.masterPages.emplace(m.attributeOr("style:name", ""), &m);
                context.masterPageOrder.push_back(&m);
            }
    // The callbacks below hold this raw pointer and the local embedded map, so they are usable
    // only while readFile runs; the SourceFile is destroyed when it returns.
    SourceFile* source = file.get();
    // Inline base64 data under office:binary-data is used first. Otherwise xlink:href names a
    // package entry, with a leading "./" dropped, so a flat file can carry pictures only inline.
    // Undecodable bytes raise a FileProblem naming the picture.
    context.picture = [source](const XmlNode& image) -> Reference<vx::graphic::XGraphic> {
        std::string bytes;
        std::string name;
        if (const XmlNode* inline_ = image.child("office:binary-data")) {
            bytes = base64Decode(inline_->allText());
            name = "inline picture";
        } else {
            const std::string* href = image.attribute("xlink:href");
            if (!href || href->empty()) throw FileProblem("a picture names no file");
            name = *href;
            if (name.rfind("./", 0) == 0) name = name.substr(2);
            if (!source->isPackage() || !source->hasEntry(name))
                throw FileProblem("the picture " + name + " is not in the package");
            bytes = source->entry(name);
        }
        Reference<vx::graphic::XGraphic> g = graphic::graphicFromBytes(std::make_shared<const std::string>(std::move(bytes)));
        if (!g.is()) throw FileProblem("the picture " + name + " does not decode");
        return g;
    };

    // Embedded documents, parsed when a reader asks and kept while it reads.
    std::map<std::string, XmlNode> embedded;
    // An inline office:document is returned as it is. Otherwise the href is normalized, for
    // example "./Object 1/" becomes "Object 1", and "Object 1/content.xml" is parsed once and
    // cached. The std::map keeps each node in place, so references handed out earlier stay valid
    // as more objects are added.
    context.embedded = [source, &embedded](const XmlNode& object) -> const XmlNode& {
        if (const XmlNode* inline_ = object.child("office:document")) return *inline_;
        const std::string* href = object.attribute("xlink:href");
        if (!href || href->empty()) throw FileProblem("an embedded object names no document");
        std::string name = *href;
        if (name.rfind("./", 0) == 0) name = name.substr(2);
        while (!name.empty() && name.back() == '/') name.pop_back();
        if (auto it = embedded.find(name); it != embedded.end()) return it->second;
        const std::string part = name + "/content.xml";
        if (!source->isPackage() || !source->hasEntry(part))
            throw FileProblem("the embedded object " + name + " is not in the package");
        XmlNode root = parseXml(source->entry(part), part);
        if (!root.is("office:document-content")) throw FileProblem(part + " is not document content");
        return embedded.emplace(name, std::move(root)).first->second;
    };

    // The model starts empty; the shared ViewState is filled by the reader and later used by
    // controllerFor, for example to apply frozen rows and columns.
    OpenedDocument opened{{}, kind->kind, view};
    switch (kind->kind) {
    case Kind::Text:
        opened.model = text::createTextDocument(location);
        readText(opened.model, context);
        break;
    case Kind::Spreadsheet:
        opened.model = sheet::createSpreadsheetDocument(location);
        readSpreadsheet(opened.model, context);
        break;
    case Kind::Presentation:
    case Kind::Drawing:
        // Presentation and drawing share one model factory, with the first argument choosing
        // presentation.
        opened.model = draw::createDrawDocument(kind->kind == Kind::Presentation, 0, location);
        readDrawing(opened.model, context);
        break;
    }
    return opened;
}

// Services are tested in the order text, spreadsheet, presentation, drawing, and the first one
// supported decides. A model without XServiceInfo or without any of these services is refused
// before any file is touched.
Kind kindOfModel(const Reference<vx::frame::XModel>& model, const OUString& operation) {
    Reference<vx::lang::XServiceInfo> info(model, ::zel::uno::REF_QUERY);
    if (info.is()) {
        if (info->supportsService(u"com.qam.vexo.text.TextDocument")) return Kind::Text;
        if (info->supportsService(u"com.qam.vexo.sheet.SpreadsheetDocument")) return Kind::Spreadsheet;
        if (info->supportsService(u"com.qam.vexo.presentation.PresentationDocument")) return Kind::Presentation;
        if (info->supportsService(u"com.qam.vexo.drawing.DrawingDocument")) return Kind::Drawing;
    }
    throw vx::lang::IllegalArgumentException(operation + u": the document is of no kind that can be stored");
}

// Whether the format (an extension or a "FileFormat" option) is flat.
bool chooseFlat(Kind kind, const Location& where, const Sequence<vx::beans::PropertyValue>& options,
                const OUString& operation) {
    // FileFormat is the only option accepted and must be a string; any other option name throws.
    OUString format;
    for (const auto& o : options) {
        if (o.Name == u"FileFormat") {
            if (!(o.Value >>= format))
                throw vx::lang::IllegalArgumentException(operation + u": the option FileFormat must be a string");
        } else {
            throw vx::lang::IllegalArgumentException(operation + u": unknown option " + o.Name);
        }
    }
    const KindInfo& info = infoOf(kind);
    std::string f = utf8(format);
    // Without FileFormat, the target's extension is used, lowercased. For a spreadsheet, "a.FODS"
    // gives "fods" and a flat file, while "notes.txt" or a name without an extension gives a
    // package. "a.odt" is a known extension of another kind, so it falls through to the error
    // below.
    if (f.empty()) {
        const std::string ext = std::filesystem::path(where.path).extension().string();
        // extension() keeps the leading dot, which substr(1) drops.
        f = ext.empty() ? std::string() : ext.substr(1);
        for (auto& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A name without an extension of a document file gets a package; the
        // extension of another kind of document is refused below.
        bool known = false;
        for (const auto& k : kKinds) known = known || f == k.package || f == k.flat;
        if (!known) return false;
    }
    // An explicit FileFormat is compared exactly, without lowercasing, so "FODS" is refused.
    if (f == info.package) return false;
    if (f == info.flat) return true;
    throw vx::lang::IllegalArgumentException(operation + u": the format " + ustr(f) + u" cannot hold this document (use " +
                                             ustr(info.package) + u" or " + ustr(info.flat) + u")");
}

// Starts the root element of one of the file's XML documents.
void startRoot(XmlWriter& out, const char* root) {
    // Every root declares the namespaces and office:version "1.2"; the caller adds content and
    // must end the element.
    out.start(root);
    out.namespaces();
    out.attribute("office:version", "1.2");
}

// Meta carries only the generator name.
void writeMeta(XmlWriter& out) {
    out.start("office:meta");
    out.start("meta:generator");
    out.text("corvane stand-in host");
    out.end();
    out.end();
}

// Puts all the pieces into one office:document in the order meta, settings (only when there are
// any), styles, automatic styles, master styles, body. The master pages' automatic styles come
// before the content's, matching how the package splits them between styles.xml and content.xml.
std::string assembleFlat(const KindInfo& info, const WrittenDocument& doc) {
    XmlWriter out;
    startRoot(out, "office:document");
    out.attribute("office:mimetype", info.mimetype);
    writeMeta(out);
    if (!doc.settings.empty()) {
        out.start("office:settings");
        out.raw(doc.settings);
        out.end();
    }
    out.start("office:styles");
    out.raw(doc.styles);
    out.end();
    out.start("office:automatic-styles");
    out.raw(doc.masterAutomaticStyles);
    out.raw(doc.automaticStyles);
    out.end();
    out.start("office:master-styles");
    out.raw(doc.masterStyles);
    out.end();
    out.start("office:body");
    out.raw(doc.body);
    out.end();
    out.end();
    return out.take();
}

// doc.flat is set before the writer runs, so the writer knows which form it is filling. Both forms
// are written through replaceFile, which gives the writing step a temporary path.
void store(const Reference<vx::frame::XModel>& model, const Location& where, bool flat, Kind kind) {
    const KindInfo& info = infoOf(kind);
    WrittenDocument doc;
    doc.flat = flat;
    switch (kind) {
    case Kind::Text: writeText(model, doc); break;
    case Kind::Spreadsheet: writeSpreadsheet(model, doc); break;
    case Kind::Presentation:
    case Kind::Drawing: writeDrawing(model, doc); break;
    }
    if (flat) {
        const std::string xml = assembleFlat(info, doc);
        replaceFile(where.path, [&](const std::string& temp) { writeWholeFile(temp, xml); });
        return;
    }
    // content.xml gets only the content's automatic styles and the body. styles.xml gets the named
    // styles, the master pages' automatic styles and the master pages.
    XmlWriter content;
    startRoot(content, "office:document-content");
    content.start("office:automatic-styles");
    content.raw(doc.automaticStyles);
    content.end();
    content.start("office:body");
    content.raw(doc.body);
    content.end();
    content.end();
    XmlWriter styles;
    startRoot(styles, "office:document-styles");
    styles.start("office:styles");
    styles.raw(doc.styles);
    styles.end();
    styles.start("office:automatic-styles");
    styles.raw(doc.masterAutomaticStyles);
    styles.end();
    styles.start("office:master-styles");
    styles.raw(doc.masterStyles);
    styles.end();
    styles.end();
    XmlWriter meta;
    startRoot(meta, "office:document-meta");
    writeMeta(meta);
    meta.end();
    // The mimetype is not an entry here; writePackage receives it separately.
    std::vector<PackageEntry> entries;
    entries.push_back({"content.xml", "text/xml", content.take()});
    entries.push_back({"styles.xml", "text/xml", styles.take()});
    entries.push_back({"meta.xml", "text/xml", meta.take()});
    if (!doc.settings.empty()) {
        XmlWriter settings;
        startRoot(settings, "office:document-settings");
        settings.start("office:settings");
        settings.raw(doc.settings);
        settings.end();
        settings.end();
        entries.push_back({"settings.xml", "text/xml", settings.take()});
    }
    for (const auto& o : doc.objects) {
        XmlWriter object;
        startRoot(object, "office:document-content");
        object.start("office:automatic-styles");
        object.raw(o.automaticStyles);
        object.end();
        object.start("office:body");
        object.raw(o.body);
        object.end();
        object.end();
        // Each object gets a directory entry carrying its mimetype, followed by
        // "name/content.xml". This is the same path the embedded callback looks for when reading.
        entries.push_back({o.name + "/", o.mimetype, {}});
        entries.push_back({o.name + "/content.xml", "text/xml", object.take()});
    }
    for (const auto& p : doc.pictures) entries.push_back({p.name, p.mediaType, *p.bytes});
    replaceFile(where.path, [&](const std::string& temp) { writePackage(temp, info.mimetype, entries); });
}

// The kind is checked first, so a model that cannot be stored fails before the target is resolved.
// The resolved location is handed back through where so that saveDocumentAs can record the URL.
// Only FileProblem is rewrapped with the path; other exceptions pass through.
void storeTo(const Reference<vx::frame::XModel>& model, const OUString& target,
             const Sequence<vx::beans::PropertyValue>& options, const OUString& operation, Location& where) {
    const Kind kind = kindOfModel(model, operation);
    where = locate(target, operation);
    const bool flat = chooseFlat(kind, where, options, operation);
    try {
        store(model, where, flat, kind);
    } catch (const FileProblem& e) {
        throw problem(operation, where, e.what());
    }
}

} // namespace

// No options are accepted; the first one given throws. Errors from locate escape unwrapped. After
// that, FileProblem, a UNO exception or bad_alloc becomes an IOException naming the path, while an
// IOException is rethrown ahead of the general UNO handler.
OpenedDocument readDocument(const OUString& location, const Sequence<vx::beans::PropertyValue>& options) {
    const OUString operation = u"openDocument";
    for (const auto& o : options) throw vx::lang::IllegalArgumentException(operation + u": unknown option " + o.Name);
    const Location where = locate(location, operation);
    try {
        return readFile(where);
    } catch (const FileProblem& e) {
        throw problem(operation, where, e.what());
    } catch (const vx::io::IOException&) {
        throw;
    } catch (const ::zel::uno::Exception& e) {
        // A value the model refuses (a style, a property) is a problem of the file.
        throw problem(operation, where, utf8(e.Message));
    } catch (const std::bad_alloc&) {
        throw problem(operation, where, "out of memory");
    }
}

// For spreadsheets, the frozen columns and rows read from the file are applied only when either is
// nonzero. The controller must then support XViewFreezable, or the query throws. An unhandled kind
// yields an empty reference.
Reference<vx::frame::XController> controllerFor(const OpenedDocument& document) {
    switch (document.kind) {
    case Kind::Text: return text::createTextController(document.model);
    case Kind::Spreadsheet: {
        Reference<vx::frame::XController> controller = sheet::createSpreadsheetController(document.model);
        if (document.view && (document.view->frozenColumns || document.view->frozenRows))
            Reference<vx::sheet::XViewFreezable>(controller, ::zel::uno::REF_QUERY_THROW)
                ->freezeAtPosition(document.view->frozenColumns, document.view->frozenRows);
        return controller;
    }
    case Kind::Presentation:
    case Kind::Drawing: return draw::createDrawController(document.model);
    }
    return {};
}

// Passes no options, so the format follows the extension of the document's existing location.
void saveDocument(const Reference<vx::frame::XModel>& model, const OUString& location) {
    if (location.isEmpty()) throw vx::io::IOException(u"saveDocument: the document has no location; use saveDocumentAs");
    Location where;
    storeTo(model, location, {}, u"saveDocument", where);
}

// location is updated to the normalized file URL only after the store succeeds; on an exception it
// keeps its old value.
void saveDocumentAs(const Reference<vx::frame::XModel>& model, OUString& location, const OUString& target,
                    const Sequence<vx::beans::PropertyValue>& options) {
    Location where;
    storeTo(model, target, options, u"saveDocumentAs", where);
    location = where.url;
}

// Same as saveDocumentAs, but the caller's location is left untouched.
void saveCopyAs(const Reference<vx::frame::XModel>& model, const OUString& target,
                const Sequence<vx::beans::PropertyValue>& options) {
    Location where;
    storeTo(model, target, options, u"saveCopyAs", where);
}

} // namespace officehost::io
