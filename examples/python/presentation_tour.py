#!/usr/bin/env python3
"""The presentation-tour example in Python.

Opens the deck FILE (or, when there is none, first writes a two-slide deck
there), lists the slides' elements with kind, geometry in points and text,
appends a bold, orange paragraph one level in, replaces "draft" with "final",
inserts a text box, writes speaker notes, skips the second slide and colours
its background, lists again, prints the selection's kind and saves the deck.

    PYTHONPATH=build/release/program python3 examples/python/presentation_tour.py deck.odp
"""
import os
import sys

import corvane
from corvane import PageElementType, PredefinedLayout


def write_deck(path):
    with corvane.new("presentation") as deck:
        first = deck.getSlides()[0]
        first.insertTextBoxAt("Team update", 40, 17, 714, 74)
        first.insertTextBoxAt("Spring planning", 40, 108, 714, 57)
        second = deck.appendSlideFrom(PredefinedLayout.TITLE_ONLY)
        second.insertTextBoxAt("Plan", 40, 17, 714, 74)
        second.insertTextBoxAt("Ship the draft plan", 40, 105, 714, 281).getText().appendParagraph(
            "Review the draft with the team")
        deck.save(path)


def one_line(text):
    return text.replace("\n", "\\n")


def list_slides(deck):
    for i, slide in enumerate(deck.getSlides()):
        print("slide", i)
        for element in slide.getPageElements():
            kind = element.getPageElementType()
            line = (f"  {kind.name} at ({element.getLeft():.2f}, {element.getTop():.2f}) "
                    f"size {element.getWidth():.2f} x {element.getHeight():.2f}")
            if kind is PageElementType.SHAPE:
                line += f' "{one_line(element.asShape().getText().asString())}"'
            print(line)


def main(argv):
    if len(argv) != 2:
        print("usage: presentation_tour.py FILE", file=sys.stderr)
        return 2
    path = argv[1]
    if not os.path.exists(path):
        write_deck(path)
    with corvane.open(path) as deck:
        print(f'presentation "{deck.getName()}", {deck.getPageWidth():.2f} x {deck.getPageHeight():.2f} points')
        list_slides(deck)

        # A new paragraph on the second slide's text, bold and orange, one level in.
        outline = deck.getSlides()[1].getShapes()[1]
        added = outline.getText().appendParagraph("Celebrate the draft").getRange()
        added.setBulletLevel(1).getTextStyle().setBold(True).setForegroundColor("#FF8000")
        print(f'replaced "draft" {deck.replaceAllText("draft", "final")} times')

        first, second = deck.getSlides()
        first.insertTextBoxAt("Draft for review", 36, 360, 288, 36)
        first.getNotesPage().getSpeakerNotesShape().getText().setText("Start with the calendar")
        second.setSkipped(True)
        second.setBackgroundColor("lavender")
        list_slides(deck)
        print("slide 1 skipped:", "yes" if second.isSkipped() else "no")
        print("selection:", deck.getSelection().getSelectionType().name)
        deck.save()
        print("saved", path)
    with corvane.open(path) as deck:
        notes = deck.getSlides()[0].getNotesPage().getSpeakerNotesShape().getText().asString()
        print("notes read back:", notes.rstrip("\n"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
