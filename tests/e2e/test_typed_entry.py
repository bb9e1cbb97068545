"""A value typed and not yet entered (no Tab, no Enter) is what quitting saves: the quit takes it
as leaving the field would, asks about it and writes it."""

import os

from harness import BorvikTestCase, ini_value, main, wait_until, write_project
from steps import open_driver_editor, type_in


class TypedEntry(BorvikTestCase):
    def answer_question(self, text, button):
        s, a = self.s, self.s.a11y()
        s.wait_window(r"^Confirm$")
        a.find(name=text, role="label")
        a.click(a.find(name=f"^{button}$", role="push button"))
        s.wait_no_window(r"^Confirm$")

    def test_alt_x_saves_the_volume_still_being_typed(self):
        s = self.s
        path = write_project(os.path.join(s.work, "typed.bvp"), box_type=1, vr=0.05)
        s.start("typed.bvp")
        a = s.a11y()
        project = a.child_window(r"^\[1\]")
        a.click(a.find(name="^Box$", role="page tab", within=project))
        type_in(self.s, a.find(name="^Volume$", role="text", within=project), "0.06")

        s.key("alt+x")
        self.answer_question(r"^Your project has changed, do you want to save\?$", "Yes")
        s.wait_window(r"^Save project")
        self.assertEqual(os.path.basename(a.text(a.find(name="^File name:$", role="text"))), "typed.bvp")
        s.key("Return")
        # The question whether to replace the file, a dialog over the dialog.
        a.click(wait_until(lambda: a.find_all(name="^Yes$", role="push button"),
                           what="the question whether to replace the file", session=s)[0])
        self.assertEqual(s.wait_exit(), 0, s.program_output())
        self.assertEqual(float(ini_value(path, "Box", "Vr")), 0.06)

    def test_alt_x_asks_about_the_driver_parameter_still_being_typed_and_saves_it(self):
        s = self.s
        s.start()
        a = s.a11y()
        editor = open_driver_editor(s)
        a.click(a.find(name="^Parameters$", role="page tab", within=editor))
        type_in(self.s, a.find(name="^Fs$", role="text", within=editor), "30")

        # Cancel keeps the program, the editor and the value.
        s.key("alt+x")
        self.answer_question(r"^The driver has not been saved\. Save it now\?$", "Cancel")
        self.assertTrue(s.running(), "the program ended")
        editor = a.child_window(r"^Driver editor$")

        s.key("alt+x")
        self.answer_question(r"^The driver has not been saved\. Save it now\?$", "Yes")
        s.wait_window(r"^Save driver")
        path = os.path.join(s.work, "typed.bvd")
        s.key("ctrl+a")
        s.type(path)
        s.key("Return")
        self.assertEqual(s.wait_exit(), 0, s.program_output())
        self.assertEqual(float(ini_value(path, "Driver", "Fs")), 30.0)


if __name__ == "__main__":
    main()
