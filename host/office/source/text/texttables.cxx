// The tables of the stand-in text document, their rows, columns and cell ranges
// (see textobjectsbase.hxx).

#include "text/textobjectsbase.hxx"

#include <com/qam/vexo/table/table.hxx>

namespace officehost::text::impl {

// ---- tables --------------------------------------------------------------------

// A table of rows and columns of cells, each cell a text.  Made by the document's
// service factory (two rows, two columns until initialize), it holds its cells
// until it is inserted.  It has no position of its own: its anchor is the start
// of the paragraph that follows it.
class TableImpl : public cppu::WeakImplHelper<vx::text::XTextTable, vx::table::XCellRange, vx::lang::XServiceInfo>,
                  public Linked {
public:
    // Until inserted, the table owns a 2x2 node that belongs to no text. node_ points to that
    // node, and the node links back to this object.
    explicit TableImpl(CorePtr core)
        : core_(core), pending_(std::make_unique<TableNode>(*core, nullptr, 2, 2)), node_(pending_.get()) {
        node_->obj = this;
    }
    // Wraps a node already in a document. The back link lets tableObject hand out this same object
    // for the node later.
    TableImpl(CorePtr core, TableNode* node) : core_(std::move(core)), node_(node) { node_->obj = this; }
    // Clears the back link so the node never refers to a destroyed object.
    ~TableImpl() override {
        if (node_) node_->obj = nullptr;
    }
    // Once the node is gone, every operation that calls table() throws.
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::text::XTextTable*>(this); }

    void attach(const Reference<vx::text::XTextRange>& range) override { attachAt(range, this); }
    // Throws if the node is gone, and gives an empty reference while the table is pending.
    // Otherwise it scans past any tables that follow and returns a collapsed range at the start of
    // the first paragraph after it. If no paragraph follows, it returns an empty reference.
    Reference<vx::text::XTextRange> getAnchor() override {
        TableNode& t = table(u"getAnchor");
        if (pending_) return {};
        TextNode& text = *t.text;
        for (std::size_t i = text.indexOf(&t) + 1; i < text.blocks.size(); ++i)
            if (!text.blocks[i]->isTable()) {
                Pos p{static_cast<ParaNode*>(text.blocks[i].get()), 0};
                return makeRange(core_, p, p);
            }
        return {};
    }

    // Allowed only before insertion. The pending node is replaced by a new one of rows by columns,
    // and the old one is freed.
    void initialize(std::int32_t rows, std::int32_t columns) override {
        if (!pending_) throw RuntimeException(u"initialize: the table is already part of a text");
        if (rows < 1 || columns < 1)
            throw IllegalArgumentException(u"initialize: a table needs at least one row and one column, got " +
                                           OUString::number(rows) + u" x " + OUString::number(columns));
        pending_ = std::make_unique<TableNode>(*core_, nullptr, rows, columns);
        node_ = pending_.get();
        node_->obj = this;
    }
    Reference<vx::table::XTableRows> getRows() override;
    Reference<vx::table::XTableColumns> getColumns() override;
    // An unparsable name or a cell outside the table gives an empty reference here, unlike
    // getCellByPosition, which throws.
    Reference<vx::table::XCell> getCellByName(const OUString& name) override {
        std::int32_t column, row;
        if (!parseCellName(name, column, row)) return {};
        TableNode& t = table(u"getCellByName");
        if (row >= static_cast<std::int32_t>(t.rows.size()) || column >= t.columns) return {};
        return getCellByPosition(column, row);
    }
    // Names come row by row: a 2x2 table gives A1, B1, A2, B2.
    Sequence<OUString> getCellNames() override {
        TableNode& t = table(u"getCellNames");
        std::vector<OUString> out;
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            for (std::int32_t c = 0; c < t.columns; ++c) out.push_back(cellName(c, static_cast<std::int32_t>(r)));
        return Sequence<OUString>(out);
    }

    Reference<vx::table::XCell> getCellByPosition(std::int32_t column, std::int32_t row) override {
        TableNode& t = table(u"getCellByPosition");
        if (column < 0 || row < 0 || column >= t.columns || row >= static_cast<std::int32_t>(t.rows.size()))
            throw IndexOutOfBoundsException(u"getCellByPosition: there is no cell at column " +
                                            OUString::number(column) + u", row " + OUString::number(row));
        TextNode* cell = t.rows[row]->cells[column].get();
        // Each cell is a text object; the query yields an empty reference if that object lacks
        // XCell.
        return Reference<vx::table::XCell>(textObject(core_, cell), REF_QUERY);
    }
    Reference<vx::table::XCellRange> getCellRangeByPosition(std::int32_t left, std::int32_t top, std::int32_t right,
                                                             std::int32_t bottom) override;
    // The name is split at its first colon, and only position checks follow. "B2:A1" parses, but
    // getCellRangeByPosition then throws because right is less than left.
    Reference<vx::table::XCellRange> getCellRangeByName(const OUString& name) override {
        std::int32_t sep = name.indexOf(u':');
        std::int32_t c1, r1, c2, r2;
        if (sep < 0 || !parseCellName(name.copy(0, sep), c1, r1) || !parseCellName(name.copy(sep + 1), c2, r2))
            throw IllegalArgumentException(u"getCellRangeByName: expected a range like A1:B2, got " + name);
        return getCellRangeByPosition(c1, r1, c2, r2);
    }

    OUString getImplementationName() override { return u"officehost.text.TextTable"; }
    bool supportsService(const OUString& n) override { return contains(getSupportedServiceNames(), n); }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.TextTable", u"com.qam.vexo.text.TextContent"});
    }

    TableNode& table(const OUString& op) {
        // The common guard: throws through gone once the node is removed.
        if (!node_) gone(op);
        return *node_;
    }
    bool isPending() const { return pending_ != nullptr; }
    // Hands the node's ownership to the caller; afterwards isPending is false.
    std::unique_ptr<TableNode> takePending() { return std::move(pending_); }
    const CorePtr& core() const { return core_; }

    // Builds a base-26 column name with no zero digit. Column 0 is A and 25 is Z. Column 26 starts
    // with c=27, emits A from 26%26=0, then c=1 emits A again, giving "AA". Column 27 gives "AB".
    // Row 0 is written as 1.
    static OUString cellName(std::int32_t column, std::int32_t row) {
        OUString letters;
        for (std::int32_t c = column + 1; c > 0; c = (c - 1) / 26)
            letters = OUString(static_cast<char16_t>(u'A' + (c - 1) % 26)) + letters;
        return letters + OUString::number(row + 1);
    }
    // Accepts one to four capital letters followed by at least one digit. The caps on c and r stop
    // the loop before any overflow. A row of 0, as in "A0", is rejected. "AB12" gives c=1*26+2=28,
    // so column 27 and row 11.
    static bool parseCellName(const OUString& name, std::int32_t& column, std::int32_t& row) {
        std::int32_t i = 0, c = 0;
        while (i < name.getLength() && name[i] >= u'A' && name[i] <= u'Z' && c < 100000) c = c * 26 + (name[i++] - u'A' + 1);
        if (i == 0 || i == name.getLength() || i > 4) return false;
        std::int32_t r = 0;
        for (std::int32_t j = i; j < name.getLength(); ++j) {
            if (name[j] < u'0' || name[j] > u'9' || r > 1000000) return false;
            r = r * 10 + (name[j] - u'0');
        }
        if (r < 1) return false;
        column = c - 1;
        row = r - 1;
        return true;
    }

private:
    CorePtr core_;
    // Owns the node only while the table is not part of a text.
    std::unique_ptr<TableNode> pending_;
    // Points either to the pending node or to a node inside the document; it is null after
    // nodeGone.
    TableNode* node_;
};


Reference<vx::text::XTextContent> tableObject(const CorePtr& core, TableNode* node) {
    // Reuses the object already linked to the node, so one table node always shows as one object.
    if (node->obj) return dynamic_cast<TableImpl*>(node->obj);
    return new TableImpl(core, node);
}

// A rectangle of a table's cells, positions counted from its top left cell.
class CellRangeImpl : public cppu::WeakImplHelper<vx::table::XCellRange> {
public:
    // The corners are absolute table positions, while callers' positions are relative. For B2:C3
    // (left 1, top 1), getCellByPosition(1,0) returns table cell (2,1), which is C2.
    CellRangeImpl(Reference<TableImpl> table, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : table_(std::move(table)), left_(left), top_(top), right_(right), bottom_(bottom) {}
    Reference<vx::table::XCell> getCellByPosition(std::int32_t column, std::int32_t row) override {
        if (column < 0 || row < 0 || column > right_ - left_ || row > bottom_ - top_)
            throw IndexOutOfBoundsException(u"getCellByPosition: there is no cell at column " +
                                            OUString::number(column) + u", row " + OUString::number(row));
        return table_->getCellByPosition(left_ + column, top_ + row);
    }
    Reference<vx::table::XCellRange> getCellRangeByPosition(std::int32_t l, std::int32_t t, std::int32_t r,
                                                             std::int32_t b) override {
        // Sub-ranges are checked against this rectangle's own size, then turned into absolute
        // corners.
        if (l < 0 || t < 0 || r < l || b < t || r > right_ - left_ || b > bottom_ - top_)
            throw IndexOutOfBoundsException(u"getCellRangeByPosition: the range lies outside the cells");
        return new CellRangeImpl(table_, left_ + l, top_ + t, left_ + r, top_ + b);
    }
    Reference<vx::table::XCellRange> getCellRangeByName(const OUString& name) override {
        // Always throws, for any name.
        throw IllegalArgumentException(u"getCellRangeByName: name ranges of the whole table, got " + name);
    }

private:
    Reference<TableImpl> table_;
    std::int32_t left_, top_, right_, bottom_;
};

Reference<vx::table::XCellRange> TableImpl::getCellRangeByPosition(std::int32_t left, std::int32_t top, std::int32_t right,
                                                                    std::int32_t bottom) {
    TableNode& t = table(u"getCellRangeByPosition");
    // The corners must lie inside the table with left not after right and top not after bottom.
    if (left < 0 || top < 0 || right < left || bottom < top || right >= t.columns ||
        bottom >= static_cast<std::int32_t>(t.rows.size()))
        throw IndexOutOfBoundsException(u"getCellRangeByPosition: the range lies outside the table");
    return new CellRangeImpl(this, left, top, right, bottom);
}

// A row of a table as the rows collection gives it.
class RowImpl : public cppu::WeakImplHelper<vx::beans::XPropertySet, vx::lang::XServiceInfo>, public Linked {
public:
    // Height and IsAutoHeight are held in this object, not in the RowNode. A RowImpl made later
    // for the same row starts again from 0 and true.
    RowImpl(Reference<TableImpl> table, RowNode* node) : table_(std::move(table)), node_(node) { node_->obj = this; }
    ~RowImpl() override {
        if (node_) node_->obj = nullptr;
    }
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::beans::XPropertySet*>(this); }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        return common::propertySetInfo({Property{u"Height", -1, cppu::TypeOf<std::int32_t>::get(), 0},
                                        Property{u"IsAutoHeight", -1, cppu::TypeOf<bool>::get(), 0}});
    }
    void setPropertyValue(const OUString& name, const Any& value) override {
        if (!node_) gone(u"setPropertyValue");
        if (name == u"Height") {
            // An Any that does not extract to the field's type is rejected, and the field is left
            // unchanged.
            if (!(value >>= height_)) throw IllegalArgumentException(u"setPropertyValue: Height takes a long");
            return;
        }
        if (name == u"IsAutoHeight") {
            if (!(value >>= autoHeight_))
                throw IllegalArgumentException(u"setPropertyValue: IsAutoHeight takes a boolean");
            return;
        }
        unknownProperty(u"setPropertyValue", name);
    }
    Any getPropertyValue(const OUString& name) override {
        if (!node_) gone(u"getPropertyValue");
        if (name == u"Height") return Any(height_);
        if (name == u"IsAutoHeight") return Any(autoHeight_);
        unknownProperty(u"getPropertyValue", name);
    }
    OUString getImplementationName() override { return u"officehost.text.TextTableRow"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.text.TextTableRow"; }
    Sequence<OUString> getSupportedServiceNames() override { return names({u"com.qam.vexo.text.TextTableRow"}); }

private:
    Reference<TableImpl> table_;
    RowNode* node_;
    std::int32_t height_ = 0;
    bool autoHeight_ = true;
};

// Rows (or columns) of a table: inserting and removing rebuilds cells, and
// removes the paragraphs, cursors' places and footnotes inside removed cells.
class TableRowsImpl : public cppu::WeakImplHelper<vx::table::XTableRows> {
public:
    explicit TableRowsImpl(Reference<TableImpl> table) : table_(std::move(table)) {}
    std::int32_t getCount() override { return static_cast<std::int32_t>(table_->table(u"getCount").rows.size()); }
    Any getByIndex(std::int32_t index) override {
        TableNode& t = table_->table(u"getByIndex");
        if (index < 0 || index >= static_cast<std::int32_t>(t.rows.size()))
            throw IndexOutOfBoundsException(u"getByIndex: there is no row " + OUString::number(index));
        RowNode* row = t.rows[index].get();
        Reference<vx::beans::XPropertySet> obj;
        // Reuses the object already linked to the row, so one row keeps one object and its values
        // while that object lives.
        if (row->obj)
            obj = dynamic_cast<RowImpl*>(row->obj);
        else
            obj = new RowImpl(table_, row);
        return Any(obj);
    }
    Type getElementType() override { return cppu::TypeOf<vx::beans::XPropertySet>::get(); }
    bool hasElements() override { return getCount() > 0; }
    void insertByIndex(std::int32_t index, std::int32_t count) override {
        TableNode& t = table_->table(u"insertByIndex");
        // index may equal the row count to append. Each new row is inserted at the same index, so
        // a run of count rows begins there.
        if (index < 0 || index > static_cast<std::int32_t>(t.rows.size()) || count < 1)
            throw IndexOutOfBoundsException(u"insertByIndex: cannot insert " + OUString::number(count) +
                                            u" rows at " + OUString::number(index));
        for (std::int32_t i = 0; i < count; ++i) t.rows.insert(t.rows.begin() + index, t.makeRow());
        t.core.changed();
    }
    void removeByIndex(std::int32_t index, std::int32_t count) override {
        TableNode& t = table_->table(u"removeByIndex");
        if (index < 0 || count < 1 || index + count > static_cast<std::int32_t>(t.rows.size()))
            throw IndexOutOfBoundsException(u"removeByIndex: cannot remove " + OUString::number(count) +
                                            u" rows at " + OUString::number(index));
        // The rows are moved out before the erase. They are freed when trash leaves scope, after
        // changed() has run. Unlike columns, every row may be removed.
        std::vector<std::unique_ptr<RowNode>> trash(std::make_move_iterator(t.rows.begin() + index),
                                                    std::make_move_iterator(t.rows.begin() + index + count));
        t.rows.erase(t.rows.begin() + index, t.rows.begin() + index + count);
        t.core.changed();
    }

private:
    Reference<TableImpl> table_;
};

// The columns of a table.  A column has no object of its own here: its element is its index.
class TableColumnsImpl : public cppu::WeakImplHelper<vx::table::XTableColumns> {
public:
    explicit TableColumnsImpl(Reference<TableImpl> table) : table_(std::move(table)) {}
    std::int32_t getCount() override { return table_->table(u"getCount").columns; }
    Any getByIndex(std::int32_t index) override {
        if (index < 0 || index >= getCount())
            throw IndexOutOfBoundsException(u"getByIndex: there is no column " + OUString::number(index));
        // Columns have no properties in this model; the column is its index.
        return Any(index);
    }
    Type getElementType() override { return cppu::TypeOf<std::int32_t>::get(); }
    bool hasElements() override { return getCount() > 0; }
    void insertByIndex(std::int32_t index, std::int32_t count) override {
        TableNode& t = table_->table(u"insertByIndex");
        if (index < 0 || index > t.columns || count < 1)
            throw IndexOutOfBoundsException(u"insertByIndex: cannot insert " + OUString::number(count) +
                                            u" columns at " + OUString::number(index));
        // Every row gets count new empty cell texts at index. Each cell is linked back to its
        // table.
        for (auto& row : t.rows)
            for (std::int32_t i = 0; i < count; ++i) {
                auto cell = std::make_unique<TextNode>(t.core, TextKind::Cell);
                cell->table = &t;
                row->cells.insert(row->cells.begin() + index, std::move(cell));
            }
        t.columns += count;
        t.core.changed();
    }
    void removeByIndex(std::int32_t index, std::int32_t count) override {
        TableNode& t = table_->table(u"removeByIndex");
        if (index < 0 || count < 1 || index + count > t.columns)
            throw IndexOutOfBoundsException(u"removeByIndex: cannot remove " + OUString::number(count) +
                                            u" columns at " + OUString::number(index));
        // Removing all columns is refused even though the indices would be valid.
        if (count == t.columns) throw RuntimeException(u"removeByIndex: a table keeps at least one column");
        std::vector<std::unique_ptr<TextNode>> trash;
        for (auto& row : t.rows) {
            // The cells are moved out before the erase, and are freed when trash leaves scope
            // after changed().
            trash.insert(trash.end(), std::make_move_iterator(row->cells.begin() + index),
                         std::make_move_iterator(row->cells.begin() + index + count));
            row->cells.erase(row->cells.begin() + index, row->cells.begin() + index + count);
        }
        t.columns -= count;
        t.core.changed();
    }

private:
    Reference<TableImpl> table_;
};

Reference<vx::table::XTableRows> TableImpl::getRows() {
    // Called only for its check that the node still exists.
    table(u"getRows");
    return new TableRowsImpl(this);
}
Reference<vx::table::XTableColumns> TableImpl::getColumns() {
    table(u"getColumns");
    return new TableColumnsImpl(this);
}

Reference<XInterface> newTable(const CorePtr& core) {
    // The cast picks one XInterface base of the table.
    return Reference<XInterface>(static_cast<vx::text::XTextTable*>(new TableImpl(core)));
}

bool insertTable(const CorePtr& core, Pos at, XInterface* content, const OUString& op) {
    // Returns false when the content is not a table, so the caller can try other kinds of content.
    // A table must come from this document and still be pending; the core then takes ownership of
    // its node.
    auto* table = dynamic_cast<TableImpl*>(content);
    if (!table) return false;
    if (table->core() != core) throw IllegalArgumentException(op + u": the table belongs to another document");
    if (!table->isPending()) throw IllegalArgumentException(op + u": the table is already part of a text");
    core->insertTable(at, table->takePending());
    return true;
}

bool removeTable(const CorePtr& core, TextNode& text, XInterface* content, const OUString& notHere) {
    // Returns false for anything but a table. A pending table, or one in a different text, throws
    // notHere instead.
    auto* table = dynamic_cast<TableImpl*>(content);
    if (!table) return false;
    if (table->isPending()) throw vx::container::NoSuchElementException(notHere);
    TableNode& node = table->table(u"removeTextContent");
    if (node.text != &text) throw vx::container::NoSuchElementException(notHere);
    core->removeBlock(node);
    return true;
}

} // namespace officehost::text::impl
