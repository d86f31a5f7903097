#!/usr/bin/env python3
"""Japanese typed into the table list through a real input method: ibus
with the Anthy engine under Xvfb, the keys as a person types them
("shainn", Space to convert, Return to commit), the committed 社員 selecting
that table as type-ahead does.

usage: e2e_input_method.py TABULON TABULON_EXPORT MKMDB SHARED [unittest arguments]
"""

import harness


class InputMethodTest(harness.WindowTest):
    input_method = True

    def test_a_japanese_name_typed_through_the_input_method_selects_its_table(self):
        names = self.database("names.mdb", "--names", "shain,社員,部署,顧客")
        self.open_database(names)
        self.key("Tab", "Tab")          # from the path field over the button to the list
        self.screen.choose_engine("anthy")
        # In hiragana mode the Latin letters go to the input method, not to
        # the search: "shain" selects nothing.
        self.type("shainn")
        self.key("space")
        self.key("Return")
        self.assert_shown(names, "社員")
        # A second name after the pause, the search begun anew.
        self.type("kokyaku")
        self.key("space")
        self.key("Return")
        self.assert_shown(names, "顧客")


if __name__ == "__main__":
    harness.main()
