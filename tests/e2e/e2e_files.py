#!/usr/bin/env python3
"""Files and what is written of them: the overwrite question, an error box
and that the program goes on, a damaged table marked and its export asked
for and written as tabulon-export writes it, a database's password typed
into the real dialog, the save dialog's folder, and Copy of the grid's cells
read back from the clipboard.

usage: e2e_files.py TABULON TABULON_EXPORT MKMDB SHARED [unittest arguments]
"""

import os
import shutil
import time

import harness
from harness import run


class FilesTest(harness.WindowTest):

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
        self.assertIn("データベース形式 '%s' を認識できません。" % bad, self.error_text())
        self.key("Return")
        self.wait_main_active()
        self.open_database(self.many)
        self.click_item(1)
        self.assert_shown(self.many, "t0002")

    def test_a_damaged_table_is_marked_and_its_export_asks_and_writes_what_was_read(self):
        """A zeroed data page: the grid holds the records of the other pages
        and the mark below them; Ctrl+S warns (No, the default, writes
        nothing), and after Yes the file is byte for byte tabulon-export's,
        which ends with status 3."""
        damaged = os.path.join(self.out, "damaged.mdb")
        run(harness.MKMDB, damaged, "--rows", "3000")
        harness.damage_database(damaged, zero_page=1)
        command = harness.export_command(damaged, "big", check=False)
        self.assertEqual(command.returncode, 3, command.stderr.decode())
        read = command.stdout.count(b"\r\n") - 1
        self.assertLess(read, 3000)
        self.open_database(damaged)
        self.click_item(0)
        self.assertIsNone(self.save(warning="n"))
        name, data = self.save(warning="y")
        self.assertEqual(name, "big.tsv")
        self.assertEqual(data, command.stdout)

    def test_a_password_typed_into_the_dialog_opens_the_database(self):
        """A wrong password gives the engine's message and the dialog again;
        the right one opens the database and its tables load with it. The
        password is on no command line and in no environment of the program
        or its reader processes, and nothing is written to the home folder."""
        locked = self.database("locked.mdb", "--tables", "3", "--password", "Kagi-42")
        self.open_database(locked, then_main=False)
        self.wait_dialog("パスワード")
        self.type("wrong")
        self.key("Return")
        self.assertIn("パスワードが不正です。", self.error_text())
        self.key("Return")
        self.wait_dialog("パスワード")
        self.type("Kagi-42")
        self.key("Return")
        self.wait_main_active()
        self.click_item(1)
        self.assert_shown(locked, "t0002", password="Kagi-42")
        for pid in self.program_and_readers():
            for part in ("cmdline", "environ"):
                try:
                    with open("/proc/%d/%s" % (pid, part), "rb") as f:
                        self.assertNotIn(b"Kagi-42", f.read(), "/proc/%d/%s" % (pid, part))
                except ProcessLookupError:
                    pass            # a reader that ended since it was listed
        # Cancel ends a second open without a message; the list stays empty.
        self.open_database(locked, then_main=False)
        self.wait_dialog("パスワード")
        self.key("Escape")
        self.wait_main_active()
        self.key("ctrl+s")
        self.wait_dialog("警告")           # no table selected: the list is empty
        self.key("Return")
        self.wait_main_active()
        self.assertEqual(self.exit_program(), 0)
        self.assert_no_settings_written()

    def program_and_readers(self):
        pids = [self.program.pid]
        children = "/proc/%d/task/%d/children" % (self.program.pid, self.program.pid)
        with open(children) as f:
            pids += [int(p) for p in f.read().split()]
        return pids

    def test_the_save_dialog_starts_in_the_databases_folder(self):
        folder = os.path.join(self.out, "elsewhere")
        os.mkdir(folder)
        database = os.path.join(folder, "shop.mdb")
        shutil.copy(self.many, database)
        self.open_database(database)
        self.click_item(3)
        self.key("ctrl+s")
        self.wait_dialog()
        self.key("Return")
        self.wait_dialog("情報")
        self.key("Return")
        self.wait_main_active()
        with open(os.path.join(folder, "t0004.tsv"), "rb") as f:
            self.assertEqual(f.read(), self.table_bytes(database, "t0004"))

    def test_copy_puts_the_selected_cells_on_the_clipboard(self):
        """Ctrl+A selects the whole grid, Ctrl+C copies it as tab-separated
        lines ending in CR LF (the cells as shown); a range chosen with the
        mouse and the context menu's Copy give that range."""
        self.open_database(self.many)
        self.click_item(4)
        rows = [line.split(b"\t") for line in self.table_bytes(self.many, "t0005").split(b"\r\n")[1:-1]]
        rows.append([b"[EOF]", b"", b""])
        whole = b"".join(b"\t".join(row) + b"\r\n" for row in rows).decode()
        self.click_cell(0, 1)
        self.key("ctrl+a")
        self.key("ctrl+c")
        self.assertEqual(self.clipboard(whole), whole)
        self.click_cell(1, 2)
        self.click_cell(2, 3, modifier="shift")
        self.click(143 + 2 + 65 * 1 + 20, 45 + 2 + 25 * 2 + 12, button="3")
        time.sleep(0.5)                 # the menu opens under the pointer
        self.key("c")
        part = b"".join(b"\t".join(row[1:3]) + b"\r\n" for row in rows[1:3]).decode()
        self.assertEqual(self.clipboard(part), part)


if __name__ == "__main__":
    harness.main()
