"""What a screen reader hears of the running program: a unit label says what it is the unit of
and which unit it shows, also after a switch, the plot window's readouts say the reading the
cursor gives, a driver-parameter panel's value is heard with its name, the placement pair are
radio buttons, and the plot-type menu lies below its button with its items."""

import os
import re

from harness import BorvikTestCase, main, wait_until, write_project
from steps import wait_followed


class ScreenReader(BorvikTestCase):
    def description(self, node):
        self.s.a11y().app().clear_cache()
        return node.get_description() or ""

    def test_tab_lands_on_a_unit_label_that_says_its_unit_and_says_the_new_one_after_a_switch(self):
        s = self.s
        write_project(os.path.join(s.work, "a.bvp"), box_type=1, model="AAA")
        s.start("a.bvp")
        a = s.a11y()
        project = a.child_window(r"^\[1\]")
        a.click(a.find(name="^Box$", role="page tab", within=project))
        a.click(a.find(name="^Volume$", role="text", within=project))
        s.key("Tab")

        def on_unit():
            node = a.focused()
            return node if node is not None and a.name(node) == "Unit of Volume" else None

        unit = wait_until(on_unit, what="the keyboard on the volume's unit label", session=s)
        wait_until(lambda: self.description(unit) == "m^3", what="the unit heard as m^3",
                   session=s)
        s.key("space")
        wait_until(lambda: self.description(unit) == "l", what="the new unit heard as l",
                   session=s)
        self.assertEqual(a.name(unit), "Unit of Volume")

    def test_the_readouts_say_the_reading_as_the_cursor_moves(self):
        s = self.s
        write_project(os.path.join(s.work, "a.bvp"), box_type=1, model="AAA")
        s.start("a.bvp")
        a = s.a11y()
        a.child_window(r"^\[1\]")
        wait_followed(s, r"^\[1\]")
        plot = a.child_window(r"^Transfer function magnitude")
        frequency = a.find(name="^Frequency readout of cursor$", within=plot)
        value = a.find(name="^Value for cursor$", within=plot)
        picture = a.find(name="^Plot$", within=plot)
        box = a.extents(picture)
        y = box.y + box.height // 2
        heard = []
        for x in (box.x + box.width // 4, box.x + box.width * 3 // 4):
            s.click(x, y)
            wait_until(lambda: re.fullmatch(r"-?\d+[.,]\d\d Hz", self.description(frequency)) and
                       self.description(frequency) not in [f for f, _ in heard],
                       what="the frequency heard as a new reading", session=s)
            wait_until(lambda: re.fullmatch(r"-?\d+[.,]\d+ dB", self.description(value)),
                       what="the value heard as a reading in dB", session=s)
            heard.append((self.description(frequency), self.description(value)))
        self.assertEqual(a.name(frequency), "Frequency readout of cursor")
        self.assertEqual(a.name(value), "Value for cursor")

    def test_panel_values_placement_and_plot_type_menu_are_in_the_tree(self):
        s = self.s
        write_project(os.path.join(s.work, "a.bvp"), box_type=1, model="AAA")
        s.start("a.bvp")
        a = s.a11y()
        project = a.child_window(r"^\[1\]")
        a.click(a.find(name="^Parameters$", within=project))
        fs = a.find(name="^Fs$", within=project)
        wait_until(lambda: re.fullmatch(r"\d+[.,]\d+", self.description(fs)),
                   what="the panel's Fs heard as a number", session=s)

        a.click(a.find(name="^Driver$", role="page tab", within=project))
        normal = a.find(name="^Normal$", within=project)
        compound = a.find(name=r"^IsoBarik \(Compound\)$", within=project)
        self.assertEqual([a.role(normal), a.role(compound)], ["radio button", "radio button"])
        a.click(compound)
        wait_until(lambda: "checked" in a.states(compound) and "checked" not in a.states(normal),
                   what="the compound placement heard as the checked one", session=s)

        plot = a.child_window(r"^Transfer function magnitude")
        button = a.find(name="^Transfer function magnitude$", within=plot)
        items = [a.name(node) for node in a.walk(button, showing_only=False)
                 if a.role(node) in ("menu item", "check menu item", "radio menu item")]
        self.assertIn("Impedance", items)
        self.assertIn("Group Delay", items)


if __name__ == "__main__":
    main()
