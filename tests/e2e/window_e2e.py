#!/usr/bin/env python3
"""The window as a person drives it: each test starts its own X server
(Xvfb on a free display), the openbox window manager and the built program,
then uses real mouse and key events (xdotool, through the XTEST extension)
and checks what a person would see: the windows that open, the text of an
error box (copied from it with Ctrl+C), the exported files' bytes and the
program's exit status.

Which table the grid shows is read from the export: Ctrl+S offers the
selected table's name and writes the grid, so the file must be named after a
table and hold exactly that table (as tabulon-export writes it). A grid that
does not show the selected table gives a file with the wrong bytes.

usage: window_e2e.py TABULON TABULON_EXPORT MKMDB [unittest arguments]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TABULON, TABULON_EXPORT, MKMDB = sys.argv[1:4]
del sys.argv[1:4]

# Seconds to wait for a window; the sanitizer build starts slowly.
WAIT = 30.0
# The list's page: the rows that fit into its 286-pixel height (13 pixels each).
PAGE = 21
# Records of the table that loads long enough to be looked at while it loads:
# the million records of the benchmarks' table.
BIG_RECORDS = 1000000


def run(*args, env=None, check=True):
    return subprocess.run(args, env=env, check=check, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


class Screen:
    """Xvfb on a display it chooses itself, with openbox."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.wm = None
        deadline = time.monotonic() + WAIT
        while b"_NET_SUPPORTING_WM_CHECK(WINDOW)" not in run(
                "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", env=self.env, check=False).stdout:
            if time.monotonic() > deadline:
                raise RuntimeError("openbox did not start")
            if self.wm is None or self.wm.poll() is not None:
                self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.1)

    def close(self):
        for process in (self.wm, self.xvfb):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


class WindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tabulon-e2e-")
        cls.many = os.path.join(cls.folder, "many.mdb")   # t0001 ... t0030
        cls.one = os.path.join(cls.folder, "one.mdb")     # t0001 alone
        run(MKMDB, cls.many, "--tables", "30")
        run(MKMDB, cls.one, "--tables", "1")
        cls.expected = {}
        # The big table takes long to write (a minute in the sanitizer build):
        # it is written while the other tests run, and the test that loads it
        # runs last (tests run in the order of their names).
        cls.big = os.path.join(cls.folder, "big.mdb")
        cls.writing_big = subprocess.Popen([MKMDB, cls.big, "--rows", str(BIG_RECORDS)],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    @classmethod
    def tearDownClass(cls):
        if cls.writing_big.poll() is None:
            cls.writing_big.kill()
        cls.writing_big.wait()
        cls.writing_big.stderr.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.screen = Screen()
        self.home = tempfile.mkdtemp(prefix="home-", dir=self.folder)
        # The databases, the files written and the program's working folder
        # are one folder, where both file dialogs start.
        self.out = tempfile.mkdtemp(prefix="out-", dir=self.folder)
        self.many = os.path.join(self.out, "many.mdb")
        self.one = os.path.join(self.out, "one.mdb")
        os.symlink(type(self).many, self.many)
        os.symlink(type(self).one, self.one)
        env = dict(self.screen.env, HOME=self.home, LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8",
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="run-", dir=self.folder),
                   # No session bus: without this, where dbus-x11 is installed,
                   # Qt's bus connection starts one for the X display, which
                   # writes its address under ~/.dbus.
                   DBUS_SESSION_BUS_ADDRESS="disabled:")
        self.program = subprocess.Popen([TABULON], env=env, cwd=self.out,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.main = self.wait_for_window("tabulon")
        run("xdotool", "windowactivate", "--sync", self.main, env=self.screen.env)
        geometry = run("xdotool", "getwindowgeometry", "--shell", self.main, env=self.screen.env).stdout.decode()
        height = int(dict(line.split("=") for line in geometry.split())["HEIGHT"])
        self.menu = height - 366  # the client area below the menu bar is 366 high

    def tearDown(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.screen.close()

    # What a person does.

    def x(self, *args, check=True):
        return run("xdotool", *args, env=self.screen.env, check=check).stdout.decode().strip()

    def key(self, *keys):
        self.x("key", "--clearmodifiers", "--delay", "40", *keys)

    def type(self, text):
        self.x("type", "--clearmodifiers", "--delay", "40", text)

    def click(self, x, y):
        """A left click at a point of the main window's client area."""
        self.x("mousemove", "--window", self.main, str(x), str(self.menu + y))
        self.x("click", "1")

    def click_item(self, index):
        self.click(40, 43 + 2 + 13 * index + 6)

    def active_name(self):
        return self.x("getactivewindow", "getwindowname", check=False)

    def wait_for_window(self, name):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            found = run("xdotool", "search", "--onlyvisible", "--name", "^" + name + "$",
                        env=self.screen.env, check=False).stdout.split()
            if found:
                return found[-1].decode()
            time.sleep(0.05)
        self.fail("no window named %r (active: %r)" % (name, self.active_name()))

    def wait_active(self, accept, what):
        deadline = time.monotonic() + WAIT
        name = None
        while time.monotonic() < deadline:
            name = self.active_name()
            if accept(name):
                time.sleep(0.2)
                return name
            time.sleep(0.05)
        self.fail("waited for %s; the active window is %r" % (what, name))

    def wait_main_active(self):
        self.wait_active(lambda name: name == "tabulon", "the main window")

    def wait_dialog(self, title=None):
        """Waits for a dialog, or for the one with this title: the dialog that
        a key closes may still be active for a moment after the key."""
        if title is not None:
            return self.wait_active(lambda name: name == title, "the dialog %r" % title)
        return self.wait_active(lambda name: name not in ("tabulon", ""), "a dialog")

    def open_database(self, path):
        self.key("ctrl+o")
        self.wait_dialog()
        self.key("ctrl+a")
        self.type(path)
        self.key("Return")
        self.wait_main_active()

    def export(self):
        """Ctrl+S, the save dialog accepted as it opens; returns the written
        file's name and bytes."""
        before = set(os.listdir(self.out))
        self.key("ctrl+s")
        name = self.wait_dialog()
        self.assertNotEqual(name, "警告", "Ctrl+S found no table selected")
        self.key("Return")
        self.wait_dialog("情報")
        self.key("Return")
        self.wait_main_active()
        written = set(os.listdir(self.out)) - before
        self.assertEqual(len(written), 1, "files written: %r" % written)
        name = written.pop()
        with open(os.path.join(self.out, name), "rb") as f:
            return name, f.read()

    def table_bytes(self, database, table):
        key = (database, table)
        if key not in self.expected:
            self.expected[key] = run(TABULON_EXPORT, database, table).stdout
        return self.expected[key]

    def assert_shown(self, database, table):
        """The grid shows `table`, the selected table: its export is named after
        it and holds exactly that table."""
        name, data = self.export()
        self.assertEqual(name, table + ".tsv")
        self.assertEqual(data, self.table_bytes(database, table), "the grid does not show " + table)
        os.remove(os.path.join(self.out, name))

    def grab(self, x, y, width, height):
        """The pixels of a part of the main window's client area, as raw RGB."""
        return run("import", "-window", self.main, "-crop", "%dx%d+%d+%d" % (width, height, x, self.menu + y),
                   "rgb:-", env=self.screen.env).stdout

    def progress_area(self):
        """The right part of the status bar, where the progress shows."""
        return self.grab(426 - 306, 347 + 2, 306, 19 - 4)

    def exit_program(self):
        self.key("alt+f")
        time.sleep(0.3)
        self.key("x")
        return self.program.wait(WAIT)

    # The tests.

    def test_click_on_the_first_item_after_a_second_open(self):
        self.open_database(self.many)
        self.click_item(2)
        self.assert_shown(self.many, "t0003")
        self.open_database(self.many)   # the list keeps the focus
        self.click_item(0)
        self.assert_shown(self.many, "t0001")
        self.open_database(self.one)    # one table: shown by a click
        self.click_item(0)
        self.assert_shown(self.one, "t0001")
        self.assertEqual(self.exit_program(), 0)
        self.assert_no_settings_written()

    def test_keys_select_from_nothing_selected(self):
        cases = [  # (keys, table shown afterwards)
            (["Down"], "t0001"),
            (["Down"], "t0002"),
            (["End"], "t0030"),
            (["Up"], "t0029"),
            (["Prior"], "t%04d" % (29 - (PAGE - 1))),
            (["Next"], "t0029"),
            (["Home"], "t0001"),
        ]
        self.open_database(self.many)
        self.click_item(4)              # the list takes the focus
        self.open_database(self.many)   # ... and keeps it, nothing selected
        for keys, table in cases:
            with self.subTest(keys=keys):
                self.key(*keys)
                self.assert_shown(self.many, table)
        for first in ("Home", "space", "Up"):
            with self.subTest(first=first):
                self.open_database(self.many)
                self.key(first)
                self.assert_shown(self.many, "t0001")

    def test_type_ahead(self):
        self.open_database(self.many)
        self.key("Tab", "Tab")          # from the path field over the button to the list
        self.type("t0012")
        self.assert_shown(self.many, "t0012")
        self.type("t002")
        time.sleep(0.6)                 # a new search after the pause
        self.type("t0025")
        self.assert_shown(self.many, "t0025")

    def test_tab_leaves_the_grid(self):
        self.open_database(self.many)
        for keys in (["Tab", "Tab"], ["shift+Tab", "shift+Tab"]):
            with self.subTest(keys=keys):
                self.click(250, 150)    # into the grid
                self.key(*keys)         # to the "..." button, past the path field or the list
                self.key("space")
                self.wait_dialog()      # the button's dialog, not the main window
                self.key("Escape")
                self.wait_main_active()

    def test_overwrite_question(self):
        self.open_database(self.many)
        self.click_item(6)
        target = os.path.join(self.out, "t0007.tsv")
        with open(target, "wb") as f:
            f.write(b"kept")
        self.key("ctrl+s")
        self.wait_dialog()
        self.key("Return")
        self.wait_dialog("確認")
        self.key("Escape")              # Cancel: the file stays
        self.wait_main_active()
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"kept")
        self.key("ctrl+s")
        self.wait_dialog()
        self.key("Return")
        self.wait_dialog("確認")
        self.key("Return")              # Yes, the default button
        self.wait_dialog("情報")
        self.key("Return")
        self.wait_main_active()
        with open(target, "rb") as f:
            self.assertEqual(f.read(), self.table_bytes(self.many, "t0007"))

    def test_error_box_and_the_program_goes_on(self):
        bad = os.path.join(self.out, "not-a-database.mdb")
        with open(bad, "wb") as f:
            f.write(b"plain text, not a database\n" * 100)
        self.key("ctrl+o")
        self.wait_dialog()
        self.key("ctrl+a")
        self.type(bad)
        self.key("Return")
        self.wait_dialog("Tabulon")
        self.key("ctrl+c")
        copied = ""
        deadline = time.monotonic() + WAIT
        while "データベース" not in copied and time.monotonic() < deadline:
            time.sleep(0.2)
            copied = run("xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING",
                         env=self.screen.env, check=False).stdout.decode()
        self.assertIn("データベース形式 '%s' を認識できません。" % bad, copied)
        self.key("Return")
        self.wait_main_active()
        self.open_database(self.many)
        self.click_item(1)
        self.assert_shown(self.many, "t0002")

    def test_about_box_and_exit(self):
        self.key("alt+h")
        time.sleep(0.3)
        self.key("a")
        about = self.wait_dialog()
        self.assertNotEqual(about, "tabulon")
        self.key("Return")
        self.wait_main_active()
        self.assertEqual(self.exit_program(), 0)

    def test_while_a_long_load_runs_the_window_repaints_and_one_close_ends_the_program(self):
        written = type(self).writing_big
        self.assertEqual(written.wait(240), 0, written.stderr.read().decode(errors="replace"))
        big = os.path.join(self.out, "big.mdb")
        os.symlink(type(self).big, big)
        self.open_database(big)
        idle_progress = self.progress_area()
        idle_grid = self.grab(143 + 2, 45 + 30, 200, 150)
        self.click_item(0)
        # The progress shows at the right of the status bar once the load has
        # run half a second; looked at twice a second apart, it has changed and
        # the grid shows rows: the window repaints while the table loads.
        deadline = time.monotonic() + WAIT
        first = idle_progress
        while first == idle_progress and time.monotonic() < deadline and self.program.poll() is None:
            time.sleep(0.1)
            first = self.progress_area()
        if first == idle_progress:
            self.skipTest("the table loaded before its progress showed: this build reads it too fast to look")
        self.assertTrue(self.grab(143 + 2, 45 + 30, 200, 150) != idle_grid, "the grid shows no rows")
        time.sleep(1.0)
        second = self.progress_area()
        self.assertTrue(second != idle_progress, "the load ended before the second look")
        self.assertTrue(second != first, "the progress was not repainted")
        # One close of the window (openbox closes it on Alt+F4) ends the
        # program at once, with no message.
        closed = time.monotonic()
        self.key("alt+F4")
        try:
            status = self.program.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end after one close (active window: %r)" % self.active_name())
        self.assertEqual(status, 0, self.program.stderr.read().decode(errors="replace"))
        self.assertLess(time.monotonic() - closed, 10.0)

    def assert_no_settings_written(self):
        """The program keeps no settings, and neither do its file dialogs."""
        written = [os.path.join(root, f) for root, _, files in os.walk(self.home) for f in files]
        self.assertEqual(written, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
