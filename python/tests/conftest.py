"""The command line the module's results are held to: talvenor-cli of the
same build (TALVENOR_CLI, set by ctest)."""
import os
import subprocess

import pytest


class Cli:
    def __init__(self, path):
        self.path = path

    def run(self, *arguments, cwd=None, check=True):
        done = subprocess.run([self.path, *map(str, arguments)], capture_output=True, text=True, cwd=cwd)
        if check and done.returncode != 0:
            raise AssertionError(f"talvenor-cli {' '.join(map(str, arguments))}: {done.stderr}")
        return done


@pytest.fixture(scope="session")
def cli():
    path = os.environ.get("TALVENOR_CLI")
    if not path:
        pytest.skip("TALVENOR_CLI names no talvenor-cli to compare with")
    return Cli(path)
