// Typing without a hardware keyboard: a text field, kept under the screen's cursor, that a
// tap on the screen focuses, so that the device brings up its on-screen keyboard. What
// on-screen keyboards, IMEs and dictation put into the field is typed into the reply as keys,
// each character once: while a word is composed it is typed as it grows and mended with
// Backspace as it changes, and once nothing is composed the field is emptied again.
// A hardware key press never reaches the field: the page takes it as a key and stops the
// browser from typing it, so the field then starts afresh.

const modifierKeys = new Set(["Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "CapsLock"]);

export class TouchTyping {
  // `press(key)` types one key by its KeyboardEvent key value: a character, "Enter" or "Backspace".
  constructor(field, press) {
    this.field = field;
    this.press = press;
    this.typed = "";  // what of the field's text has been typed into the reply
    this.composing = false;

    field.addEventListener("keydown", (event) => this.keyDown(event));
    field.addEventListener("beforeinput", (event) => this.beforeInput(event));
    field.addEventListener("input", () => this.follow());
    field.addEventListener("compositionstart", () => { this.composing = true; });
    field.addEventListener("compositionend", () => {
      this.composing = false;
      this.follow();
    });
  }

  focus() {
    if (document.activeElement !== this.field) this.field.focus({ preventScroll: true });
  }

  // At a tap: a device shows its keyboard when a field takes the focus from a touch, also
  // after the user has put the keyboard away while the field kept the focus.
  bringUpKeyboard() {
    if (document.activeElement === this.field && !this.composing) this.field.blur();
    this.focus();
  }

  // Keeps the field over the cursor (its place in percent of the screen), where the device
  // shows what is being composed and scrolls to.
  placeAt(left, top) {
    this.field.style.left = left;
    this.field.style.top = top;
  }

  keyDown(event) {
    // A key that only says text is on its way (Android's keyCode 229, an IME's keys): the
    // text comes as input and is typed from there.
    if (event.isComposing || event.keyCode === 229 || event.key === "Unidentified" || event.key === "Process") {
      event.stopPropagation();
      return;
    }
    if (!modifierKeys.has(event.key)) this.clear();
  }

  beforeInput(event) {
    // Backspace in an empty field deletes nothing, so nothing would be heard of it.
    if (!this.composing && this.field.value === "" && event.inputType.startsWith("deleteContentBackward")) {
      event.preventDefault();
      this.press("Backspace");
    }
  }

  // Types the difference between what was typed and what the field holds now.
  follow() {
    const before = Array.from(this.typed);
    const now = Array.from(this.field.value);
    let same = 0;
    while (same < before.length && same < now.length && before[same] === now[same]) ++same;
    for (let i = before.length; i > same; --i) this.press("Backspace");
    for (const character of now.slice(same)) this.press(character === "\n" || character === "\r" ? "Enter" : character);
    this.typed = this.field.value;
    if (!this.composing) this.clear();
  }

  clear() {
    this.field.value = "";
    this.typed = "";
  }
}
