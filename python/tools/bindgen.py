#!/usr/bin/env python3
"""Generates the Python bindings of the scripting model from its headers.

The scripting interfaces are declared once, in corvane/inc/corvane/*.hxx: every
interface with its base, its operations in slot order, their parameter names and
the comments above them, the enumerations and their values.  This script reads
that declaration and writes

  - a C++ include file with one line per interface, operation and enumeration
    (the binding templates of python/source/ deduce the C++ types from the
    member pointers, so a type the headers change is checked by the compiler);
  - a JSON file with the same description (interfaces, bases, operations with
    Python signatures, enumerations), which the tests use to check that the
    module has every operation.

Python signatures and docstrings come from the same declaration: an operation
added to a header is in the module after the next build, with its comment as
its docstring.

The headers follow one strict layout; anything inside an interface that is not
an operation, a comment or the interface's own boiler-plate stops the build with
FILE:LINE: message, so that nothing is silently left out.

    bindgen.py --out-cxx bindings.inc --out-json interfaces.json HEADER...
"""

import argparse
import json
import os
import re
import sys


class DescriptionError(Exception):
    pass


def fail(path, line, message):
    raise DescriptionError(f"{path}:{line}: {message}")


# --- types ---------------------------------------------------------------------

PRIMITIVES = {
    "OUString": "str",
    "std::int32_t": "int",
    "double": "float",
    "bool": "bool",
    "void": "None",
    "Any": "object",
    "signed char": "int",
}


def normalise(cxx):
    t = cxx.replace("::zel::uno::", "").replace("::com::qam::vexo::beans::", "")
    t = re.sub(r"\bconst\b", "", t).replace("&", "")
    t = re.sub(r"\s+", " ", t).strip()
    t = re.sub(r"\s*([<>,])\s*", r"\1", t)
    return t


def split_template(t, name):
    """'Sequence<X>' -> 'X' when t is name<...>, else None."""
    if t.startswith(name + "<") and t.endswith(">"):
        return t[len(name) + 1:-1]
    return None


def python_type(t, model):
    """The Python spelling of a normalised C++ type, for signatures and docs."""
    if t in PRIMITIVES:
        return PRIMITIVES[t]
    inner = split_template(t, "Reference")
    if inner is not None:
        if inner in model["interfaces"]:
            return inner
        return "HostObject"
    inner = split_template(t, "Sequence")
    if inner is not None:
        if inner == "signed char":
            return "bytes"
        return f"list[{python_type(inner, model)}]"
    inner = split_template(t, "Optional")
    if inner is not None:
        return f"{python_type(inner, model)} | None"
    if t in model["enums"] or t in model["structs"]:
        return t
    return None


# --- parsing -------------------------------------------------------------------

IFACE_RE = re.compile(
    r"^class ZEL_UNO_INTERFACE_CLASS (X\w+) : public (?:virtual )?((?:::zel::uno::)?\w+) \{$")
FORWARD_RE = re.compile(r"^class X\w+;$")
ENUM_RE = re.compile(r"^enum class (\w+) : std::int32_t \{(.*)$")
CONSTS_RE = re.compile(r"^namespace (\w+) \{$")
CONST_RE = re.compile(r"^constexpr std::int32_t (\w+) = (-?\d+);$")
STRUCT_RE = re.compile(r"^struct (\w+) \{$")
FIELD_RE = re.compile(r"^(double|bool|std::int32_t) (\w+)(?: = ([^;]+))?;$")
MACRO_RE = re.compile(r'^ZEL_UNO_INTERFACE\((X\w+), "corvane\.(X\w+)"\)$')
METHOD_RE = re.compile(r"^virtual (.+?) (\w+)\((.*)\) = 0;$", re.S)
ENUMERATOR_RE = re.compile(r"^(\w+)(?: = (-?\d+))?,?$")


def strip_comment(line):
    """(code, comment) of one line; comments are // to the end of the line."""
    pos = line.find("//")
    if pos < 0:
        return line.strip(), None
    return line[:pos].strip(), line[pos + 2:].strip()


def split_params(text):
    params, depth, cur = [], 0, ""
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        if ch == "," and depth == 0:
            params.append(cur)
            cur = ""
        else:
            cur += ch
    if cur.strip():
        params.append(cur)
    out = []
    for p in params:
        m = re.match(r"^(.*?)(\w+)$", p.strip(), re.S)
        if not m:
            raise ValueError(p)
        out.append((normalise(m.group(1)), m.group(2)))
    return out


def parse_header(path, model):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    i = 0
    comment = []      # the comment lines just above the current declaration
    iface = None      # the interface being read
    n = len(lines)
    while i < n:
        raw = lines[i]
        lineno = i + 1
        code, note = strip_comment(raw)
        i += 1
        if not code:
            if note is not None:
                comment.append(note)
            elif raw.strip() == "":
                comment = []
            continue
        if iface is not None:
            if code == "public:":
                continue
            if code == "};":
                model["interfaces"][iface["name"]] = iface
                model["order"].append(iface["name"])
                iface = None
                comment = []
                continue
            m = MACRO_RE.match(code)
            if m:
                if m.group(1) != iface["name"] or m.group(2) != iface["name"]:
                    fail(path, lineno, f"ZEL_UNO_INTERFACE of {iface['name']} names {m.group(1)}")
                continue
            if code.startswith("virtual"):
                # An operation may span several lines.
                text = code
                start = lineno
                while not text.endswith(";"):
                    if i >= n:
                        fail(path, start, "operation without an end")
                    more, _ = strip_comment(lines[i])
                    i += 1
                    text += " " + more
                m = METHOD_RE.match(text)
                if not m:
                    fail(path, start, f"cannot read the operation: {text}")
                try:
                    params = split_params(m.group(3))
                except ValueError as e:
                    fail(path, start, f"cannot read the parameter '{e}'")
                iface["methods"].append({
                    "name": m.group(2),
                    "result": normalise(m.group(1)),
                    "params": [{"type": t, "name": nm} for t, nm in params],
                    "doc": " ".join(comment),
                    "line": start,
                })
                comment = []
                continue
            fail(path, lineno, f"unexpected line in interface {iface['name']}: {code}")
        m = IFACE_RE.match(code)
        if m:
            base = m.group(2)
            iface = {
                "name": m.group(1),
                "base": None if base.endswith("XInterface") else base,
                "doc": " ".join(comment),
                "methods": [],
                "header": path,
            }
            comment = []
            continue
        m = ENUM_RE.match(code)
        if m:
            name, rest = m.group(1), m.group(2)
            body = [(rest, note)] if rest.strip() or note else []
            start = lineno
            while "}" not in rest:
                if i >= n:
                    fail(path, start, f"enumeration {name} without an end")
                rest, note2 = strip_comment(lines[i])
                i += 1
                body.append((rest, note2))
            members = []
            for text, member_note in body:
                text = text.split("}")[0]
                for part in [p.strip() for p in text.split(",") if p.strip()]:
                    em = ENUMERATOR_RE.match(part)
                    if not em:
                        fail(path, start, f"cannot read the enumerator '{part}' of {name}")
                    members.append({"name": em.group(1), "doc": member_note or ""})
            model["enums"][name] = {"name": name, "doc": " ".join(comment), "members": members,
                                    "scoped": True}
            comment = []
            continue
        m = CONSTS_RE.match(code)
        if m and m.group(1) != "corvane":
            name = m.group(1)
            members = []
            start = lineno
            while True:
                if i >= n:
                    fail(path, start, f"constant group {name} without an end")
                c, _ = strip_comment(lines[i])
                i += 1
                if c.startswith("}"):
                    break
                cm = CONST_RE.match(c)
                if not cm:
                    fail(path, i, f"cannot read the constant '{c}' of {name}")
                members.append({"name": cm.group(1), "doc": ""})
            model["enums"][name] = {"name": name, "doc": " ".join(comment), "members": members,
                                    "scoped": False}
            comment = []
            continue
        m = STRUCT_RE.match(code)
        if m:
            name = m.group(1)
            fields = []
            start = lineno
            while True:
                if i >= n:
                    fail(path, start, f"structure {name} without an end")
                c, _ = strip_comment(lines[i])
                i += 1
                if c == "};":
                    break
                if c.startswith("friend "):
                    continue
                fm = FIELD_RE.match(c)
                if not fm:
                    fail(path, i, f"cannot read the field '{c}' of {name}")
                fields.append({"type": fm.group(1), "name": fm.group(2), "default": fm.group(3)})
            model["structs"][name] = {"name": name, "doc": " ".join(comment), "fields": fields}
            comment = []
            continue
        # Everything else outside interfaces (includes, namespaces, forward
        # declarations, type registrations, aliases) carries no operation.
        comment = []


def check(model):
    for name in model["order"]:
        iface = model["interfaces"][name]
        if iface["base"] is not None and iface["base"] not in model["interfaces"]:
            fail(iface["header"], 0, f"{name} derives from {iface['base']}, which is not a scripting interface")
        for m in iface["methods"]:
            for t in [m["result"]] + [p["type"] for p in m["params"]]:
                if python_type(t, model) is None:
                    fail(iface["header"], m["line"], f"{name}::{m['name']}: no Python form for the type {t}")


def base_order(model):
    """Interfaces with every base before the interfaces derived from it."""
    done, out = set(), []

    def visit(name):
        if name in done:
            return
        base = model["interfaces"][name]["base"]
        if base:
            visit(base)
        done.add(name)
        out.append(name)

    for name in model["order"]:
        visit(name)
    return out


# --- output --------------------------------------------------------------------

PY_FIELD_CXX = {"double": "double", "bool": "bool", "std::int32_t": "std::int32_t"}


def cxx_string(s):
    return json.dumps(s, ensure_ascii=False)


def signature(m, model):
    params = ", ".join(f"{p['name']}: {python_type(p['type'], model)}" for p in m["params"])
    return f"{m['name']}({params}) -> {python_type(m['result'], model)}"


def docstring(m, model):
    text = signature(m, model)
    if m["doc"]:
        text += "\n\n" + m["doc"]
    return text


def write_cxx(model, out):
    w = out.write
    w("// Generated by python/tools/bindgen.py from the scripting model's headers.  Do not edit.\n")
    w("// Included by python/source/module.cxx inside corvane::python.\n\n")
    w("#define QXPY_ENUMS(E, C) \\\n")
    for e in model["enums"].values():
        members = ", ".join(f"{{{cxx_string(x['name'])}, static_cast<std::int32_t>(corvane::{e['name']}::{x['name']})}}"
                            for x in e["members"])
        macro = "E" if e["scoped"] else "C"
        w(f"    {macro}({e['name']}, {cxx_string(enum_doc(e))}, {members}) \\\n")
    w("\n\n")
    # Structures: a class with a keyword constructor and one property per field.
    w("inline void bindStructs(pybind11::module_& m) {\n")
    for s in model["structs"].values():
        cls = f"corvane::{s['name']}"
        fields = s["fields"]
        params = ", ".join(f"{PY_FIELD_CXX[f['type']]} {f['name']}" for f in fields)
        sets = " ".join(f"v.{f['name']} = {f['name']};" for f in fields)
        args = "".join(f", pybind11::arg({cxx_string(f['name'])}) = {PY_FIELD_CXX[f['type']]}({f['default'] or ''})"
                       for f in fields)
        sig = ", ".join(f"{f['name']}: {PRIMITIVES[f['type']]}" for f in fields)
        doc = f"{s['name']}({sig})" + (f"\n\n{s['doc']}" if s["doc"] else "")
        w("    {\n")
        w(f"        pybind11::class_<{cls}> c(m, {cxx_string(s['name'])}, {cxx_string(doc)});\n")
        w(f"        c.def(pybind11::init([]({params}) {{ {cls} v; {sets} return v; }}){args});\n")
        for f in fields:
            w(f"        c.def_readwrite({cxx_string(f['name'])}, &{cls}::{f['name']});\n")
        w(f"        c.def(\"__eq__\", []({cls} const& a, {cls} const& b) {{ return a == b; }});\n")
        reprs = " + \", \" + ".join(f"std::string({cxx_string(f['name'] + '=')}) + pybind11::repr(pybind11::cast(v.{f['name']})).cast<std::string>()"
                                   for f in fields)
        w(f"        c.def(\"__repr__\", []({cls} const& v) {{ return std::string({cxx_string(s['name'] + '(')}) + {reprs} + \")\"; }});\n")
        w(f"        registerStruct<{cls}>();\n")
        w("    }\n")
    w("}\n\n")
    w("#define QXPY_INTERFACES(I, B) \\\n")
    for name in base_order(model):
        iface = model["interfaces"][name]
        doc = cxx_string(iface["doc"] or f"The scripting interface {name}.")
        if iface["base"]:
            w(f"    B({name}, {iface['base']}, {doc}) \\\n")
        else:
            w(f"    I({name}, {doc}) \\\n")
    w("\n\n")
    w("#define QXPY_OPERATIONS(M) \\\n")
    for name in base_order(model):
        for m in model["interfaces"][name]["methods"]:
            names = "".join(f", {cxx_string(p['name'])}" for p in m["params"])
            w(f"    M({name}, {m['name']}, {cxx_string(docstring(m, model))}{names}) \\\n")
    w("\n")


def enum_doc(e):
    lines = [e["doc"]] if e["doc"] else [f"The values of {e['name']}."]
    notes = [f"{x['name']}: {x['doc']}" for x in e["members"] if x["doc"]]
    if notes:
        lines.append("")
        lines.extend(notes)
    return "\n".join(lines)


def write_json(model, out):
    data = {
        "interfaces": [
            {
                "name": name,
                "base": model["interfaces"][name]["base"],
                "operations": [
                    {"name": m["name"], "signature": signature(m, model),
                     "params": [p["name"] for p in m["params"]]}
                    for m in model["interfaces"][name]["methods"]
                ],
            }
            for name in base_order(model)
        ],
        "enums": [{"name": e["name"], "members": [x["name"] for x in e["members"]]}
                  for e in model["enums"].values()],
    }
    json.dump(data, out, indent=1)
    out.write("\n")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out-cxx", required=True)
    ap.add_argument("--out-json", required=True)
    ap.add_argument("headers", nargs="+")
    args = ap.parse_args(argv)
    model = {"interfaces": {}, "order": [], "enums": {}, "structs": {}}
    try:
        for h in args.headers:
            parse_header(h, model)
        if not model["interfaces"]:
            raise DescriptionError("no scripting interface found in " + " ".join(args.headers))
        check(model)
    except DescriptionError as e:
        print(f"bindgen: {e}", file=sys.stderr)
        return 1
    # Written through a temporary name so that a failed run leaves no half file.
    for path, writer in ((args.out_cxx, write_cxx), (args.out_json, write_json)):
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            writer(model, f)
        os.replace(tmp, path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
