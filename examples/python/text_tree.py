#!/usr/bin/env python3
"""The text-tree example in Python.

Writes a title, a paragraph with a bold word, two list items and a paragraph
with a link into a new text document, saves it to FILE, opens FILE again and
prints its element tree: type, heading, text, and the attribute runs of each
paragraph's text.  Given a FILE that exists, it only opens it and prints its tree.

    PYTHONPATH=build/release/program python3 examples/python/text_tree.py letter.odt
"""
import os
import sys

import corvane
from corvane import ElementType, ParagraphHeading


def attributes(text, offset):
    out = [name for name, value in (("bold", text.isBold(offset)), ("italic", text.isItalic(offset)),
                                     ("underline", text.isUnderline(offset))) if value]
    url = text.getLinkUrl(offset)
    if url:
        out.append("link=" + url)
    return ",".join(out) or "plain"


def show(element, depth=0):
    indent = "  " * depth
    line = indent + element.getType().name
    paragraph = None
    if element.getType() is ElementType.PARAGRAPH:
        paragraph = element.asParagraph()
    elif element.getType() is ElementType.LIST_ITEM:
        paragraph = element.asListItem()
    if paragraph is not None:
        heading = paragraph.getHeading()
        if heading is not None:
            line += " heading=" + heading.name
    shown = element.getText().replace("\n", "\\n")
    print(f'{line} "{shown}"')
    if paragraph is not None:
        text = paragraph.editAsText()
        s = text.getText()
        starts = text.getTextAttributeIndices()
        for i, start in enumerate(starts):
            end = starts[i + 1] if i + 1 < len(starts) else len(s)
            if end > start:
                print(f'{indent}  [{start}..{end - 1}] "{s[start:end]}" {attributes(text, start)}')
    if element.getType() in (ElementType.BODY_SECTION, ElementType.TABLE, ElementType.TABLE_ROW,
                             ElementType.TABLE_CELL):
        container = element.asBody() if element.getType() is ElementType.BODY_SECTION else element
        for i in range(container.getNumChildren()):
            show(container.getChild(i), depth + 1)


def write(path):
    with corvane.new("text") as doc:
        body = doc.getBody()
        title = body.getChild(0).asParagraph()
        title.setHeading(ParagraphHeading.TITLE).editAsText().setText("Shopping list")
        body.appendParagraph("Things to buy this week:").editAsText().setBoldRange(0, 5, True)
        body.appendListItem("bread")
        body.appendListItem("olive oil").editAsText().setItalicRange(0, 4, True)
        body.appendParagraph("Prices at example.org, updated daily.").editAsText().setLinkUrlRange(
            10, 20, "https://example.org/")
        doc.save(path)
    print("saved", path)


def main(argv):
    if len(argv) != 2:
        print("usage: text_tree.py FILE", file=sys.stderr)
        return 2
    path = argv[1]
    if not os.path.exists(path):
        write(path)
    with corvane.open(path) as doc:
        print("locale", corvane.factory().getActiveUserLocale())
        show(doc.getBody())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
