#pragma once
// A sheet's collection of named things kept in a vector of the sheet (its
// charts, its data pilot tables): by name (exact) and by index in insertion
// order, read live on every call.  Once the sheet is gone, or the document
// disposed, every call raises lang::DisposedException.  Not visible outside
// the sheet area of libmergedqx.
//
// Traits say what the collection holds:
//   using Node;      // the core's record (ChartNode, PivotTable), with a `name`
//   using Element;   // the interface of the element objects
//   static constexpr const char16_t* noun;       // "chart": "there is no chart named X"
//   static constexpr const char16_t* implementation, *service;
//   static std::vector<std::unique_ptr<Node>>& list(sheetcore::Sheet&);
//   static Reference<Element> object(const CorePtr&, Node*, sheetcore::Sheet*);
//   static void removing(sheetcore::Core&, Node&);  // before it leaves the sheet: tell its objects
// The kind adds its own insertion (addNewByName, insertNewByName) with sheet()
// and find().

#include "sheet/sheetobjects.hxx"

#include <com/qam/vexo/lang/exceptions.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>
#include <vector>

namespace officehost::sheet {

template <class Traits, class... Ifc>
class SheetCollection : public cppu::WeakImplHelper<Ifc..., ::com::qam::vexo::container::XIndexAccess,
                                                    ::com::qam::vexo::lang::XServiceInfo> {
public:
    using Node = typename Traits::Node;

    SheetCollection(const CorePtr& core, sheetcore::Sheet* sheet)
        : core_(core), anchor_(*core, sheet, sheetcore::Rect{0, 0, sheetcore::kMaxColumns - 1, sheetcore::kMaxRows - 1}) {
        anchor_.wholeSheet = true;
    }

    void removeByName(const OUString& name) override {
        static const OUString op(u"removeByName");
        auto& list = Traits::list(sheet(op));
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& n) { return n->name == name; });
        if (it == list.end())
            throw ::com::qam::vexo::container::NoSuchElementException(op + u": there is no " + OUString(Traits::noun) +
                                                                      u" named " + name);
        Traits::removing(*core_, **it);
        list.erase(it);
    }

    ::zel::uno::Any getByName(const OUString& name) override {
        sheetcore::Sheet& s = sheet(u"getByName");
        Node* n = find(s, name);
        if (!n)
            throw ::com::qam::vexo::container::NoSuchElementException(u"getByName: there is no " +
                                                                      OUString(Traits::noun) + u" named " + name);
        return ::zel::uno::Any(Traits::object(core_, n, &s));
    }
    ::zel::uno::Sequence<OUString> getElementNames() override {
        std::vector<OUString> names;
        for (auto& n : Traits::list(sheet(u"getElementNames"))) names.push_back(n->name);
        return ::zel::uno::Sequence<OUString>(std::move(names));
    }
    bool hasByName(const OUString& name) override { return find(sheet(u"hasByName"), name) != nullptr; }
    std::int32_t getCount() override { return static_cast<std::int32_t>(Traits::list(sheet(u"getCount")).size()); }
    ::zel::uno::Any getByIndex(std::int32_t index) override {
        sheetcore::Sheet& s = sheet(u"getByIndex");
        auto& list = Traits::list(s);
        if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
            throw ::com::qam::vexo::lang::IndexOutOfBoundsException(u"getByIndex: there is no " +
                                                                    OUString(Traits::noun) + u" " +
                                                                    OUString::number(static_cast<long long>(index)));
        return ::zel::uno::Any(Traits::object(core_, list[index].get(), &s));
    }
    ::zel::uno::Type getElementType() override { return cppu::TypeOf<typename Traits::Element>::get(); }
    bool hasElements() override { return getCount() > 0; }

    OUString getImplementationName() override { return OUString(Traits::implementation); }
    bool supportsService(const OUString& n) override { return n == Traits::service; }
    ::zel::uno::Sequence<OUString> getSupportedServiceNames() override { return {OUString(Traits::service)}; }

protected:
    // The sheet of the collection; DisposedException when it is gone.
    sheetcore::Sheet& sheet(const OUString& op) {
        checkAlive(*core_, op);
        if (!anchor_.sheet) gone(op);
        return *anchor_.sheet;
    }
    static Node* find(sheetcore::Sheet& s, const OUString& name) {
        for (auto& n : Traits::list(s))
            if (n->name == name) return n.get();
        return nullptr;
    }

    CorePtr core_;
    sheetcore::Anchor anchor_;
};

} // namespace officehost::sheet
