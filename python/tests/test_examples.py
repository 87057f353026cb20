# The examples under examples/python, each run on a file as a user would.
import os

from conftest import run_python

EXAMPLES = os.environ["QXPY_EXAMPLES"]


def example(name):
    return os.path.join(EXAMPLES, name)


def test_text_tree_writes_its_file_and_prints_the_tree_read_back(tmp_path):
    path = tmp_path / "list.odt"
    result = run_python([example("text_tree.py"), str(path)])
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0] == f"saved {path}"
    assert lines[1].startswith("locale ")
    assert lines[2:] == [
        'BODY_SECTION "Shopping list\\nThings to buy this week:\\nbread\\nolive oil\\n'
        'Prices at example.org, updated daily."',
        '  PARAGRAPH heading=TITLE "Shopping list"',
        '    [0..12] "Shopping list" plain',
        '  PARAGRAPH heading=NORMAL "Things to buy this week:"',
        '    [0..5] "Things" bold',
        '    [6..23] " to buy this week:" plain',
        '  LIST_ITEM heading=NORMAL "bread"',
        '    [0..4] "bread" plain',
        '  LIST_ITEM heading=NORMAL "olive oil"',
        '    [0..4] "olive" italic',
        '    [5..8] " oil" plain',
        '  PARAGRAPH heading=NORMAL "Prices at example.org, updated daily."',
        '    [0..9] "Prices at " plain',
        '    [10..20] "example.org" link=https://example.org/',
        '    [21..36] ", updated daily." plain',
    ]
    # Run again on the file it wrote: the same tree, nothing written.
    again = run_python([example("text_tree.py"), str(path)])
    assert again.returncode == 0, again.stderr
    assert again.stdout.splitlines() == lines[1:]


def test_sheet_report(tmp_path):
    path = tmp_path / "report.ods"
    result = run_python([example("sheet_report.py"), str(path)])
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[:8] == [
        "document Untitled 1, sheets: Sheet1 Sales",
        "Sales uses rows 1-5, columns 1-4",
        "Region    Q1        Q2        Total",
        "North     1200.5    1340      2540.5",
        "South     1000      1105.25   2105.25",
        "West      1500      1620      3120",
        "All       3700.5    4065.25   7765.75",
        "charts on Sales: Chart 1",
    ]
    assert lines[8:15] == [
        "Pivot 1 on Summary:",
        "Region    Coffee    Tea       Total",
        "East      2                   2",
        "North     7         13        20",
        "South     1         5         6",
        "Total     10        18        28",
        f"saved {path}",
    ]
    assert lines[15:] == ["totals read back: 2540.5, 2105.25, 3120, 7765.75"]
    assert path.stat().st_size > 0


def test_presentation_tour(tmp_path):
    path = tmp_path / "deck.odp"
    result = run_python([example("presentation_tour.py"), str(path)])
    assert result.returncode == 0, result.stderr
    listing = [
        "slide 0",
        '  SHAPE at (40.00, 17.01) size 713.99 x 74.01 "Team update\\n"',
        '  SHAPE at (40.00, 108.00) size 713.99 x 57.00 "Spring planning\\n"',
    ]
    assert result.stdout.splitlines() == [
        'presentation "deck", 793.70 x 446.46 points',
        *listing,
        "slide 1",
        '  SHAPE at (40.00, 17.01) size 713.99 x 74.01 "Plan\\n"',
        '  SHAPE at (40.00, 105.00) size 713.99 x 281.00 "Ship the draft plan\\nReview the draft with the team\\n"',
        'replaced "draft" 3 times',
        *listing,
        '  SHAPE at (36.00, 360.00) size 288.00 x 36.00 "Draft for review\\n"',
        "slide 1",
        '  SHAPE at (40.00, 17.01) size 713.99 x 74.01 "Plan\\n"',
        '  SHAPE at (40.00, 105.00) size 713.99 x 281.00 '
        '"Ship the final plan\\nReview the final with the team\\nCelebrate the final\\n"',
        "slide 1 skipped: yes",
        "selection: CURRENT_PAGE",
        f"saved {path}",
        "notes read back: Start with the calendar",
    ]
