#!/usr/bin/python3
"""The editor in a desktop window of its own, beside the program that opened it."""
import harness
from desktop import DesktopTest

EDITOR = "TUVAK editor"
ORIGINAL = ".; a small program\r\nn=1\r\n.if n=1\r\n;one\r\n.end_if\r\n"

# The program leaves the file "going" as soon as the editor shows and draws in its own window, then waits for an answer,
# which it gets only once the editor is left; the file "ok" tells that it was the one typed after that.
BESIDE = """.ver 3
.asks s
%eds prog.prg
.open #1 going
.close #1
i=0
.do(i < 50)
.okno(1,2,2,5,20,0,up|r1)
;drawn beside the editor
.zrus(1)
i+=1
.end_do
.asks s
.if(s == "done") .open ok
.close
bye
"""


class EditorWindowTest(DesktopTest):
    def test_the_program_goes_on_while_the_editor_has_the_keyboard(self):
        (self.dir / "prog.prg").write_bytes(ORIGINAL.encode())
        self.launch(BESIDE)
        # The editor opens once the main window has the keyboard.
        self.type("go")
        self.press("Return")
        editor = self.until(lambda: self.find_window(EDITOR), "the editor's window")
        self.await_file("going")
        self.assertTrue(self.find_window(EDITOR), "the editor stays open while the program goes on")

        self.press("Down", "End")
        self.type("0")
        self.press("F2", "Escape")
        self.until(lambda: not self.find_window(EDITOR), "the editor's window to go")
        self.assertEqual((self.dir / "prog.prg").read_bytes(), ORIGINAL.replace("n=1\r\n", "n=10\r\n", 1).encode())
        self.assertFalse((self.dir / "ok").exists(), "keys of the editor reached the program")

        # Without a window manager nobody gives the keyboard back to the main window.
        self.tool("xdotool", "windowfocus", "--sync", self.window)

        self.type("done")
        self.press("Return")
        self.await_file("ok")
        self.assertEqual(self.exit_code(), 0)
        self.assertNotEqual(editor, self.window)


if __name__ == "__main__":
    harness.main()
