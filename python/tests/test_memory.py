# Python objects hold their model objects and let them go: a loop of opening,
# editing, saving and closing documents keeps the process's memory flat.
import os
import sys
import textwrap

from conftest import run_python

LOOP = textwrap.dedent("""
    import gc, sys
    import corvane

    def rss_kib():
        with open("/proc/self/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])

    path, rounds, keep = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "keep"
    kept = []
    def once(i):
        kind = ("text", "spreadsheet", "presentation")[i % 3]
        with corvane.new(kind) as doc:
            if kind == "text":
                body = doc.getBody()
                for j in range(20):
                    body.appendParagraph("paragraph %d" % j).editAsText().setBold(True)
            elif kind == "spreadsheet":
                sheet = doc.getActiveSheet()
                sheet.getRange("A1:J20").setValues([[float(r * c) for c in range(10)] for r in range(20)])
                sheet.getRange("A1:J1").setFontWeight("bold")
            else:
                doc.getSlides()[0].insertTextBox("slide text").getText().appendParagraph("more")
            doc.save(path + "." + ("odt", "ods", "odp")[i % 3])
        again = corvane.open(path + "." + ("odt", "ods", "odp")[i % 3])
        again.getuno()
        if keep:
            kept.append(again)    # the check of the measure: a script that keeps its documents open
        else:
            again.close()

    for i in range(30):
        once(i)
    gc.collect()
    before = rss_kib()
    for i in range(rounds):
        once(i)
    gc.collect()
    print(rss_kib() - before)
""")


ROUNDS = 150


def growth_kib(tmp_path, keep):
    script = tmp_path / "loop.py"
    script.write_text(LOOP, encoding="utf-8")
    env = dict(os.environ)
    # In a sanitizer build, freed memory waits in a quarantine before reuse;
    # a small one keeps the figure about live memory.
    if "LD_PRELOAD" in env:
        env["ASAN_OPTIONS"] = "detect_leaks=0:quarantine_size_mb=1:thread_local_quarantine_size_kb=64"
    import subprocess
    result = subprocess.run([sys.executable, str(script), str(tmp_path / "doc"), str(ROUNDS),
                             "keep" if keep else "close"],
                            capture_output=True, text=True, env=env)
    assert result.returncode == 0, result.stderr
    return int(result.stdout.split()[-1])


def test_memory_stays_flat_over_documents_opened_edited_and_closed(tmp_path):
    # 150 rounds, each a new document written, saved, opened again and closed.
    assert growth_kib(tmp_path, keep=False) < 1024


def test_the_measure_sees_documents_that_are_kept(tmp_path):
    # The same loop keeping each opened document grows by far more: the
    # measure above would see a leak of one document per round.
    assert growth_kib(tmp_path, keep=True) > 2048
