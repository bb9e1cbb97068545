"""The README's run command: `./run.sh` starts Borvik and `./run.sh ostrel` starts Ostrel.

Each runs the real script from a folder of its own, against the build folder the suite was built
in, so the build step finds everything built and the script goes on to start the program."""

import os
import subprocess

from harness import BorvikTestCase, E2EError, main, wait_until

SOURCE_DIR = os.environ.get("BORVIK_SOURCE_DIR", "")
BUILD_DIR = os.environ.get("BORVIK_BUILD_DIR", "")
# The script checks the packages and the build before it starts the program; on a loaded machine
# that takes a while even when nothing is missing.
START_TIMEOUT = 600


class RunCommands(BorvikTestCase):
    def run_script(self, *args):
        s = self.s
        script = os.path.join(SOURCE_DIR, "run.sh")
        if not os.path.isfile(script) or not os.path.isdir(BUILD_DIR):
            raise E2EError(f"run.sh or the build folder is missing: {script!r}, {BUILD_DIR!r} "
                           "(BORVIK_SOURCE_DIR, BORVIK_BUILD_DIR)")
        s.stop_program()
        s.program = subprocess.Popen(
            ["bash", script, *args], cwd=s.work, stdin=subprocess.DEVNULL,
            stdout=s._log("borvik"), stderr=subprocess.STDOUT,
            env=s.environment(BUILD_DIR=BUILD_DIR, QT_QPA_PLATFORM="xcb", NO_AT_BRIDGE=1))

    def test_run_starts_borvik(self):
        s = self.s
        self.run_script()
        s.wait_window(r"^Borvik ", timeout=START_TIMEOUT, what="Borvik's main window")
        self.assertTrue(s.running(), s.program_output())

    def test_run_ostrel_starts_ostrel(self):
        s = self.s
        self.run_script("ostrel")
        agreement = s.wait_window(r"^End User License Agreement", timeout=START_TIMEOUT,
                                  what="Ostrel's agreement")
        wait_until(lambda: s.focus_window() == agreement, what="the agreement to take the keyboard",
                   session=s)
        s.key("Return")
        s.wait_window(r"^Ostrel 2\.0", what="Ostrel's dialog")
        self.assertTrue(s.running(), s.program_output())


if __name__ == "__main__":
    main()
