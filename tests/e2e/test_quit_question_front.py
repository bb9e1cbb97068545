"""The quit question names no project: the project it is about stands in front while it is asked,
so that the user sees which one a Yes or a No is about."""

import os

from harness import BorvikTestCase, ini_value, main, read_bytes, wait_until, write_project
from steps import enter, wait_followed

FIRST = r"^\[1\]vented : Acme AAA$"
SECOND = r"^\[2\]closed : Acme BBB$"
THIRD = r"^\[3\]vented : Acme CCC$"


class QuitQuestionFront(BorvikTestCase):
    def bring_to_front(self, caption, project):
        # Through the Window menu: the cascade covers the title bars of the earlier projects.
        s, a = self.s, self.s.a11y()
        s.key("alt+w")
        a.click(a.find(name=caption, role="menu item"))
        wait_until(lambda: a.is_active(project), what=f"{caption} in front", session=s)

    def change_volume(self, caption, project, value):
        s, a = self.s, self.s.a11y()
        self.bring_to_front(caption, project)
        a.click(a.find(name="^Box$", role="page tab", within=project))
        enter(s, a.find(name="^Volume$", role="text", within=project), value)

    def wait_question_about(self, caption, follows):
        """Waits for the quit question and checks that the project `caption` stands in front
        while it shows: its title bar is drawn as the active child's, not as the plot window's
        behind it, and the plot window follows it."""
        s, a = self.s, self.s.a11y()
        s.wait_window(r"^Confirm$")
        a.find(name=r"^Your project has changed, do you want to save\?$", role="label")
        wait_followed(s, follows)
        project = a.child_window(caption)
        plot = a.child_window(r"^Transfer function magnitude")
        # Polled: the workspace may repaint a moment after the question shows.
        wait_until(lambda: a.title_bar_colour(project) != a.title_bar_colour(plot),
                   what=f"{caption} drawn as the active child window", session=s)

    def answer(self, button):
        s, a = self.s, self.s.a11y()
        a.click(a.find(name=f"^{button}$", role="push button"))
        s.wait_no_window(r"^Confirm$")

    def test_each_changed_project_is_in_front_while_its_question_shows(self):
        s = self.s
        for name, box_type, model in (("a.bvp", 1, "AAA"), ("b.bvp", 0, "BBB"), ("c.bvp", 1, "CCC")):
            write_project(os.path.join(s.work, name), box_type=box_type, model=model)
        second_before = read_bytes(os.path.join(s.work, "b.bvp"))
        s.start("a.bvp", "b.bvp", "c.bvp")
        a = s.a11y()
        first, second, third = (a.child_window(caption) for caption in (FIRST, SECOND, THIRD))
        self.change_volume(FIRST, first, "0.07")
        self.change_volume(SECOND, second, "0.04")
        # The unchanged project is in front when the user quits.
        self.bring_to_front(THIRD, third)

        s.key("alt+x")
        self.wait_question_about(FIRST, r"^\[1\]vented : AAA$")
        # Yes saves the project in front.
        self.answer("Yes")
        s.wait_window(r"^Save project")
        field = a.find(name="^File name:$", role="text")
        self.assertEqual(os.path.basename(a.text(field)), "a.bvp")
        saved = os.path.join(s.work, "first.bvp")
        s.key("ctrl+a")
        s.type(saved)
        s.key("Return")
        s.wait_no_window(r"^Save project")

        self.wait_question_about(SECOND, r"^\[2\]closed : BBB$")
        self.answer("No")
        self.assertEqual(s.wait_exit(), 0, s.program_output())
        self.assertEqual(ini_value(saved, "Driver", "Model"), "AAA")
        self.assertEqual(float(ini_value(saved, "Box", "Vr")), 0.07)
        self.assertEqual(read_bytes(os.path.join(s.work, "b.bvp")), second_before)


if __name__ == "__main__":
    main()
