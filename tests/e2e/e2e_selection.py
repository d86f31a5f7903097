#!/usr/bin/env python3
"""The table list and the table shown: every way of selecting a table (the
mouse, the keys with and without modifiers, type-ahead) shows that table,
read back through its export; the focus order; the About box and the exit.

usage: e2e_selection.py TABULON TABULON_EXPORT MKMDB SHARED [unittest arguments]
"""

import time

import harness
from harness import PAGE


class SelectionTest(harness.WindowTest):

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

    def test_about_box_and_exit(self):
        self.key("alt+h")
        time.sleep(0.3)
        self.key("a")
        about = self.wait_dialog()
        self.assertNotEqual(about, "tabulon")
        self.key("Return")
        self.wait_main_active()
        self.assertEqual(self.exit_program(), 0)

    def test_keys_with_any_modifier_load_the_table_they_move_to(self):
        """The highlight moves only with the table shown: Alt, Super, Ctrl and
        Shift with the arrow, page, Home and End keys load the table under
        it, so that the export offers and writes that table."""
        cases = [  # (keys, table shown afterwards)
            (["alt+Down"], "t0002"),
            (["super+Down"], "t0003"),
            (["alt+Up"], "t0002"),
            (["super+Up"], "t0001"),
            (["ctrl+Down"], "t0002"),
            (["shift+Down"], "t0003"),
            (["alt+End"], "t0030"),
            (["super+Home"], "t0001"),
            (["alt+Next"], "t%04d" % (1 + PAGE - 1)),
            (["super+Prior"], "t0001"),
            # (Shift+Alt with Left and Right are openbox's own keys.)
            (["ctrl+shift+Right"], "t0002"),
            (["super+Left"], "t0001"),
        ]
        self.open_database(self.many)
        self.click_item(0)
        for keys, table in cases:
            with self.subTest(keys=keys):
                self.key(*keys)
                self.assert_shown(self.many, table)


if __name__ == "__main__":
    harness.main()
