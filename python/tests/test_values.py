# Values between Python and the model: a table of conversions through a cell
# (the model's Any values), typed arguments and results, and the TypeError
# that names the operation and the argument.
import enum
import math

import corvane
import pytest
from corvane import ParagraphHeading, TextAlignment

# Python value written into a cell -> the value read back (or the exception).
CELL_CASES = [
    (None, None),
    ("text", "text"),
    ("", None),
    ("=1+2", 3.0),
    ("Grüße 日本 𝄞", "Grüße 日本 𝄞"),
    (2.5, 2.5),
    (-0.0, 0.0),
    (7, 7.0),
    (-2**31, float(-2**31)),
    (2**31, 2147483648.0),          # beyond 32 bits: sent as a double, exactly
    (2**53, 9007199254740992.0),
    (True, 1.0),
    (False, 0.0),
]

REFUSED_BY_THE_MODEL = [
    (2**53 + 1, "setValue: expected a number, string or boolean"),   # would lose digits: 64 bits
    ([1, 2], "setValue: expected a number, string or boolean"),
    (b"\x01", "setValue: expected a number, string or boolean"),
]


@pytest.fixture
def cell():
    with corvane.new("spreadsheet") as book:
        yield book.getActiveSheet().getRange("B2")


@pytest.mark.parametrize("value,expected", CELL_CASES, ids=[repr(c[0]) for c in CELL_CASES])
def test_a_cell_takes_and_gives_python_values(cell, value, expected):
    assert cell.setValue(value) is cell
    got = cell.getValue()
    assert got == expected
    assert type(got) is type(expected)
    # The same through the matrix operations.
    cell.setValues([[value]])
    assert cell.getValues() == [[expected]]


@pytest.mark.parametrize("value,message", REFUSED_BY_THE_MODEL, ids=[repr(c[0]) for c in REFUSED_BY_THE_MODEL])
def test_values_the_model_refuses(cell, value, message):
    with pytest.raises(corvane.Error) as caught:
        cell.setValue(value)
    assert str(caught.value).startswith(message)


def test_values_without_a_model_form_are_type_errors(cell):
    with pytest.raises(TypeError) as caught:
        cell.setValue({})
    assert str(caught.value) == ("setValue: argument 'value' must be None, bool, int, float, str, bytes, a list, "
                                 "an enumeration member or a model object, not dict")
    with pytest.raises(OverflowError) as caught:
        cell.setValue(2**64)
    assert str(caught.value) == "setValue: argument 'value' is outside the 64-bit range"
    with pytest.raises(TypeError) as caught:
        cell.setValues([[1], [object()]])
    assert str(caught.value).startswith("setValues: argument 'values[1][0]' must be None, bool, int")
    with pytest.raises(TypeError) as caught:
        cell.setValues("A1")
    assert str(caught.value) == "setValues: argument 'values' must be list, not str"


def test_infinity_goes_to_the_model_as_a_double(cell):
    # The host refuses it; the model wraps the host's message in its own.
    with pytest.raises(corvane.Error) as caught:
        cell.setValue(math.inf)
    assert str(caught.value).endswith("expected a finite number, got inf")


# (call, exception type, message): wrong Python types name the operation and the argument.
def typed_cases(doc, sheet, deck):
    body = doc.getBody()
    paragraph = body.getChild(0).asParagraph()
    text = paragraph.editAsText()
    shape = deck.getSlides()[0].insertTextBox("x")
    factory = corvane.factory()
    return [
        (lambda: body.appendParagraph(5), TypeError, "appendParagraph: argument 'text' must be str, not int"),
        (lambda: text.isBold("0"), TypeError, "isBold: argument 'offset' must be int, not str"),
        (lambda: text.isBold(1.0), TypeError, "isBold: argument 'offset' must be int, not float"),
        (lambda: text.isBold(True), TypeError, "isBold: argument 'offset' must be int, not bool"),
        (lambda: text.isBold(2**40), OverflowError,
         "isBold: argument 'offset' is outside the 32-bit range: 1099511627776"),
        (lambda: text.setBold(1), TypeError, "setBold: argument 'bold' must be bool, not int"),
        (lambda: text.setBoldRange(0, "1", True), TypeError,
         "setBoldRange: argument 'endOffsetInclusive' must be int, not str"),
        (lambda: paragraph.setHeading(TextAlignment.SUPERSCRIPT), TypeError,
         "setHeading: argument 'heading' must be ParagraphHeading, not TextAlignment"),
        (lambda: paragraph.setHeading("TITLE"), TypeError,
         "setHeading: argument 'heading' must be ParagraphHeading, not str"),
        (lambda: body.getChildIndex(sheet), TypeError, "getChildIndex: argument 'child' must be XElement, not XSheet"),
        (lambda: sheet.insertChart("A1", 1, 1, 10, 10, True, True), TypeError,
         "insertChart: argument 'ranges' must be list, not str"),
        (lambda: sheet.insertChart([sheet.getRange("A1"), 5], 1, 1, 10, 10, True, True), TypeError,
         "insertChart: argument 'ranges[1]' must be XRange, not int"),
        (lambda: sheet.getRange("A1").createPivotTable(sheet), TypeError,
         "createPivotTable: argument 'source' must be XRange, not XSheet"),
        (lambda: factory.newBlobBytes("abc"), TypeError, "newBlobBytes: argument 'bytes' must be bytes, not str"),
        (lambda: factory.newBlobBytesType(b"", 3), TypeError,
         "newBlobBytesType: argument 'contentType' must be str, not int"),
        (lambda: shape.setLeft("1"), TypeError, "setLeft: argument 'left' must be float, not str"),
        (lambda: doc.insertImage(b"", (1, 2)), TypeError,
         "insertImage: argument 'options' must be ImageOptions, not tuple"),
        (lambda: corvane.XText.getText(sheet), TypeError, "getText: expected a XElement object, not XSheet"),
        (lambda: corvane.open(5), TypeError, "open: argument 'path' must be str or os.PathLike, not int"),
        (lambda: corvane.new(None), TypeError, "new: argument 'kind' must be str, not NoneType"),
    ]


def test_wrong_python_types():
    with corvane.new("spreadsheet") as book, corvane.new("presentation") as deck, corvane.new("text") as doc:
        for call, kind, message in typed_cases(doc, book.getActiveSheet(), deck):
            with pytest.raises(kind) as caught:
                call()
            assert type(caught.value) is kind
            assert str(caught.value) == message


def test_wrong_argument_counts_name_the_operation():
    with corvane.new("text") as doc:
        with pytest.raises(TypeError) as caught:
            doc.getBody().appendParagraph()
        assert "appendParagraph" in str(caught.value)


def test_keyword_arguments_use_the_models_names():
    with corvane.new("text") as doc:
        text = doc.getBody().appendParagraph("Hello world").editAsText()
        assert text.setBoldRange(startOffset=0, endOffsetInclusive=4, bold=True) is text
        assert doc.getBody().getChild(1).asParagraph().editAsText().isBold(offset=4) is True


def test_results():
    factory = corvane.factory()
    blob = factory.newBlobBytes(b"\x00\xff\x7f")
    assert blob.getBytes() == b"\x00\xff\x7f"
    assert blob.getContentType() is None and blob.getName() is None
    text = factory.newBlobStringTypeName("héllo", "text/x-note", "note.txt")
    assert text.getBytes() == "héllo".encode()
    assert (text.getContentType(), text.getName()) == ("text/x-note", "note.txt")
    assert factory.newBlobStringType("x", None).getContentType() is None
    assert factory.newBlobBytes(bytearray(b"ab")).getBytes() == b"ab"
    assert factory.newBlobBytes(memoryview(b"cd")).getBytes() == b"cd"
    builder = factory.newAffineTransformBuilder()
    assert builder.setScaleX(2).setTranslateY(-1.5) is builder
    transform = builder.build()
    assert (transform.getScaleX(), transform.getTranslateY(), transform.getShearX()) == (2.0, -1.5, 0.0)
    assert type(transform.getScaleX()) is float
    assert transform.getuno() is None
    assert isinstance(factory.getActiveUserLocale(), str)
    assert corvane.factory() is factory


def test_enumerations_are_int_enums_named_as_in_the_model():
    for cls in (corvane.ElementType, corvane.ParagraphHeading, corvane.PredefinedLayout, corvane.PageType,
                corvane.HorizontalAlignment, corvane.GlyphType):
        assert issubclass(cls, enum.IntEnum)
        assert cls.__module__ == "corvane"
    assert corvane.ParagraphHeading.TITLE == 7
    assert corvane.PredefinedLayout.TITLE_ONLY.name == "TITLE_ONLY"
    assert [m.name for m in corvane.TextAlignment] == ["NORMAL", "SUPERSCRIPT", "SUBSCRIPT"]
    assert corvane.HorizontalAlignment.JUSTIFY == 3
    with corvane.new("text") as doc:
        paragraph = doc.getBody().getChild(0).asParagraph()
        # A plain number is taken as the model's value.
        paragraph.setHeading(2)
        assert paragraph.getHeading() is ParagraphHeading.HEADING2


def test_structures():
    options = corvane.ImageOptions(width=2.5)
    assert (options.width, options.height) == (2.5, 0.0)
    options.height = 1
    assert options == corvane.ImageOptions(2.5, 1.0)
    assert repr(options) == "ImageOptions(width=2.5, height=1.0)"


def test_strings_keep_every_character():
    with corvane.new("text") as doc:
        text = doc.getBody().appendParagraph("").editAsText()
        for s in ["plain", "Grüße", "日本語", "𝄞 clef", "a\ud800b", ""]:
            text.setText(s)
            assert text.getText() == s
