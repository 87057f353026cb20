#!/usr/bin/env python3
"""Speed of the Python module `corvane` against the same calls from C++.

Per-call overhead: a paragraph's text, a text attribute, a chained setter, a
child of the body and a cell's value, each timed from Python (median over
repetitions of many calls) and from C++ by corvane_call_bench (Google
Benchmark, median of its repetitions), both in processor time; the difference
is what a call from Python adds (goal: 1 us or less).  Bulk values: setValues and getValues of a
1,000 x 100 block (100,000 cells) from and to lists of lists (goal: 1 million
cells per second or more), medians over repetitions.

Run it on a release build, with the build tree's program/ on PYTHONPATH:

    PYTHONPATH=build/check-release/program python3 bench/python/python_bench.py \
        build/check-release/benchmarks/corvane_call_bench

The load average is printed with the figures: on a shared machine, wall-clock
medians move with it.
"""
import json
import os
import statistics
import subprocess
import sys
import time

import corvane

REPEATS = 15
CALLS = 20000


def per_call_ns(fn, calls=CALLS, repeats=REPEATS):
    """Median over repetitions of the processor time per call, in nanoseconds.

    Processor time, not wall time: on a shared machine the process waits for a
    core for much of the wall time, and that waiting is not the call's."""
    times = []
    for _ in range(repeats):
        start = time.thread_time_ns()
        for _ in range(calls):
            fn()
        times.append((time.thread_time_ns() - start) / calls)
    return statistics.median(times)


def loop_ns(calls=CALLS, repeats=REPEATS):
    """The Python loop alone, which the figures above include once."""
    nothing = (lambda: None)
    return per_call_ns(nothing, calls, repeats)


def cxx_figures(executable):
    if not executable:
        return {}
    out = subprocess.run([executable, "--benchmark_format=json", "--benchmark_repetitions=10",
                          "--benchmark_report_aggregates_only=true"],
                         capture_output=True, text=True, check=True).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            figures[b["run_name"]] = b["cpu_time"] if b["time_unit"] == "ns" else None
    return figures


def main(argv):
    cxx = cxx_figures(argv[1] if len(argv) > 1 else None)
    print("load average %.2f %.2f %.2f" % os.getloadavg())
    loop = loop_ns()
    print(f"python loop with a call of an empty lambda: {loop:.0f} ns (subtracted below)")

    with corvane.new("text") as doc:
        paragraph = doc.getBody().appendParagraph("Hello world")
        text = paragraph.editAsText()
        body = doc.getBody()
        calls = [
            ("BM_ParagraphGetText", "paragraph.getText()", lambda: paragraph.getText()),
            ("BM_TextIsBold", "text.isBold(3)", lambda: text.isBold(3)),
            ("BM_TextSetBold", "text.setBold(True)", lambda: text.setBold(True)),
            ("BM_BodyGetChild", "body.getChild(1)", lambda: body.getChild(1)),
        ]
        rows = [(name, label, per_call_ns(fn) - loop) for name, label, fn in calls]
    with corvane.new("spreadsheet") as book:
        cell = book.getActiveSheet().getRange("B2")
        cell.setValue(2.5)
        rows.append(("BM_RangeGetValue", "cell.getValue()", per_call_ns(lambda: cell.getValue()) - loop))

    print(f"{'call':<22}{'python ns':>12}{'c++ ns':>10}{'added ns':>10}")
    for name, label, py_ns in rows:
        c = cxx.get(name)
        added = f"{py_ns - c:10.0f}" if c is not None else f"{'-':>10}"
        print(f"{label:<22}{py_ns:12.0f}{(c if c is not None else float('nan')):10.0f}{added}")

    rows_n, cols_n = 1000, 100
    values = [[float(r * cols_n + c) for c in range(cols_n)] for r in range(rows_n)]
    with corvane.new("spreadsheet") as book:
        block = book.getActiveSheet().getRangeAt(1, 1, rows_n, cols_n)
        set_times, get_times = [], []
        for _ in range(7):
            start = time.thread_time()
            block.setValues(values)
            set_times.append(time.thread_time() - start)
            start = time.thread_time()
            got = block.getValues()
            get_times.append(time.thread_time() - start)
        assert got == values
    cells = rows_n * cols_n
    print(f"setValues of {cells:,} cells: {cells / statistics.median(set_times) / 1e6:.2f} M cells/s "
          f"(median {statistics.median(set_times) * 1e3:.1f} ms)")
    print(f"getValues of {cells:,} cells: {cells / statistics.median(get_times) / 1e6:.2f} M cells/s "
          f"(median {statistics.median(get_times) * 1e3:.1f} ms)")
    print("load average %.2f %.2f %.2f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
