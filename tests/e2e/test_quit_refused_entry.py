"""A number refused while the program quits stops the quit, whichever window holds it and
whichever window would be asked first: the window stands in front with its refusal, nothing is
asked after it, every window stays open and the user can correct the number."""

import os

from harness import BorvikTestCase, ini_value, main, read_bytes, wait_until, write_project
from messages import message_text
from steps import enter, open_driver_editor, settle, type_in


class QuitRefusedEntry(BorvikTestCase):
    def answer(self, title, text, button):
        """Waits for the message titled `title` saying `text` and clicks its `button` (the next
        message may follow at once)."""
        s, a = self.s, self.s.a11y()
        s.wait_window(title)
        label = a.find(name=text, role="label")
        a.click(a.find(name=f"^{button}$", role="push button", within=a.window_of(label)))

    def test_a_refused_driver_parameter_stops_the_quit_of_a_changed_project(self):
        s = self.s
        path = write_project(os.path.join(s.work, "changed.bvp"), box_type=1, vr=0.05)
        before = read_bytes(path)
        s.start("changed.bvp")
        a = s.a11y()
        project = a.child_window(r"^\[1\]")
        a.click(a.find(name="^Box$", role="page tab", within=project))
        enter(s, a.find(name="^Volume$", role="text", within=project), "0.07")
        editor = open_driver_editor(s)
        a.click(a.find(name="^Parameters$", role="page tab", within=editor))
        type_in(s, a.find(name="^Fs$", role="text", within=editor), "-5")

        s.key("alt+x")
        message_text(s, r"^Warning$")
        # The editor that refuses stands in front while it speaks, not the project asked first.
        wait_until(lambda: a.title_bar_colour(editor) != a.title_bar_colour(project),
                   what="the driver editor drawn as the active child window", session=s)
        self.answer(r"^Warning$", r"^Fs cannot be negative\.$", "OK")
        s.wait_no_window(r"^Warning$")
        # The quit stopped there: no question follows, every window stays open.
        settle(s)
        self.assertTrue(s.running(), "the program ended")
        self.assertEqual([w for w in s.windows(r"^Confirm$") if s.window_mapped(w)], [])
        captions = [name for name, _ in a.child_windows()]
        self.assertTrue(any(name.startswith("[1]") for name in captions), captions)
        self.assertIn("Driver editor", captions)

        # The user corrects the number; the quit then asks about the project and the driver.
        fs = a.find(name="^Fs$", role="text", within=a.child_window(r"^Driver editor$"))
        type_in(s, fs, "30")
        s.key("alt+x")
        self.answer(r"^Confirm$", r"^Your project has changed, do you want to save\?$", "No")
        self.answer(r"^Confirm$", r"^The driver has not been saved\. Save it now\?$", "No")
        self.assertEqual(s.wait_exit(), 0, s.program_output())
        self.assertEqual(read_bytes(path), before)
        self.assertEqual(float(ini_value(path, "Box", "Vr")), 0.05)


if __name__ == "__main__":
    main()
