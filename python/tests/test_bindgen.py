# The generator of the bindings: what it reads from an interface header, and
# that a line it cannot read stops the build with the file and line.
import json
import os
import subprocess
import sys
import textwrap

BINDGEN = os.path.join(os.path.dirname(__file__), "..", "tools", "bindgen.py")

HEADER = textwrap.dedent("""\
    #pragma once
    namespace corvane {

    // How a thing is shown.
    enum class Look : std::int32_t {
        PLAIN = 0,
        FANCY = 1, // with ribbons
    };

    class XThing;

    // A thing of the test.
    class ZEL_UNO_INTERFACE_CLASS XThing : public XBase {
    public:
        ZEL_UNO_INTERFACE(XThing, "corvane.XThing")
        // Its name.
        virtual OUString getName() = 0;
        virtual ::zel::uno::Reference<XThing> setLook(Look look,
                                                      const ::com::qam::vexo::beans::Optional<OUString>& note) = 0;
        virtual ::zel::uno::Sequence<::zel::uno::Sequence<::zel::uno::Any>> rows(std::int32_t first) = 0;
    };

    class ZEL_UNO_INTERFACE_CLASS XBase : public virtual ::zel::uno::XInterface {
    public:
        ZEL_UNO_INTERFACE(XBase, "corvane.XBase")
    };

    } // namespace corvane
    """)


def run(tmp_path, text):
    header = tmp_path / "thing.hxx"
    header.write_text(text, encoding="utf-8")
    out_cxx, out_json = tmp_path / "b.inc", tmp_path / "b.json"
    result = subprocess.run([sys.executable, BINDGEN, "--out-cxx", str(out_cxx), "--out-json", str(out_json),
                             str(header)], capture_output=True, text=True)
    return result, header, out_cxx, out_json


def test_the_description_read_from_a_header(tmp_path):
    result, _, out_cxx, out_json = run(tmp_path, HEADER)
    assert result.returncode == 0, result.stderr
    d = json.loads(out_json.read_text())
    # Bases come before the interfaces derived from them.
    assert [i["name"] for i in d["interfaces"]] == ["XBase", "XThing"]
    thing = d["interfaces"][1]
    assert thing["base"] == "XBase"
    assert [(o["name"], o["signature"], o["params"]) for o in thing["operations"]] == [
        ("getName", "getName() -> str", []),
        ("setLook", "setLook(look: Look, note: str | None) -> XThing", ["look", "note"]),
        ("rows", "rows(first: int) -> list[list[object]]", ["first"]),
    ]
    assert d["enums"] == [{"name": "Look", "members": ["PLAIN", "FANCY"]}]
    cxx = out_cxx.read_text()
    assert 'M(XThing, getName, "getName() -> str\\n\\nIts name.")' in cxx
    assert 'M(XThing, setLook, "setLook(look: Look, note: str | None) -> XThing", "look", "note")' in cxx
    assert 'E(Look, "How a thing is shown.\\n\\nFANCY: with ribbons", ' in cxx
    assert 'B(XThing, XBase, "A thing of the test.")' in cxx


def test_a_line_it_cannot_read_stops_the_build(tmp_path):
    broken = HEADER.replace("    virtual OUString getName() = 0;\n", "    virtual OUString getName() = 0;\n    int x;\n")
    result, header, out_cxx, out_json = run(tmp_path, broken)
    assert result.returncode == 1
    assert result.stderr == f"bindgen: {header}:18: unexpected line in interface XThing: int x;\n"
    assert not out_cxx.exists() and not out_json.exists()


def test_a_type_without_a_python_form_stops_the_build(tmp_path):
    broken = HEADER.replace("virtual OUString getName() = 0;", "virtual std::vector<int> getName() = 0;")
    result, header, _, _ = run(tmp_path, broken)
    assert result.returncode == 1
    assert result.stderr == (f"bindgen: {header}:17: XThing::getName: no Python form for the type "
                             "std::vector<int>\n")
