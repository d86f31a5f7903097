#!/usr/bin/env python3
"""Long work on the table of a million records: the window repaints while it
loads; Escape cancels the load and the grid holds the records read, marked,
and its export asks and writes only those; one close (Alt+F4, the close box)
during a load or an export ends the program at once, the earlier file kept
and no partial file left.

usage: e2e_long_work.py TABULON TABULON_EXPORT MKMDB SHARED [unittest arguments]
"""

import os
import subprocess
import time

import harness
from harness import WAIT


class LongWorkTest(harness.WindowTest):
    def setUp(self):
        big = harness.big_database()
        super().setUp()
        self.big = os.path.join(self.out, "big.mdb")
        os.symlink(big, self.big)

    def test_while_a_long_load_runs_the_window_repaints_and_one_close_ends_the_program(self):
        self.open_database(self.big)
        idle_grid = self.grab(143 + 2, 45 + 30, 200, 150)
        self.click_item(0)
        # The progress shows at the right of the status bar once the load has
        # run half a second; looked at twice a second apart, it has changed and
        # the grid shows rows: the window repaints while the table loads.
        idle, first = self.wait_for_progress()
        self.assertTrue(self.grab(143 + 2, 45 + 30, 200, 150) != idle_grid, "the grid shows no rows")
        time.sleep(1.0)
        second = self.progress_area()
        self.assertTrue(second != idle, "the load ended before the second look")
        self.assertTrue(second != first, "the progress was not repainted")
        # One close of the window (openbox closes it on Alt+F4) ends the
        # program at once, with no message.
        self.key("alt+F4")
        self.assert_ends_at_once()

    def cancel_with_escape(self):
        """Escape once the load shows: the cancel's message, then the window."""
        self.wait_for_progress()
        self.key("Escape")
        self.assertIn("テーブルの読み込みを中止しました", self.error_text())
        self.key("Return")
        self.wait_main_active()

    def test_escape_during_a_load_then_the_export_writes_only_the_records_read(self):
        self.open_database(self.big)
        self.click_item(0)
        self.cancel_with_escape()
        self.assertIsNone(self.save(warning="n"))
        name, data = self.save(warning="y")
        self.assertEqual(name, "big.tsv")
        read = data.count(b"\r\n") - 1
        self.assertGreater(read, 0)
        self.assertLess(read, harness.BIG_RECORDS)
        # The records read, as tabulon-export writes them: its first lines.
        command = subprocess.Popen([harness.TABULON_EXPORT, self.big, "big"], stdout=subprocess.PIPE,
                                   env=dict(os.environ, **harness.LOCALE))
        head = command.stdout.read(len(data))
        command.kill()
        command.wait()
        self.assertEqual(data, head)
        self.assertTrue(data.endswith(b"\r\n"))
        # A click on the table shown loads it again.
        self.click_item(0)
        self.cancel_with_escape()

    def close_during(self, work, close):
        """Replaces an earlier export by a new one, or loads the table, and
        closes the window once the work shows."""
        target = os.path.join(self.out, "big.tsv")
        with open(target, "wb") as f:
            f.write(b"the earlier file")
        self.open_database(self.big)
        self.click_item(0)
        if work == "export":
            self.wait_for_progress()
            self.wait_until_idle()
            self.key("ctrl+s")
            self.wait_dialog()
            self.key("Return")
            self.wait_dialog("確認")
            self.key("Return")          # Yes: replace the earlier file
        self.wait_for_progress()
        close()
        self.assert_ends_at_once()
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"the earlier file")
        self.assertEqual(sorted(os.listdir(self.out)), ["big.mdb", "big.tsv", "many.mdb", "one.mdb"])

    def test_one_click_on_the_close_box_during_a_load_ends_the_program(self):
        self.close_during("load", self.close_box)

    def test_alt_f4_during_an_export_ends_the_program(self):
        self.close_during("export", lambda: self.key("alt+F4"))

    def test_one_click_on_the_close_box_during_an_export_ends_the_program(self):
        self.close_during("export", self.close_box)

    def wait_until_idle(self):
        """Waits until the progress shown has gone."""
        deadline = time.monotonic() + 4 * WAIT
        while time.monotonic() < deadline:
            time.sleep(0.3)
            if self.progress_area() == self.idle:
                return
        self.fail("the work did not end")


if __name__ == "__main__":
    harness.main()
