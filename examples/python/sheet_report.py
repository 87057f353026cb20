#!/usr/bin/env python3
"""The sheet-report example in Python.

Fills a small sales table with SUM totals, formats it, changes one input and
prints the sheet; puts a bar chart of the table on the sheet and a pivot table
of orders by region and product on a sheet of its own; saves the workbook to
FILE and reads the totals back from the file.

    PYTHONPATH=build/release/program python3 examples/python/sheet_report.py report.ods
"""
import sys

import corvane


def show(value):
    if value is None:
        return ""
    if isinstance(value, float):
        return f"{value:g}"
    return str(value)


def print_rows(rows):
    for row in rows:
        print("".join(f"{show(v):<10}" for v in row).rstrip())


def main(argv):
    if len(argv) != 2:
        print("usage: sheet_report.py FILE", file=sys.stderr)
        return 2
    path = argv[1]
    with corvane.new("spreadsheet") as book:
        sheet = book.insertSheet("Sales")
        sheet.getRange("A1:D5").setValues([
            ["Region", "Q1", "Q2", "Total"],
            ["North", 1200.5, 1340, "=SUM(B2:C2)"],
            ["South", 980, 1105.25, "=SUM(B3:C3)"],
            ["West", 1500, 1620, "=SUM(B4:C4)"],
            ["All", "=SUM(B2:B4)", "=SUM(C2:C4)", "=SUM(D2:D4)"],
        ])
        sheet.getRange("A1:D1").setFontWeight("bold").setBackgroundColor("#DDEEFF")
        sheet.getRange("A5:D5").setFontWeight("bold").setBorder(True, False, False, False, "black")
        sheet.getRange("B2:D5").setNumberFormat("#,##0.00")
        sheet.getRange("A2:A4").setFontStyle("italic")
        sheet.autoResizeColumns(1, 4)
        sheet.getRange("B3").setValue(1000)  # the totals follow

        print(f"document {book.getName()}, sheets: {' '.join(s.getName() for s in book.getSheets())}")
        print(f"{sheet.getName()} uses rows 1-{sheet.getLastRow()}, columns 1-{sheet.getLastColumn()}")
        print_rows(sheet.getDataRange().getValues())

        # A bar chart of the quarters, 8 cm wide, below the table.
        chart = sheet.insertChart([sheet.getRange("A1:C4")], 7, 1, 226.77, 141.73, True, True)
        chart.setChartType("bar").setTitle("Sales by quarter").setLegendPosition("bottom")
        print(f"charts on {sheet.getName()}: {' '.join(c.getName() for c in sheet.getCharts())}")

        # Orders summed by region and product.
        orders = book.insertSheet("Orders")
        orders.getRange("A1:C7").setValues([
            ["Region", "Product", "Amount"],
            ["North", "Tea", 10],
            ["South", "Tea", 5],
            ["North", "Coffee", 7],
            ["East", "Coffee", 2],
            ["South", "Coffee", 1],
            ["North", "Tea", 3],
        ])
        summary = book.insertSheet("Summary")
        pivot = summary.getRange("A1").createPivotTable(orders.getRange("A1:C7"))
        pivot.addRowGroup(1).addColumnGroup(2).addPivotValue(3, "sum")
        print(f"{pivot.getName()} on {summary.getName()}:")
        print_rows(summary.getDataRange().getValues())

        book.save(path)
        print("saved", path)

    with corvane.open(path) as book:
        totals = book.getSheetByName("Sales").getRange("D2:D5").getValues()
        print("totals read back:", ", ".join(show(row[0]) for row in totals))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
