// The page's controls for keyboard users. Every key on the screen is the program's (Tab
// among them, in a reply), so one key that the program has no use for, F10, moves the focus
// to the controls; there the keys are the page's, as on any page (Tab, Enter, Space), and
// Escape gives the focus back to the program.

export const controlsKey = "F10";

export class Controls {
  // `toProgram()` gives the program the focus again.
  constructor(bar, toProgram) {
    this.bar = bar;
    this.toProgram = toProgram;
    window.addEventListener("keydown", (event) => {
      if (event.key !== controlsKey || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) this.focus();
    }, { capture: true });
    // Full screen shows the program alone, so it has the keys there; back from it, the
    // control that was left has the focus again.
    let left = null;
    document.addEventListener("fullscreenchange", () => {
      if (document.fullscreenElement && bar.contains(document.activeElement)) {
        left = document.activeElement;
        this.toProgram();
      } else if (!document.fullscreenElement && left) {
        left.focus();
        left = null;
      }
    });
    // Keys among the controls are the page's, not the program's.
    for (const kind of ["keydown", "keyup", "paste"]) {
      bar.addEventListener(kind, (event) => {
        event.stopPropagation();
        if (kind === "keydown" && event.key === "Escape") {
          event.preventDefault();
          this.toProgram();
        }
      });
    }
  }

  focus() {
    this.bar.querySelector("button:not([hidden]):not([disabled])")?.focus();
  }

  // After a control has acted: a click gives the program its keys back; a key pressed on the
  // control leaves the focus there, as on any page.
  used(event) {
    if (event.detail > 0 || !this.bar.contains(document.activeElement)) this.toProgram();
  }
}
