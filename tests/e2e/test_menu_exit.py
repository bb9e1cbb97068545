"""A refused text still being typed is not judged when a menu opens: the menu opens, nothing is
said, the program runs on, and the entry is judged when an action needs it (quitting)."""

import os

from harness import BorvikTestCase, main, wait_until, write_project
from messages import message_text
from steps import type_in


# Each menu of the menu bar by its key, with an item it shows.
MENUS = (("alt+f", "Exit Program"), ("alt+u", "Signal Gen."), ("alt+w", "Cascade windows"),
         ("alt+h", "Getting started"))


class MenuExit(BorvikTestCase):
    def answer_refusal(self, title, words):
        """One refusal naming `words` opens; answered with Enter, the program runs on and nothing
        else opens."""
        s = self.s
        box, text = message_text(s, title)
        self.assertIn(words, text.lower())
        s.key("Return")
        s.wait_no_window(title)
        self.assertTrue(s.running(), s.program_output())
        self.assertEqual(s.windows(r"^(Error|Warning|Confirm)$"), [])

    def end_correction(self):
        """Opens a vented project on its Vents tab and returns its End correction field."""
        s = self.s
        write_project(os.path.join(s.work, "vented.bvp"), box_type=1)
        s.start("vented.bvp")
        a = s.a11y()
        project = a.child_window(r"^\[1\]")
        a.click(a.find(name="^Vents$", role="page tab", within=project))
        return a.find(name="^End correction$", role="text", within=project)

    def frequency(self):
        """Opens the signal generator and returns its Frequency field."""
        s = self.s
        s.start()
        s.key("alt+s")
        a = s.a11y()
        generator = a.child_window(r"^Signal generator")
        return a.find(name="^Frequency", role="text", within=generator)

    def open_menu_and_stay(self, key, item):
        """Opens a menu of the menu bar by its key: the menu shows, no message opens, and the
        program runs on once the menu is closed."""
        s, a = self.s, self.s.a11y()
        s.key(key)
        opened = wait_until(lambda: ("message" if s.windows(r"^(Error|Warning)$") else None)
                            or ("menu" if a.find_all(name=f"^{item}$", role="menu item") else None),
                            what=f"the menu of {key} with {item!r}", session=s)
        if opened == "message":
            # Answered as a user does: the program must survive it, whatever opened.
            s.key("Return")
            wait_until(lambda: not s.running() or not s.windows(r"^(Error|Warning)$"),
                       what="the message answered", session=s)
            self.fail(f"a message opened instead of the menu of {key}; the program "
                      + ("runs on" if s.running() else f"ended:\n{s.program_output()}"))
        # Out of the menu, then out of the menu bar: the keyboard goes back to the field.
        s.key("Escape")
        wait_until(lambda: not a.find_all(name=f"^{item}$", role="menu item"), what="the menu closed",
                   session=s)
        s.key("Escape")
        self.assertEqual(s.windows(r"^(Error|Warning)$"), [], f"a message opened after {key}")
        self.assertTrue(s.running(), f"the program ended after {key}:\n{s.program_output()}")

    def every_menu_opens(self, field, text):
        """With `text` typed into `field` and not left, each menu of the menu bar opens and
        closes again, and the text stays as typed."""
        type_in(self.s, field, text)
        for key, item in MENUS:
            with self.subTest(key=key):
                self.open_menu_and_stay(key, item)
        self.assertEqual(self.s.a11y().text(field), text)

    def test_a_refused_end_correction_lets_every_menu_open_and_quitting_stops_on_it(self):
        self.every_menu_opens(self.end_correction(), "0")
        # Quitting needs the entry: it stops on the refusal, and the program runs on.
        self.s.key("alt+x")
        self.answer_refusal(r"^Warning$", "end correction")

    def test_a_refused_frequency_lets_every_menu_open(self):
        self.every_menu_opens(self.frequency(), "8o")
        # Leaving for another control of the generator judges it, once.
        self.s.key("Tab")
        self.answer_refusal(r"^Error$", "8o")

    def test_no_popup_dialog_or_menu_judges_a_refused_end_correction(self):
        s, a = self.s, self.s.a11y()
        field = self.end_correction()
        project = a.child_window(r"^\[1\]")
        type_in(s, field, "0")

        def arrow():
            # The list's button lies just right of its edit.
            box = a.extents(field)
            s.move(box.right + 8, box.y + box.height // 2)
            s.press()
            wait_until(lambda: popup() or s.windows(r"^(Error|Warning)$"), what="the list to open", session=s)
            s.release()

        def window_icon():
            box = a.extents(project)
            s.click(box.x + 10, box.y + 10)

        def on(node, button=1):
            box = a.extents(node)
            s.click(box.x + box.width // 2, box.y + box.height // 2, button=button)

        def item(name):
            return lambda: a.find_all(name=name, role="menu item")

        def list_item():
            return a.find_all(name="^Two free ends$", role="list item")

        def window(title):
            return lambda: s.windows(title)

        def shown_windows():
            # Menus and lists are windows of the program the window manager does not manage.
            out = s._x(["xdotool", "search", "--onlyvisible", "--pid", str(s.program.pid)], check=False)
            return len((out or "").split())

        def popup():
            return shown_windows() > plain

        # (way out, what it does, what shows while it is open)
        ways = (
            ("Alt alone", lambda: s.key("alt"), None),
            ("Alt+F", lambda: s.key("alt+f"), item("^Exit Program$")),
            ("a click on a menu title", lambda: on(a.find(name="^File$", role="menu item")),
             item("^Exit Program$")),
            ("the list's arrow", arrow, None),
            ("F4", lambda: s.key("F4"), list_item),
            ("Alt+Down", lambda: s.key("alt+Down"), list_item),
            ("a right click", lambda: on(field, button=3), popup),
            ("the window menu", window_icon, popup),
            ("the toolbar's Windows", lambda: on(a.find(name="^Windows$", role="push button")), popup),
            ("Alt+O", lambda: s.key("alt+o"), window(r"^Options$")),
            ("Ctrl+N", lambda: s.key("ctrl+n"), window(r"^New project")),
            ("Ctrl+O", lambda: s.key("ctrl+o"), window(r"^Select project to open$")),
        )
        for name, way, shows in ways:
            with self.subTest(way=name):
                a.click(field)
                wait_until(lambda: "focused" in a.states(field), what="the field takes the keyboard", session=s)
                plain = shown_windows()
                way()
                if shows is not None:
                    wait_until(lambda: shows() or s.windows(r"^(Error|Warning)$"), what=f"{name} to open",
                               session=s)
                self.assertEqual(s.windows(r"^(Error|Warning)$"), [], f"a message opened on {name}")
                # Out of the menu, list or dialog, and out of the menu bar.
                s.key("Escape")
                if shows is not None:
                    wait_until(lambda: not shows(), what=f"{name} closed", session=s)
                s.key("Escape")
                self.assertEqual(s.windows(r"^(Error|Warning)$"), [], f"a message opened after {name}")
                self.assertEqual(a.text(field), "0")
                self.assertTrue(s.running(), s.program_output())

        # Leaving for another control of the project judges it: one message.
        s.key("Tab")
        self.answer_refusal(r"^Warning$", "end correction")

    def test_escape_closes_the_signal_generator_without_a_word_about_the_frequency(self):
        s, a = self.s, self.s.a11y()
        field = self.frequency()
        type_in(s, field, "8o")
        s.key("Escape")
        wait_until(lambda: not [name for name, _ in a.child_windows() if name.startswith("Signal generator")],
                   what="the signal generator closed", session=s)
        self.assertEqual(s.windows(r"^(Error|Warning)$"), [])
        self.assertTrue(s.running(), s.program_output())


if __name__ == "__main__":
    main()
