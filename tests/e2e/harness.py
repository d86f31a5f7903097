"""The window as a person drives it, shared by the end-to-end test modules
(e2e_*.py, each one ctest entry): each test starts its own X server (Xvfb on
a free display), the openbox window manager, where asked a real input method
(ibus with the Anthy engine) and the built program, then uses real mouse and
key events (xdotool, through the XTEST extension) and checks what a person
would see: the windows that open, the text of an error box (copied from it
with Ctrl+C), the clipboard (read with xclip), the exported files' bytes, the
program's exit status.

Which table the grid shows is read from the export: Ctrl+S offers the
selected table's name and writes the grid, so the file must be named after a
table and hold exactly that table (as tabulon-export writes it). A grid that
does not show the selected table gives a file with the wrong bytes.

usage: e2e_MODULE.py TABULON TABULON_EXPORT MKMDB SHARED [unittest arguments]

SHARED is a folder for the databases that take long to write (the table of
a million records), written once by the first module that needs them.
"""

import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TABULON = TABULON_EXPORT = MKMDB = SHARED = None

# Seconds to wait for a window; the sanitizer build starts slowly.
WAIT = 30.0
# The list's page: the rows that fit into its 286-pixel height (13 pixels each).
PAGE = 21
# Records of the table that loads long enough to be looked at while it loads:
# the million records of the benchmarks' table.
BIG_RECORDS = 1000000
PAGE_SIZE = 4096


def main():
    """Takes the programs from the command line and runs the calling
    module's tests."""
    global TABULON, TABULON_EXPORT, MKMDB, SHARED
    TABULON, TABULON_EXPORT, MKMDB, SHARED = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main(module="__main__", verbosity=2)


# The locale of the window and of the tabulon-export runs it is compared with.
LOCALE = {"LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8"}


def export_command(*args, input=None, check=True):
    """tabulon-export in the window's locale."""
    return run(TABULON_EXPORT, *args, env=dict(os.environ, **LOCALE), input=input, check=check)


def run(*args, env=None, check=True, input=None):
    return subprocess.run(args, env=env, check=check, input=input, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def big_database():
    """The database of BIG_RECORDS records (table "big"), written once into
    SHARED for every module that loads it (a minute in the sanitizer build);
    a lock keeps modules that run at once from writing it twice."""
    os.makedirs(SHARED, exist_ok=True)
    path = os.path.join(SHARED, "big-%d.mdb" % BIG_RECORDS)
    with open(path + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(path):
            run(MKMDB, path + ".part", "--rows", str(BIG_RECORDS))
            os.replace(path + ".part", path)
    return path


def u32(data, at):
    return int.from_bytes(data[at:at + 4], "little")


def damage_database(path, zero_page=None, record_count=None):
    """Damages the table that owns the most data pages in a database written
    by mkmdb (the one table of `--rows`): zeroes its data page number
    `zero_page` (counted from 0) and sets the record count of its definition."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    owners = {}
    for page in range(1, len(data) // PAGE_SIZE):
        if data[page * PAGE_SIZE] == 0x01:  # a data page, its owner's definition page at 4
            owners.setdefault(u32(data, page * PAGE_SIZE + 4), []).append(page)
    definition, pages = max(owners.items(), key=lambda item: len(item[1]))
    if zero_page is not None:
        at = pages[zero_page] * PAGE_SIZE
        data[at:at + PAGE_SIZE] = bytes(PAGE_SIZE)
    if record_count is not None:
        data[definition * PAGE_SIZE + 16:definition * PAGE_SIZE + 20] = record_count.to_bytes(4, "little")
    with open(path, "wb") as f:
        f.write(data)


class Screen:
    """Xvfb on a display it chooses itself, with openbox; with
    `input_method`, ibus with the Anthy engine in hiragana mode too."""

    def __init__(self, folder, input_method=False):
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
        self.ime = None
        self.program_env = {}
        deadline = time.monotonic() + WAIT
        while b"_NET_SUPPORTING_WM_CHECK(WINDOW)" not in run(
                "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", env=self.env, check=False).stdout:
            if time.monotonic() > deadline:
                raise RuntimeError("openbox did not start")
            if self.wm is None or self.wm.poll() is not None:
                self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.1)
        if input_method:
            self.start_input_method(folder)

    def start_input_method(self, folder):
        """ibus-daemon with a home of its own (its settings in a key file:
        Anthy starts in hiragana mode), the Anthy engine chosen; the program
        uses it through Qt's ibus plugin."""
        home = tempfile.mkdtemp(prefix="ibus-", dir=folder)
        settings = os.path.join(home, ".config", "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write("[org/freedesktop/ibus/engine/anthy/common]\ninput-mode=0\n")
        runtime = os.path.join(home, "run")
        os.mkdir(runtime, 0o700)
        # The engine is a Python program of the system's Python.
        self.ime_env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                            XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=runtime,
                            GSETTINGS_BACKEND="keyfile", DBUS_SESSION_BUS_ADDRESS="disabled:",
                            PATH="/usr/bin:/bin:" + os.environ.get("PATH", ""))
        self.ime = subprocess.Popen(["ibus-daemon", "--panel=disable", "--config=/usr/libexec/ibus-memconf"],
                                    env=self.ime_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        bus = os.path.join(home, ".config", "ibus", "bus")
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if os.path.isdir(bus) and os.listdir(bus):
                break
            time.sleep(0.1)
        else:
            raise RuntimeError("ibus-daemon did not start")
        # Typing into the file dialog goes on without conversion: the plain
        # keyboard engine until a test chooses Anthy.
        self.choose_engine("xkb:us::eng")
        # The program finds the daemon's address where the daemon wrote it,
        # in the configuration folder they share.
        self.program_env = {"QT_IM_MODULE": "ibus", "XDG_CONFIG_HOME": self.ime_env["XDG_CONFIG_HOME"]}

    def choose_engine(self, engine):
        """Makes `engine` the input method's engine (for the window that has
        the focus, and those after it)."""
        deadline = time.monotonic() + WAIT
        # (Setting the engine may report a failure where it has worked: what
        # counts is the engine in use afterwards.)
        while run("ibus", "engine", engine, env=self.ime_env, check=False) and \
                run("ibus", "engine", env=self.ime_env, check=False).stdout.strip() != engine.encode():
            if time.monotonic() > deadline:
                raise RuntimeError("ibus has no engine " + engine)
            time.sleep(0.2)

    def close(self):
        for process in (self.ime, self.wm, self.xvfb):
            if process is None:
                continue
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


class WindowTest(unittest.TestCase):
    """Starts the program for each test in a folder of its own, where both
    file dialogs start, with the small databases of every module."""

    input_method = False

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tabulon-e2e-")
        cls.written = {}
        cls.expected = {}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def database(self, name, *args):
        """A database written by mkmdb with `args`, once for the class, linked
        into this test's folder."""
        source = type(self).written.get(name)
        if source is None:
            source = os.path.join(type(self).folder, name)
            run(MKMDB, source, *args)
            type(self).written[name] = source
        path = os.path.join(self.out, name)
        if not os.path.exists(path):
            os.symlink(source, path)
        return path

    def setUp(self):
        self.screen = Screen(type(self).folder, self.input_method)
        self.home = tempfile.mkdtemp(prefix="home-", dir=self.folder)
        # The databases, the files written and the program's working folder
        # are one folder, where both file dialogs start.
        self.out = tempfile.mkdtemp(prefix="out-", dir=self.folder)
        self.many = self.database("many.mdb", "--tables", "30")   # t0001 ... t0030
        self.one = self.database("one.mdb", "--tables", "1")      # t0001 alone
        env = dict(self.screen.env, HOME=self.home, **LOCALE,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="run-", dir=self.folder),
                   # No session bus: without this, where dbus-x11 is installed,
                   # Qt's bus connection starts one for the X display, which
                   # writes its address under ~/.dbus.
                   DBUS_SESSION_BUS_ADDRESS="disabled:")
        env.update(self.screen.program_env)
        self.program = subprocess.Popen([TABULON], env=env, cwd=self.out,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.main = self.wait_for_window("tabulon")
        run("xdotool", "windowactivate", "--sync", self.main, env=self.screen.env)
        geometry = run("xdotool", "getwindowgeometry", "--shell", self.main, env=self.screen.env).stdout.decode()
        self.geometry = {k: int(v) for k, v in (line.split("=") for line in geometry.split()) if k != "SCREEN"}
        self.menu = self.geometry["HEIGHT"] - 366  # the client area below the menu bar is 366 high

    def tearDown(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.program.stdout.close()
        self.program.stderr.close()
        self.screen.close()

    # What a person does.

    def x(self, *args, check=True):
        return run("xdotool", *args, env=self.screen.env, check=check).stdout.decode().strip()

    def key(self, *keys):
        self.x("key", "--clearmodifiers", "--delay", "40", *keys)

    def type(self, text):
        self.x("type", "--clearmodifiers", "--delay", "40", text)

    def click(self, x, y, button="1"):
        """A click at a point of the main window's client area."""
        self.x("mousemove", "--window", self.main, str(x), str(self.menu + y))
        self.x("click", button)

    def click_item(self, index):
        self.click(40, 43 + 2 + 13 * index + 6)

    def click_cell(self, column, row, modifier=None):
        """A click on a cell of the grid (columns 64 pixels wide until fitted;
        row 1 is the first row below the header row)."""
        x, y = 143 + 2 + 65 * column + 20, 45 + 2 + 25 * row + 12
        if modifier:
            self.x("keydown", modifier)
        self.click(x, y)
        if modifier:
            self.x("keyup", modifier)

    def close_box(self):
        """A click on the close box of the main window's frame: openbox puts
        it at the right end of the title bar, at the top of the frame window
        (the window below the root that holds the program's window)."""
        frame, parent = self.main, None
        while True:
            tree = run("xwininfo", "-id", frame, "-tree", env=self.screen.env).stdout.decode()
            parent = tree.split("Parent window id: ")[1].split()[0]
            if "(the root window)" in tree.split("Parent window id: ")[1].splitlines()[0]:
                break
            frame = parent
        info = run("xwininfo", "-id", frame, env=self.screen.env).stdout.decode()
        value = {line.split(":")[0].strip(): line.split(":")[1].strip() for line in info.splitlines() if ":" in line}
        left, top = int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"])
        self.x("mousemove", str(left + int(value["Width"]) - 10), str(top + 10))
        self.x("click", "1")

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

    def clipboard(self, wanted):
        """The clipboard's text once it holds `wanted` (or after the wait)."""
        copied = ""
        deadline = time.monotonic() + WAIT
        while wanted not in copied and time.monotonic() < deadline:
            time.sleep(0.2)
            copied = run("xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING",
                         env=self.screen.env, check=False).stdout.decode()
        return copied

    def error_text(self):
        """The text of the error box that is open, copied from it (Ctrl+C)."""
        self.wait_dialog("Tabulon")
        self.key("ctrl+c")
        return self.clipboard("---")

    def open_database(self, path, then_main=True):
        """File > Open with the path typed into the dialog; waits for the main
        window unless the open asks more (`then_main` False)."""
        self.key("ctrl+o")
        self.wait_dialog()
        self.key("ctrl+a")
        self.type(path)
        self.key("Return")
        if then_main:
            self.wait_main_active()

    def save(self, warning=None):
        """Ctrl+S and the save dialog accepted as it opens; `warning` is the
        answer to the warning about a table not shown whole ("y" or "n"), when
        one must come. Returns the name and bytes of the file written (None
        when none was)."""
        before = set(os.listdir(self.out))
        self.key("ctrl+s")
        name = self.wait_dialog()
        if warning is None:
            self.assertNotEqual(name, "警告", "Ctrl+S found no table selected, or the table not shown whole")
        else:
            self.assertEqual(name, "警告", "no warning before the export of a table not shown whole")
            if warning == "n":
                self.key("Return")      # No, the default button
                self.wait_main_active()
                self.assertEqual(set(os.listdir(self.out)), before)
                return None
            self.key("alt+y")
            self.wait_active(lambda n: n not in ("tabulon", "警告", ""), "the save dialog")
        self.key("Return")
        self.wait_dialog("情報")
        self.key("Return")
        self.wait_main_active()
        written = set(os.listdir(self.out)) - before
        self.assertEqual(len(written), 1, "files written: %r" % written)
        name = written.pop()
        with open(os.path.join(self.out, name), "rb") as f:
            return name, f.read()

    def export(self):
        return self.save()

    def table_bytes(self, database, table, password=None):
        key = (database, table)
        if key not in self.expected:
            if password is None:
                self.expected[key] = export_command(database, table).stdout
            else:
                self.expected[key] = export_command("--password-stdin", database, table,
                                                    input=(password + "\n").encode()).stdout
        return self.expected[key]

    def assert_shown(self, database, table, password=None):
        """The grid shows `table`, the selected table: its export is named after
        it and holds exactly that table."""
        name, data = self.export()
        self.assertEqual(name, table + ".tsv")
        self.assertEqual(data, self.table_bytes(database, table, password), "the grid does not show " + table)
        os.remove(os.path.join(self.out, name))

    def grab(self, x, y, width, height):
        """The pixels of a part of the main window's client area, as raw RGB."""
        return run("import", "-window", self.main, "-crop", "%dx%d+%d+%d" % (width, height, x, self.menu + y),
                   "rgb:-", env=self.screen.env).stdout

    def progress_area(self):
        """The right part of the status bar, where the progress shows."""
        return self.grab(426 - 306, 347 + 2, 306, 19 - 4)

    def wait_for_progress(self):
        """Waits until the progress of long work shows; skips the test when the
        work ended first."""
        idle = self.progress_area()
        deadline = time.monotonic() + WAIT
        shown = idle
        while shown == idle and time.monotonic() < deadline and self.program.poll() is None:
            time.sleep(0.1)
            shown = self.progress_area()
        if shown == idle:
            self.skipTest("the work ended before its progress showed: this build is too fast to look")
        self.idle = idle
        return idle, shown

    def exit_program(self):
        self.key("alt+f")
        time.sleep(0.3)
        self.key("x")
        return self.program.wait(WAIT)

    def assert_ends_at_once(self):
        """The program ends soon, with status 0 and no message."""
        closed = time.monotonic()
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
