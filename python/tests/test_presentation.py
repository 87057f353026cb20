# Presentations and drawings from Python: slides, shapes and their text,
# styles, notes, the model's failures, and files.
import corvane
import pytest
from corvane import PageElementType, PageType, PredefinedLayout


def deck_with_text(doc):
    slide = doc.getSlides()[0]
    title = slide.insertTextBoxAt("Team update", 36, 36, 500, 60)
    body = slide.insertTextBox("Ship the draft plan")
    return slide, title, body


def test_slides_and_text_boxes():
    with corvane.new("presentation") as doc:
        assert isinstance(doc, corvane.XPresentation)
        assert len(doc.getSlides()) == 1
        assert doc.getPageWidth() > 0 and doc.getPageHeight() > 0
        slide, title, body = deck_with_text(doc)
        assert slide.getPageType() is PageType.SLIDE
        elements = slide.getPageElements()
        assert [e.getPageElementType() for e in elements] == [PageElementType.SHAPE] * 2
        # A shape's text ends with a line feed, as the model reads it.
        assert [e.asShape().getText().asString() for e in elements] == ["Team update\n", "Ship the draft plan\n"]
        assert (title.getLeft(), title.getTop(), title.getWidth(), title.getHeight()) == pytest.approx(
            (36, 36, 500, 60), abs=0.03)
        # Setters of the element base return the shape itself.
        assert title.setLeft(72).setTop(72) is title
        assert title.getLeft() == pytest.approx(72.0, abs=0.03)


def test_text_style_paragraphs_and_replacing():
    with corvane.new("presentation") as doc:
        slide, title, body = deck_with_text(doc)
        added = body.getText().appendParagraph("Review the draft")
        text = added.getRange()
        assert text.setBulletLevel(1) is text
        style = text.getTextStyle()
        assert style.setBold(True).setItalic(True).setForegroundColor("#FF8000").setFontSize(20) is style
        assert body.getText().asString() == "Ship the draft plan\nReview the draft\n"
        assert doc.replaceAllText("draft", "final") == 2
        assert body.getText().asString() == "Ship the final plan\nReview the final\n"
        assert doc.replaceAllTextMatchCase("FINAL", "x", True) == 0


def test_slides_added_moved_skipped_and_noted():
    with corvane.new("presentation") as doc:
        first = doc.getSlides()[0]
        second = doc.appendSlideFrom(PredefinedLayout.TITLE_ONLY)
        third = doc.insertSlide(1)
        assert len(doc.getSlides()) == 3
        assert doc.getSlides()[2].getuno() == second.getuno()
        assert second.setBackgroundColor("lavender") is second
        second.setSkipped(True)
        assert second.isSkipped() is True and first.isSkipped() is False
        notes = second.getNotesPage().getSpeakerNotesShape().getText()
        notes.setText("Say hello")
        assert doc.getSlides()[2].getNotesPage().getSpeakerNotesShape().getText().asString() == "Say hello\n"
        third.remove()
        assert len(doc.getSlides()) == 2
        assert isinstance(doc.getMasters()[0], corvane.XMaster)


def test_the_models_failures_reach_python_unchanged():
    with corvane.new("presentation") as doc:
        slide = doc.getSlides()[0]
        with pytest.raises(corvane.Error) as caught:
            slide.remove()
        assert str(caught.value) == "remove: cannot remove the only slide"
        with pytest.raises(corvane.Error) as caught:
            slide.getGroups()
        assert str(caught.value) == "getGroups: not implemented"
        with pytest.raises(corvane.Error) as caught:
            doc.replaceAllText("", "x")
        assert str(caught.value) == "replaceAllText: expected a non-empty search text"


@pytest.mark.parametrize("name", ["deck.odp", "deck.fodp"])
def test_round_trip_through_a_file(tmp_path, name):
    path = tmp_path / name
    with corvane.new("presentation") as doc:
        slide, title, body = deck_with_text(doc)
        slide.getNotesPage().getSpeakerNotesShape().getText().setText("Start on time")
        doc.appendSlide().insertTextBox("Questions?")
        doc.save(path)
    with corvane.open(path) as doc:
        assert isinstance(doc, corvane.XPresentation)
        texts = [[s.getText().asString() for s in slide.getShapes()] for slide in doc.getSlides()]
        assert ["Team update\n", "Ship the draft plan\n"] == [t for t in texts[0] if t.strip()]
        assert "Questions?\n" in texts[1]
        notes = doc.getSlides()[0].getNotesPage().getSpeakerNotesShape().getText().asString()
        assert notes == "Start on time\n"
        assert doc.getName() == "deck"


def test_drawings():
    with corvane.new("drawing") as drawing:
        assert isinstance(drawing, corvane.XDrawing)
        model = drawing.getuno()
        assert isinstance(model, corvane.HostObject)
        assert model == corvane.factory().getActiveUnoModel()
        with pytest.raises(corvane.Error) as caught:
            corvane.factory().getActivePresentation()
        assert str(caught.value) == (
            "current document does not support com.qam.vexo.presentation.PresentationDocument")
