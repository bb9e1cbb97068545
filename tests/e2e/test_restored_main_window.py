"""A main window restored from a saved layout that leaves the screen comes back with its whole
frame, title bar included, on the screen, at any scale."""

import os

from harness import BorvikTestCase, main, wait_until

# Saved layouts (the program's own pixels) whose window leaves the screen: above it, below it,
# left of it.
LAYOUTS = {
    "above": dict(MainLeft=100, MainTop=-300, MainWidth=900, MainHeight=500),
    "below": dict(MainLeft=200, MainTop=750, MainWidth=900, MainHeight=500),
    "left": dict(MainLeft=-400, MainTop=100, MainWidth=900, MainHeight=500),
}


class RestoredMainWindow(BorvikTestCase):
    def write_layout(self, layout):
        folder = os.path.join(self.s.config, "Halvern")
        os.makedirs(folder, exist_ok=True)
        values = dict(layout, PlotLeft=0, PlotTop=0, PlotWidth=400, PlotHeight=300)
        with open(os.path.join(folder, "Borvik Pro.conf"), "w") as out:
            out.write("[Desktop]\n" + "".join(f"{key}={value}\n" for key, value in values.items()))

    def check(self, scale):
        s = self.s
        screen = s.screen_rect()
        for name, layout in LAYOUTS.items():
            with self.subTest(layout=name):
                self.write_layout(layout)
                window = s.start(scale=scale)

                def restored():
                    inner = s.window_geometry(window)
                    # The saved size is taken (it fits the screen), and the frame is known.
                    return (abs(inner.width - layout["MainWidth"] * scale) <= 2 and
                            abs(inner.height - layout["MainHeight"] * scale) <= 2 and
                            s.frame_geometry(window) != inner)

                wait_until(restored, what=f"the main window restored from {name}", session=s)
                try:
                    wait_until(lambda: screen.contains(s.frame_geometry(window)),
                               what=f"the main window's frame on the screen ({name})", session=s)
                except AssertionError:
                    raise AssertionError(
                        f"restored from {name}: frame {s.frame_geometry(window)}, inner "
                        f"{s.window_geometry(window)}, screen {screen}") from None
                s.key("alt+x")
                self.assertEqual(s.wait_exit(), 0, s.program_output())

    def test_at_100_percent(self):
        self.check(1.0)

    def test_at_150_percent(self):
        self.check(1.5)

    def test_placed_again_when_the_frame_changes_later(self):
        # The window manager tells the frame's extents when it likes: here a larger frame
        # comes long after the window was placed, as from a busy window manager.
        s = self.s
        screen = s.screen_rect()
        layout = LAYOUTS["below"]
        self.write_layout(layout)
        window = s.start()
        wait_until(lambda: s.frame_geometry(window) != s.window_geometry(window) and
                   screen.contains(s.frame_geometry(window)),
                   what="the main window restored in its frame", session=s)
        s.set_frame_extents(window, left=4, right=4, top=30, bottom=60)
        try:
            wait_until(lambda: screen.contains(s.frame_geometry(window)),
                       what="the main window's larger frame on the screen", session=s)
        except AssertionError:
            raise AssertionError(f"frame {s.frame_geometry(window)}, inner "
                                 f"{s.window_geometry(window)}, screen {screen}") from None
        inner = s.window_geometry(window)
        self.assertEqual((inner.width, inner.height), (layout["MainWidth"], layout["MainHeight"]))


if __name__ == "__main__":
    main()
