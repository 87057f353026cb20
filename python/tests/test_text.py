# Text documents from Python: the element tree, text and its attributes,
# chained setters, casts, and files.
import corvane
import pytest
from corvane import ElementType, ParagraphHeading


def test_a_new_text_document_has_one_empty_paragraph():
    with corvane.new("text") as doc:
        assert isinstance(doc, corvane.XDocument)
        body = doc.getBody()
        assert isinstance(body, corvane.XBody)
        assert body.getNumChildren() == 1
        first = body.getChild(0)
        assert first.getType() is ElementType.PARAGRAPH
        assert first.getText() == ""
        assert body.getChild(1) is None


def test_paragraphs_list_items_and_headings():
    with corvane.new("text") as doc:
        body = doc.getBody()
        title = body.getChild(0).asParagraph()
        assert title.setHeading(ParagraphHeading.TITLE) is title
        title.editAsText().setText("Shopping list")
        body.appendParagraph("Things to buy:")
        body.appendListItem("bread")
        item = body.appendListItem("olive oil")
        assert item.getType() is ElementType.LIST_ITEM
        assert [body.getChild(i).getText() for i in range(body.getNumChildren())] == [
            "Shopping list", "Things to buy:", "bread", "olive oil"]
        assert title.getHeading() is ParagraphHeading.TITLE
        assert isinstance(title.getHeading(), int)
        assert body.getChild(1).asParagraph().getHeading() is ParagraphHeading.NORMAL
        assert body.getText() == "Shopping list\nThings to buy:\nbread\nolive oil"
        assert [e.getText() for e in body.getChildren()] == [
            "Shopping list", "Things to buy:", "bread", "olive oil"]


def test_chained_setters_return_the_same_python_object():
    with corvane.new("text") as doc:
        text = doc.getBody().appendParagraph("Prices at example.org, updated daily.").editAsText()
        same = (text.setBoldRange(0, 5, True)
                    .setItalicRange(7, 8, True)
                    .setLinkUrlRange(10, 20, "https://example.org/"))
        assert same is text
        # A text keeps the runs of its making: a new one reads the new runs.
        text = doc.getBody().getChild(1).asParagraph().editAsText()
        assert text.isBold(0) is True
        # A run without a weight of its own, in a paragraph without one: absent.
        assert text.isBold(6) is None
        assert text.isItalic(7) is True
        assert text.getLinkUrl(10) == "https://example.org/"
        assert text.getLinkUrl(0) in (None, "")
        assert text.getTextAttributeIndices()[:2] == [0, 6]
        assert text.setBold(True) is text


def test_editing_text():
    with corvane.new("text") as doc:
        text = doc.getBody().appendParagraph("Hello world").editAsText()
        text.insertText(5, ",").appendText("!")
        assert text.getText() == "Hello, world!"
        text.deleteText(0, 6)
        assert text.getText() == "world!"
        text.setText("Grüße, 日本, 𝄞")
        assert text.getText() == "Grüße, 日本, 𝄞"


def test_navigation_and_optional_results():
    with corvane.new("text") as doc:
        body = doc.getBody()
        second = body.appendParagraph("second")
        parent = second.getParent()
        assert isinstance(parent, corvane.XElement)
        assert parent.getType() is ElementType.BODY_SECTION
        assert second.getNextSibling() is None
        previous = second.getPreviousSibling()
        assert previous.getText() == ""
        assert body.getChildIndex(second) == 1
        # The same host object behind two wrappers.
        assert body.getChild(1).getuno() == second.getuno()
        assert body.getChild(0).getuno() != second.getuno()


def test_a_failed_cast_names_both_types():
    with corvane.new("text") as doc:
        paragraph = doc.getBody().getChild(0)
        with pytest.raises(corvane.Error) as caught:
            paragraph.asTable()
        assert str(caught.value) == "PARAGRAPH can't be cast to TABLE."
        assert type(caught.value) is corvane.Error


def test_a_document_of_another_kind_is_refused_by_the_factory():
    with corvane.new("text"):
        with pytest.raises(corvane.Error) as caught:
            corvane.factory().getActiveSpreadsheet()
        assert str(caught.value) == "current document does not support com.qam.vexo.sheet.SpreadsheetDocument"


def test_tables_and_footnotes_read_from_a_file(tmp_path):
    # A file with a table: written as flat XML, opened, read through the model.
    path = tmp_path / "table.fodt"
    path.write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
        ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
        ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
        ' office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">'
        '<office:body><office:text>'
        '<text:p>Before<text:note text:note-class="footnote"><text:note-citation>1</text:note-citation>'
        '<text:note-body><text:p>A note</text:p></text:note-body></text:note></text:p>'
        '<table:table table:name="T"><table:table-column table:number-columns-repeated="2"/>'
        '<table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>'
        '<table:table-cell><text:p>b</text:p></table:table-cell></table:table-row>'
        '<table:table-row><table:table-cell><text:p>c</text:p></table:table-cell>'
        '<table:table-cell><text:p>d</text:p></table:table-cell></table:table-row>'
        '</table:table><text:p>After</text:p>'
        '</office:text></office:body></office:document>\n', encoding="utf-8")
    with corvane.open(path) as doc:
        body = doc.getBody()
        kinds = [body.getChild(i).getType() for i in range(body.getNumChildren())]
        assert kinds == [ElementType.PARAGRAPH, ElementType.TABLE, ElementType.PARAGRAPH]
        table = body.getChild(1).asTable()
        assert table.getNumRows() == 2
        cells = [[table.getRow(r).getCell(c).getText() for c in range(2)] for r in range(2)]
        assert cells == [["a", "b"], ["c", "d"]]
        assert table.getRow(2) is None
        notes = doc.getFootnotes()
        assert len(notes) == 1
        assert notes[0].getFootnoteContents().getText() == "A note"


@pytest.mark.parametrize("name", ["letter.odt", "letter.fodt"])
def test_round_trip_through_a_file(tmp_path, name):
    path = tmp_path / name
    with corvane.new("text") as doc:
        body = doc.getBody()
        body.getChild(0).asParagraph().setHeading(ParagraphHeading.HEADING1).editAsText().setText("Dear Ann")
        body.appendParagraph("Thank you for the tea.").editAsText().setBoldRange(13, 15, True)
        doc.save(path)
    assert path.exists()
    with corvane.open(str(path)) as again:
        body = again.getBody()
        assert [body.getChild(i).getText() for i in range(body.getNumChildren())] == [
            "Dear Ann", "Thank you for the tea."]
        assert body.getChild(0).asParagraph().getHeading() is ParagraphHeading.HEADING1
        text = body.getChild(1).asParagraph().editAsText()
        assert (text.isBold(12), text.isBold(13), text.isBold(15)) == (None, True, True)
        # Saved again to its own file, edited.
        body.appendParagraph("P.S.")
        again.save()
    with corvane.open(path) as third:
        assert third.getBody().getNumChildren() == 3


def test_closed_documents_fail_and_close_twice_is_harmless():
    doc = corvane.new("text")
    body = doc.getBody()
    doc.close()
    doc.close()
    with pytest.raises(corvane.Error):
        body.appendParagraph("too late")
