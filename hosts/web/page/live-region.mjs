// What the console says, read out: each line goes into a polite live region as the console
// prints it. A line is read once it is complete (the cursor has gone past it); the line the
// cursor stands on is read when the program waits there, which is where a prompt stands,
// and then only its reply once that is ended. The moments of the graphics screen, which
// has no text, get a short line each.

const cellHeight = 16;
const linesKept = 200;  // the region is for listening, not a record: older lines go

export class ConsoleReader {
  constructor(region) {
    this.region = region;
    this.latest = { rows: [], cursorRow: 0, graphics: false, size: "" };
    this.forget();
    this.graphicsWaits = 0;
    this.building = false;
    this.pictureName = "";
  }

  // What was read of the screen before it changed its mode.
  forget() {
    this.rows = [];
    this.cursorRow = 0;
    this.prompt = null;  // the text of the cursor's row already read, if any
  }

  say(line) {
    const paragraph = document.createElement("p");
    paragraph.textContent = line;
    this.region.append(paragraph);
    while (this.region.childElementCount > linesKept) this.region.firstElementChild.remove();
  }

  lines() {
    return Array.from(this.region.children, (paragraph) => paragraph.textContent);
  }

  // What the program's worker tells of its screen: at each wait for input, at each moment
  // it captures, and at the first frame of a new mode or after a key wait.
  hear({ why, text, width, height, cursor }) {
    this.screenShows(text, width, height, cursor);
    if (why === "wait") this.waits();
    else if (why === "keyWait") this.keyWaitBegins();
  }

  // A screen as it stands: its text rows ("" for graphics), and the cursor's place in the
  // frame's pixels, or null.
  screenShows(text, width, height, cursor) {
    const graphics = width > 0 && text === "";
    const size = `${width}x${height}`;
    if (size !== this.latest.size || graphics !== this.latest.graphics) {
      this.readConsole();
      this.forget();
      this.graphicsWaits = 0;
      // The graphics screen first shows the glyphs and their measuring.
      if (graphics) this.say("Measuring the glyphs");
    }
    const rows = text === "" ? [] : text.split("\n");
    this.latest = { rows, cursorRow: cursor ? Math.floor(cursor.y / cellHeight) : rows.length, graphics, size };
    if (graphics && this.graphicsWaits === 1 && !this.building) {
      this.building = true;
      this.say("Building the mosaic");
    }
  }

  // The program waits for the user: what the console has printed by now is read.
  waits() {
    if (!this.latest.graphics) this.readConsole();
  }

  // A key wait on the graphics screen: the two-tone picture, then the finished mosaic.
  keyWaitBegins() {
    if (!this.latest.graphics) return;
    this.graphicsWaits += 1;
    this.building = false;
    if (this.graphicsWaits === 1) {
      this.say(`Two-tone picture${this.pictureName ? ` of ${this.pictureName}` : ""}. Press a key.`);
    } else if (this.graphicsWaits === 2) {
      this.say("Mosaic done. Press a key.");
    }
  }

  readConsole() {
    const { rows, cursorRow } = this.latest;
    // The rows the console has scrolled away since it was last read: the fewest that leave
    // the rows read before as they were.
    let scrolled = 0;
    const unchanged = (by) => {
      for (let row = by; row < this.cursorRow; ++row) if ((this.rows[row] ?? "") !== (rows[row - by] ?? "")) return false;
      return true;
    };
    while (scrolled < this.cursorRow && !unchanged(scrolled)) ++scrolled;
    const first = this.cursorRow - scrolled;
    for (let row = first; row < cursorRow; ++row) {
      const line = (rows[row] ?? "").trimEnd();
      if (row === first && this.prompt !== null && line.startsWith(this.prompt)) {
        this.replyEnded(line.slice(this.prompt.length).trim());
      } else if (line !== "") {
        this.say(line);
      }
    }
    const current = (rows[cursorRow] ?? "").trimEnd();
    if (cursorRow !== first || this.prompt === null) this.prompt = null;
    if (this.prompt === null && current !== "") {
      this.say(current);
      this.prompt = current;
    }
    this.rows = rows;
    this.cursorRow = cursorRow;
  }

  replyEnded(reply) {
    if (reply !== "") this.say(reply);
    // The last reply to the file's question names the picture, completed as the program does.
    if (this.prompt.startsWith("Please state the bitmap file")) this.pictureName = pictureNameOf(reply);
  }
}

function pictureNameOf(reply) {
  const quoted = /^"([^"]*)"?/.exec(reply);
  const name = quoted ? quoted[1] : reply;
  return name.endsWith(".bmp") ? name : `${name}.bmp`;
}
