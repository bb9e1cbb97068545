"""Projects opened together from the command line stand in a cascade: each lower than the one
before, so that none hides another, at every scale; all of them inside the workspace."""

import os

from harness import BorvikTestCase, main, write_project


class Cascade(BorvikTestCase):
    # At 150 % this screen leaves the workspace too low for a cascade step below the plot
    # window's bars.
    screen = (1600, 1000)

    def check(self, scale):
        s = self.s
        write_project(os.path.join(s.work, "a.bvp"), box_type=1, model="AAA")
        write_project(os.path.join(s.work, "b.bvp"), box_type=0, model="BBB")
        s.start("a.bvp", "b.bvp", scale=scale)
        a = s.a11y()
        first = a.extents(a.child_window(r"^\[1\]vented : Acme AAA$"))
        second = a.extents(a.child_window(r"^\[2\]closed : Acme BBB$"))
        # Kept with the session's folder for a look (BORVIK_E2E_KEEP=1).
        s.screenshot(os.path.join(s.root, f"cascade-{int(scale * 100)}.png"))

        # A cascade step leaves the first window's title bar in sight: at least ten pixels of
        # the program's own, whatever the scale.
        workspace = a.extents(a.workspace())
        step = second.y - first.y
        self.assertGreaterEqual(step, round(10 * scale),
                                f"project 2 at {second} does not stand lower than project 1 "
                                f"at {first} (workspace {workspace})")
        self.assertGreaterEqual(second.x, first.x, f"project 2 at {second}, project 1 at {first}")
        for name, box in (("project 1", first), ("project 2", second)):
            self.assertTrue(workspace.contains(box), f"{name} at {box} leaves the workspace "
                                                     f"{workspace}")

    def test_cascade_at_100_percent(self):
        self.check(1.0)

    def test_cascade_at_150_percent(self):
        self.check(1.5)


if __name__ == "__main__":
    main()
