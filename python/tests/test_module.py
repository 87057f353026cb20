# The module as a whole: every interface and operation of the model's
# description is there with its signature and comment, the exceptions, and
# the module functions.
import json
import os

import corvane
import pytest

from conftest import run_python


def description():
    with open(os.environ["QXPY_INTERFACES_JSON"], encoding="utf-8") as f:
        return json.load(f)


def test_every_interface_and_operation_of_the_description_is_in_the_module():
    d = description()
    assert len(d["interfaces"]) >= 45
    for iface in d["interfaces"]:
        cls = getattr(corvane, iface["name"])
        assert isinstance(cls, type), iface["name"]
        if iface["base"]:
            assert issubclass(cls, getattr(corvane, iface["base"])), iface["name"]
        for op in iface["operations"]:
            method = getattr(cls, op["name"])
            assert callable(method), f"{iface['name']}.{op['name']}"
            assert method.__doc__.splitlines()[0] == op["signature"], f"{iface['name']}.{op['name']}"
    for e in d["enums"]:
        assert [m.name for m in getattr(corvane, e["name"])] == e["members"]


def test_signatures_and_docstrings_come_from_the_headers():
    doc = corvane.XRange.setValues.__doc__
    assert doc.splitlines()[0] == "setValues(values: list[list[object]]) -> XRange"
    assert "Checks the whole matrix before writing any cell; returns this range." in doc
    assert corvane.XSheet.getRange.__doc__.startswith("getRange(a1: str) -> XRange\n\nAn A1 address")
    assert corvane.XElement.getParent.__doc__.splitlines()[0] == "getParent() -> XElement | None"
    assert corvane.XFactory.newBlobBytes.__doc__.splitlines()[0] == "newBlobBytes(bytes: bytes) -> XBlob"
    assert "save(path" in corvane.XDocument.save.__doc__


def test_inherited_operations():
    assert corvane.XParagraph.getText is corvane.XElement.getText
    assert hasattr(corvane.XShape, "setLeft") and hasattr(corvane.XSlide, "insertTextBox")
    assert not hasattr(corvane.XBlob, "getuno")


def test_exceptions():
    assert issubclass(corvane.Error, Exception)
    assert issubclass(corvane.IllegalArgumentError, corvane.Error)
    assert issubclass(corvane.IllegalArgumentError, ValueError)
    assert issubclass(corvane.IndexOutOfBoundsError, corvane.Error)
    assert issubclass(corvane.IndexOutOfBoundsError, IndexError)
    assert not issubclass(corvane.Error, ValueError)


def test_new_refuses_an_unknown_kind():
    with pytest.raises(corvane.IllegalArgumentError) as caught:
        corvane.new("table")
    assert str(caught.value) == 'new: expected "text", "spreadsheet", "presentation" or "drawing", got "table"'


def test_open_reports_the_hosts_message(tmp_path):
    missing = tmp_path / "missing.odt"
    with pytest.raises(corvane.Error) as caught:
        corvane.open(missing)
    assert str(caught.value).startswith(f"openDocument: {missing}: ")
    junk = tmp_path / "junk.odt"
    junk.write_bytes(b"not a document")
    with pytest.raises(corvane.Error) as caught:
        corvane.open(str(junk))
    assert str(caught.value).startswith(f"openDocument: {junk}: ")


def test_save_without_a_file_names_the_problem():
    with corvane.new("text") as doc:
        with pytest.raises(corvane.Error) as caught:
            doc.save()
        assert str(caught.value).startswith("saveDocument: ")


def test_save_in_another_format(tmp_path):
    path = tmp_path / "plain-name"
    with corvane.new("text") as doc:
        doc.getBody().appendParagraph("flat")
        doc.save(path, format="fodt")
    assert path.read_bytes().startswith(b"<?xml")
    with corvane.open(path) as doc:
        assert doc.getBody().getChild(1).getText() == "flat"


def test_the_active_documents_through_the_factory():
    factory = corvane.factory()
    assert isinstance(factory, corvane.XFactory)
    assert factory.getActiveUnoModel() is None
    with corvane.new("text") as first:
        with corvane.new("spreadsheet"):
            assert isinstance(factory.getActiveSpreadsheet(), corvane.XSpreadsheet)
        # The spreadsheet's frame is closed: none is current until one is chosen.
        assert factory.getActiveUnoModel() is None
        assert first.getBody().getNumChildren() == 1


def test_import_in_a_fresh_process():
    result = run_python(["-c", "import corvane; d = corvane.new('text'); "
                               "print(d.getBody().appendParagraph('ok').getText()); d.close()"])
    assert result.returncode == 0, result.stderr
    assert result.stdout == "ok\n"
