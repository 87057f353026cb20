# Shared setup of the corvane tests: the module is imported once per process
# (it starts the host stand-in); every test closes the documents it opens.
import os
import sys

import pytest

import corvane


@pytest.fixture(autouse=True)
def no_document_left_open():
    """Each test closes what it opens: afterwards no document is active."""
    yield
    assert corvane.factory().getActiveUnoModel() is None, "the test left a document open"


def run_python(args, **kwargs):
    """Runs a Python program with this interpreter and the tests' environment."""
    import subprocess
    return subprocess.run([sys.executable] + list(args), capture_output=True, text=True,
                          env=dict(os.environ), **kwargs)
