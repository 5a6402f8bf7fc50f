// The name a picture's BMP gets on the page: one the program can open and a person can type
// at its prompt, which reads code page 437. The picture's own name where each of its
// characters is in code page 437; else a readable form of it, each character outside code
// page 437 written without its marks (Ł as L, ø as o) or in a near one (– as -, ’ as '),
// and dropped where it has none; "picture" where nothing is left; a number where the name
// is taken. Short enough to leave room in the reply.

// The printable characters of code page 437: 32 to 126, then 128 to 255.
const codePage437 = new Set([...Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i)), ...'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\xa0']);
// What the reply or a path would read otherwise: a path separator, a double quote.
const unsafe = new Set(["/", "\\", '"']);
// Letters that keep no base letter once their marks are taken off, and near characters.
const nearest = new Map(Object.entries({
  "Ł": "L", "ł": "l", "Ø": "O", "ø": "o", "Đ": "D", "đ": "d", "Ħ": "H", "ħ": "h", "ı": "i",
  "Œ": "OE", "œ": "oe", "Þ": "Th", "þ": "th", "Ŀ": "L", "ŀ": "l", "ĸ": "k", "ŉ": "n", "Ŋ": "N", "ŋ": "n",
  "‘": "'", "’": "'", "‚": "'", "‛": "'", "“": '"', "”": '"', "„": '"', "‐": "-", "‑": "-", "‒": "-",
  "–": "-", "—": "-", "―": "-", "…": "...", "\u00a0": " ", "\u202f": " ", "\u2009": " ", "\u2007": " ",
}));
// A stem this long leaves most of the reply's 255 characters for whatever is typed with it.
const longestStem = 40;

function typeable(character) {
  return codePage437.has(character) && !unsafe.has(character);
}

function readable(stem) {
  let out = "";
  for (const character of stem) {
    if (typeable(character)) {
      out += character;
      continue;
    }
    const near = nearest.get(character) ?? character.normalize("NFD").replace(/\p{M}/gu, "");
    for (const part of near) if (typeable(part)) out += part;
  }
  return out.replace(/\s+/g, " ").trim();
}

// `name` is the picture's own; `taken` tells whether a name is already in use.
export function bmpNameFor(name, taken = () => false) {
  const dot = name.lastIndexOf(".");
  const stem = dot > 0 ? name.slice(0, dot) : name;
  let shown = [...stem].every(typeable) ? stem.trim() : readable(stem);
  shown = [...shown].slice(0, longestStem).join("").trim();
  // A name that would read as a folder, or as nothing, is no name.
  if (shown === "" || /^\.+$/.test(shown)) shown = "picture";
  let candidate = `${shown}.bmp`;
  for (let number = 2; taken(candidate); ++number) candidate = `${shown} ${number}.bmp`;
  return candidate;
}
