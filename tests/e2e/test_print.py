"""Print in the plot window, the print dialog confirmed as it comes: the plot goes to the PDF
file the dialog proposes, for a plot type whose title holds a "/" too."""

import os

from harness import BorvikTestCase, main, read_bytes, wait_until, write_project


class Print(BorvikTestCase):
    def test_the_proposed_file_takes_the_print_of_an_eq_filter_plot(self):
        s = self.s
        write_project(os.path.join(s.work, "a.bvp"), box_type=1, model="AAA")
        s.start("a.bvp")
        a = s.a11y()
        a.child_window(r"^\[1\]vented : Acme AAA$")
        plot = a.child_window(r"^Transfer function magnitude \[dB\]$")
        buttons = [n for n in a.find_all(role="push button", within=plot)
                   if a.name(n) != "Print" and not a.name(n).startswith("[")]
        a.click(buttons[0])
        # The eighteenth type of the list, past the group bands.
        s.key(*(["Down"] * 18), "Return")
        plot = a.child_window(r"^Transfer function magnitude \(EQ/Filter\) \[dB\]$")

        a.click(a.find(name="^Print$", role="push button", within=plot))
        s.wait_window(r"^Print$")
        s.key("Return")
        expected = os.path.join(
            s.home, "Transfer function magnitude (EQ-Filter) [dB] - [1]vented : Acme AAA.pdf")
        wait_until(lambda: os.path.exists(expected) and read_bytes(expected).endswith(b"%%EOF\n"),
                   what=f"the print in {expected!r}", session=s)
        self.assertTrue(read_bytes(expected).startswith(b"%PDF"))
        s.wait_no_window(r"^Print$")


if __name__ == "__main__":
    main()
