# Spreadsheets from Python: values as lists of lists, formulas, formatting,
# charts, pivot tables, the model's failures, and files.
import corvane
import pytest

TABLE = [
    ["Region", "Q1", "Q2", "Total"],
    ["North", 1200.5, 1340.0, "=SUM(B2:C2)"],
    ["South", 980.0, 1105.25, "=SUM(B3:C3)"],
    ["West", 1500, 1620.0, "=SUM(B4:C4)"],
]


def test_values_and_formulas():
    with corvane.new("spreadsheet") as book:
        assert isinstance(book, corvane.XSpreadsheet)
        sheet = book.getActiveSheet()
        assert sheet.getName() == "Sheet1"
        block = sheet.getRange("A1:D4")
        assert block.setValues(TABLE) is block
        assert (block.getRow(), block.getColumn(), block.getNumRows(), block.getNumColumns()) == (1, 1, 4, 4)
        assert sheet.getRange("D2:D4").getValues() == [[2540.5], [2085.25], [3120.0]]
        assert sheet.getRange("A1").getValue() == "Region"
        assert sheet.getRange("B4").getValue() == 1500.0
        assert sheet.getRange("E1").getValue() is None
        sheet.getRange("B3").setValue(1000)
        assert sheet.getRange("D3").getValue() == 2105.25
        assert sheet.getDataRange().getValues()[0] == ["Region", "Q1", "Q2", "Total"]
        assert (sheet.getLastRow(), sheet.getLastColumn()) == (4, 4)
        assert sheet.getRangeAt(2, 2, 2, 2).getValues() == [[1200.5, 1340.0], [1000.0, 1105.25]]


def test_formatting_chains_on_one_object():
    with corvane.new("spreadsheet") as book:
        sheet = book.getActiveSheet()
        header = sheet.getRange("A1:D1")
        assert header.setValues([TABLE[0]]) is header
        chained = (header.setFontWeight("bold").setBackgroundColor("#DDEEFF").setFontColor("navy")
                         .setBorder(True, False, True, False, "black").setNumberFormat("0.00"))
        assert chained is header
        with pytest.raises(corvane.Error) as caught:
            header.setBackgroundColor("no such colour")
        assert str(caught.value) == ('expected a color in "#rrggbb" form or a color name, got no such colour')


def test_sheets_and_named_lookup():
    with corvane.new("spreadsheet") as book:
        sales = book.insertSheet("Sales")
        assert [s.getName() for s in book.getSheets()] == ["Sheet1", "Sales"]
        assert book.getSheetByName("Sales").getName() == "Sales"
        assert book.getSheetByName("Nothing") is None
        assert book.getRangeByName("Totals") is None
        assert sales.getRange("'Sales'!B2").getRow() == 2


def test_a_chart_and_a_pivot_table():
    with corvane.new("spreadsheet") as book:
        sheet = book.insertSheet("Sales")
        sheet.getRange("A1:D4").setValues(TABLE)
        chart = sheet.insertChart([sheet.getRange("A1:C4")], 7, 1, 226.77, 141.73, True, True)
        assert chart.getName() == "Chart 1"
        assert chart.setChartType("bar").setTitle("Sales by quarter").setLegendPosition("bottom") is chart
        assert [c.getName() for c in sheet.getCharts()] == ["Chart 1"]
        with pytest.raises(corvane.Error) as caught:
            chart.setChartType("spiral")
        assert str(caught.value).startswith("setChartType: ")

        orders = book.insertSheet("Orders")
        orders.getRange("A1:C5").setValues([
            ["Region", "Product", "Amount"],
            ["North", "Tea", 10],
            ["South", "Tea", 5],
            ["North", "Coffee", 7],
            ["North", "Tea", 3],
        ])
        summary = book.insertSheet("Summary")
        pivot = summary.getRange("A1").createPivotTable(orders.getRange("A1:C5"))
        assert pivot.addRowGroup(1).addPivotValue(3, "sum") is pivot
        assert [p.getName() for p in summary.getPivotTables()] == [pivot.getName()]
        values = summary.getDataRange().getValues()
        rows = {r[0]: r[1] for r in values if r[0] in ("North", "South")}
        assert rows == {"North": 20.0, "South": 5.0}
        chart.remove()
        assert sheet.getCharts() == []


def test_host_refusals_keep_their_exception_kind_and_message():
    with corvane.new("spreadsheet") as book:
        with pytest.raises(corvane.IllegalArgumentError) as caught:
            book.insertSheet("a:b")
        assert str(caught.value) == "insertNewByName: a sheet name must not contain :, got a:b"
        assert isinstance(caught.value, ValueError)
        assert isinstance(caught.value, corvane.Error)
        with pytest.raises(corvane.Error) as caught:
            book.getActiveSheet().getRange("A1:B2").setValues([[1, 2], [3]])
        assert str(caught.value).startswith("setValues: ")


@pytest.mark.parametrize("name", ["book.ods", "book.fods"])
def test_round_trip_through_a_file(tmp_path, name):
    path = tmp_path / name
    with corvane.new("spreadsheet") as book:
        sheet = book.insertSheet("Sales")
        sheet.getRange("A1:D4").setValues(TABLE)
        sheet.getRange("A1:D1").setFontWeight("bold")
        book.save(str(path))
    with corvane.open(path) as book:
        assert isinstance(book, corvane.XSpreadsheet)
        sheet = book.getSheetByName("Sales")
        values = sheet.getRange("A1:D4").getValues()
        assert values[0] == TABLE[0]
        assert values[1][:3] == ["North", 1200.5, 1340.0]
        assert [row[3] for row in values[1:]] == [2540.5, 2085.25, 3120.0]
        sheet.getRange("B2").setValue(1.5)
        book.save()
    with corvane.open(path) as book:
        assert book.getSheetByName("Sales").getRange("D2").getValue() == 1341.5
