"""The keys of the child windows in the main window's workspace: Ctrl+F6 and Ctrl+Shift+F6 bring
the next and the previous one to the front, Ctrl+F4 closes the one in front through its close
question."""

import os
import re

from harness import BorvikTestCase, main, read_bytes, wait_until, write_project
from steps import enter

FIRST = r"^\[1\]vented : Acme AAA$"
SECOND = r"^\[2\]closed : Acme BBB$"
PLOT = r"^Transfer function magnitude"


class ChildWindowKeys(BorvikTestCase):
    def wait_in_front(self, caption):
        a = self.s.a11y()
        wait_until(lambda: [name for name, node in a.child_windows() if a.is_active(node)] ==
                   [name for name, _ in a.child_windows() if re.search(caption, name)],
                   what=f"{caption} alone in front", session=self.s)

    def captions(self):
        return [name for name, _ in self.s.a11y().child_windows()]

    def test_ctrl_f6_goes_round_and_ctrl_f4_closes_through_the_question(self):
        s = self.s
        write_project(os.path.join(s.work, "a.bvp"), box_type=1, model="AAA")
        write_project(os.path.join(s.work, "b.bvp"), box_type=0, model="BBB")
        before = read_bytes(os.path.join(s.work, "b.bvp"))
        s.start("a.bvp", "b.bvp")
        a = s.a11y()
        for caption in (PLOT, FIRST, SECOND):
            a.child_window(caption)
        self.wait_in_front(SECOND)

        # Round the windows in the order they were opened, and back.
        for keys, caption in (("ctrl+F6", PLOT), ("ctrl+F6", FIRST), ("ctrl+F6", SECOND),
                              ("ctrl+shift+F6", FIRST), ("ctrl+shift+F6", PLOT),
                              ("ctrl+shift+F6", SECOND)):
            s.key(keys)
            self.wait_in_front(caption)

        # A changed project asks; Cancel keeps it open.
        second = a.child_window(SECOND)
        a.click(a.find(name="^Box$", role="page tab", within=second))
        enter(s, a.find(name="^Volume$", role="text", within=second), "0.04")
        s.key("ctrl+F4")
        s.wait_window(r"^Confirm$")
        a.find(name=r"^Your project has changed, do you want to save\?$", role="label")
        a.click(a.find(name="^Cancel$", role="push button"))
        s.wait_no_window(r"^Confirm$")
        self.wait_in_front(SECOND)

        # No closes it, unsaved; the window worked in before it comes to the front.
        s.key("ctrl+F4")
        s.wait_window(r"^Confirm$")
        a.click(a.find(name="^No$", role="push button"))
        s.wait_no_window(r"^Confirm$")
        wait_until(lambda: not any(name.startswith("[2]") for name in self.captions()),
                   what="project 2 closed", session=s)
        self.assertEqual(read_bytes(os.path.join(s.work, "b.bvp")), before)
        self.wait_in_front(PLOT)
        s.key("ctrl+F6")
        self.wait_in_front(FIRST)

        # An unchanged project closes without a question.
        s.key("ctrl+F4")
        wait_until(lambda: not any(name.startswith("[1]") for name in self.captions()),
                   what="project 1 closed", session=s)
        self.assertEqual(s.windows(r"^Confirm$"), [], "an unchanged project asked")
        self.assertTrue(s.running())

    def tab_to(self, control):
        """Presses Tab until `control` has the keyboard, one step at a time: each press is
        seen to move the keyboard before the next."""
        s, a = self.s, self.s.a11y()
        for _ in range(60):
            if "focused" in a.states(control):
                return
            before = a.focused()
            s.key("Tab")
            wait_until(lambda: a.focused() not in (None, before), what="Tab to move the keyboard",
                       session=s)
        self.fail(f"Tab never reached {a.name(control)!r}")

    def test_ctrl_f4_closes_from_a_list_to_choose_from(self):
        # A list to choose from opens on F4 itself; Ctrl+F4 still closes the window around it.
        s = self.s
        write_project(os.path.join(s.work, "a.bvp"), box_type=1, model="AAA")
        s.start("a.bvp")
        a = s.a11y()
        project = a.child_window(FIRST)
        self.wait_in_front(FIRST)
        a.click(a.find(name="^Vents$", role="page tab", within=project))
        # The tree names a list to choose from by the entry it shows: the count of vents.
        self.tab_to(a.find(name=r"^[1-8]$", role="combo box",
                           within=a.find(name="^Rear vent$", role="panel", within=project)))
        s.key("ctrl+F4")
        wait_until(lambda: not any(name.startswith("[1]") for name in self.captions()),
                   what="project 1 closed", session=s)
        self.assertEqual(s.windows(r"^Confirm$"), [], "an unchanged project asked")

        # The signal generator opens with the keyboard in its output mode list.
        s.key("alt+s")
        generator = a.child_window(r"^Signal generator")
        wait_until(lambda: a.role(a.focused() or generator) == "combo box",
                   what="the keyboard in the output mode", session=s)
        s.key("ctrl+F4")
        wait_until(lambda: not any(name.startswith("Signal generator")
                                   for name in self.captions()),
                   what="the signal generator closed", session=s)
        self.assertTrue(s.running())


if __name__ == "__main__":
    main()
