/*
 * Turns names that do not fit code page 437 into typeable ASCII aliases, and finds the entry
 * behind an alias again. Nothing is stored between calls: shortAliasOf and entryOfAlias each read
 * the folder anew and number its whole listing through shortAliases, so both directions agree as
 * long as the entries stay the same. The spelling tables feed spelledPrefix, from which aliasParts
 * builds the two halves of an alias. resolveShortAliases applies the lookup to a path part by
 * part, from the left.
 */
#include "pc/short_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include "pc/cp437.h"

namespace pc {
namespace {

// With "~" and a one-digit number, six letters make a stem of eight characters.
constexpr std::size_t stemLetters = 6;
constexpr std::size_t extensionLetters = 8;

// Latin letters with marks, from U+00C0: the letters they are written as without them.
constexpr const char* latinFromC0[] = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",   // C0
    "D", "N", "O",  "O",  "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "ss",  // D0
    "a", "a", "a",  "a",  "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // E0
    "d", "n", "o",  "o",  "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",   // F0
    "A", "a", "A",  "a",  "A", "a", "C",  "c", "C", "c", "C", "c", "C", "c", "D",  "d",   // 100
    "D", "d", "E",  "e",  "E", "e", "E",  "e", "E", "e", "E", "e", "G", "g", "G",  "g",   // 110
    "G", "g", "G",  "g",  "H", "h", "H",  "h", "I", "i", "I", "i", "I", "i", "I",  "i",   // 120
    "I", "i", "IJ", "ij", "J", "j", "K",  "k", "k", "L", "l", "L", "l", "L", "l",  "L",   // 130
    "l", "L", "l",  "N",  "n", "N", "n",  "N", "n", "n", "N", "n", "O", "o", "O",  "o",   // 140
    "O", "o", "OE", "oe", "R", "r", "R",  "r", "R", "r", "S", "s", "S", "s", "S",  "s",   // 150
    "S", "s", "T",  "t",  "T", "t", "T",  "t", "U", "u", "U", "u", "U", "u", "U",  "u",   // 160
    "U", "u", "U",  "u",  "W", "w", "Y",  "y", "Y", "Z", "z", "Z", "z", "Z", "z",  "s",   // 170
};

// Cyrillic from U+0410 (А to я), in Latin letters.
constexpr const char* cyrillicFrom410[] = {
    "A", "B", "V", "G", "D", "E",  "Zh", "Z",  "I",  "Y",    "K", "L", "M", "N", "O",  "P",
    "R", "S", "T", "U", "F", "Kh", "Ts", "Ch", "Sh", "Shch", "",  "Y", "",  "E", "Yu", "Ya",
    "a", "b", "v", "g", "d", "e",  "zh", "z",  "i",  "y",    "k", "l", "m", "n", "o",  "p",
    "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "",  "y", "",  "e", "yu", "ya",
};

// Greek from U+0391 (Α to ω), in Latin letters; U+03A2 is unassigned.
constexpr const char* greekFrom391[] = {
    "A", "V",  "G", "D",  "E",  "Z", "I", "Th", "I", "K", "L", "M", "N", "X", "O", "P", "R",  "",   "S",
    "T", "Y",  "F", "Ch", "Ps", "O", "I", "Y",  "a", "e", "i", "i", "y", "a", "v", "g", "d",  "e",  "z",
    "i", "th", "i", "k",  "l",  "m", "n", "x",  "o", "p", "r", "s", "s", "t", "y", "f", "ch", "ps", "o",
};

// The lookups in spelled() subtract the first code of a range and do no other check, so each table
// must cover its range exactly. A missing comma would join two literals and shift all later
// entries; these checks catch that.
static_assert(std::size(latinFromC0) == 0x180 - 0xC0);
static_assert(std::size(cyrillicFrom410) == 0x450 - 0x410);
static_assert(std::size(greekFrom391) == 0x3CA - 0x391);

bool isAsciiLetterOrDigit(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

// A character in plain letters and digits, or nothing where it has none.
std::string spelled(char32_t c) {
  if (isAsciiLetterOrDigit(c)) return std::string(1, static_cast<char>(c));
  if (c >= 0xC0 && c <= 0x17F) return latinFromC0[c - 0xC0];
  if (c >= 0x410 && c <= 0x44F) return cyrillicFrom410[c - 0x410];
  // The letters U+0401 and U+0451 lie outside the run that the Cyrillic table covers.
  if (c == 0x401) return "Yo";
  if (c == 0x451) return "yo";
  if (c >= 0x391 && c <= 0x3C9) return greekFrom391[c - 0x391];
  return {};
}

// The first `most` letters and digits of a UTF-8 text spelled in ASCII; malformed bytes
// are left out like any character with no spelling.
std::string spelledPrefix(std::string_view utf8, std::size_t most) {
  std::string out;
  // The loop counts on decodeUtf8 shortening the view even when it yields no character.
  while (!utf8.empty() && out.size() < most) {
    if (const std::optional<char32_t> c = decodeUtf8(utf8)) out += spelled(*c);
  }
  // One character can add up to four letters: five letters followed by "Shch" make nine, cut back
  // here to six.
  return out.substr(0, std::min(out.size(), most));
}

// Changes only ASCII capitals, so the bytes of multi-byte UTF-8 characters pass through untouched.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

struct AliasParts {
  std::string stem;
  std::string extension;  // with its dot, or empty
};

AliasParts aliasParts(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A dot at the very start opens no extension; the whole name then counts as stem. Only the last
  // dot splits, and earlier ones vanish in the spelling: "a.tar.日" gives the stem "atar" and, as 日
  // has no spelling, no extension and no dot.
  const bool hasExtension = dot != std::string_view::npos && dot > 0;
  AliasParts parts;
  parts.stem = spelledPrefix(hasExtension ? name.substr(0, dot) : name, stemLetters);
  if (parts.stem.empty()) parts.stem = "file";
  if (hasExtension) {
    const std::string extension = spelledPrefix(name.substr(dot + 1), extensionLetters);
    if (!extension.empty()) parts.extension = "." + extension;
  }
  return parts;
}

// Nothing means the folder could not be opened, while an empty list is an empty folder. The order
// is whatever readdir delivers.
std::optional<std::vector<std::string>> entriesOf(const std::string& folder) {
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

bool exists(const std::string& path) {
  struct stat info = {};
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &info) == 0;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool fitsCodePage437(std::string_view utf8) {
  while (!utf8.empty()) {
    const std::optional<char32_t> c = decodeUtf8(utf8);
    // A NUL is refused whatever the code page says of it. An empty name passes.
    if (!c || !unicodeToCp437(*c) || *c == 0) return false;
  }
  return true;
}

std::vector<std::string> shortAliases(const std::vector<std::string>& names) {
  std::vector<std::string> aliases(names.size());
  std::set<std::string> taken;
  // Names that need no alias are entered too, since an alias must not hide them. Finished aliases
  // need not be added: their stems and extensions hold only letters and digits, so different keys
  // cannot produce the same alias.
  for (const std::string& name : names) taken.insert(lowered(name));
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorting indexes rather than names frees the numbering from the listing's order, yet leaves
  // each result at its name's own place.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
  std::map<std::string, int> lastNumber;  // by lowered stem and extension
  for (const std::size_t i : order) {
    if (fitsCodePage437(names[i])) continue;
    const AliasParts parts = aliasParts(names[i]);
    // A new key starts at 0 and the reference keeps the count for the next name. With foto~1.bmp
    // already in the folder, Фото.bmp becomes Foto~2.bmp and фото.bmp, which shares its lowered
    // key, foto~3.bmp.
    int& number = lastNumber[lowered(parts.stem + "\n" + parts.extension)];
    std::string alias;
    do {
      alias = parts.stem + "~" + std::to_string(++number) + parts.extension;
    } while (taken.count(lowered(alias)) != 0);
    aliases[i] = alias;
  }
  return aliases;
}

std::optional<std::string> shortAliasOf(const std::string& folder, const std::string& name) {
  // Tested first, so that an ordinary name costs no folder read.
  if (fitsCodePage437(name)) return std::nullopt;
  const std::optional<std::vector<std::string>> names = entriesOf(folder);
  if (!names) return std::nullopt;
  const auto found = std::find(names->begin(), names->end(), name);
  if (found == names->end()) return std::nullopt;
  // The whole listing is numbered for one name, because its number depends on its neighbours.
  return shortAliases(*names)[static_cast<std::size_t>(found - names->begin())];
}

std::optional<std::string> entryOfAlias(const std::string& folder, std::string_view alias) {
  // Every alias holds its "~"; a name without one is no alias, and the folder is not read.
  if (alias.find('~') == std::string_view::npos) return std::nullopt;
  const std::optional<std::vector<std::string>> names = entriesOf(folder);
  if (!names) return std::nullopt;
  const std::vector<std::string> aliases = shortAliases(*names);
  const std::string wanted = lowered(alias);
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    if (!aliases[i].empty() && lowered(aliases[i]) == wanted) return (*names)[i];
  }
  return std::nullopt;
}

std::optional<std::string> resolveShortAliases(const std::string& path) {
  if (path.find('~') == std::string::npos) return std::nullopt;
  // The search above found a "~", so the path is not empty and front() is valid.
  std::string resolved = path.front() == '/' ? "/" : "";
  bool changed = false;
  std::size_t at = 0;
  while (at < path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string part = path.substr(at, end - at);
    at = end + 1;
    // Doubled and trailing slashes give empty parts, which are dropped.
    if (part.empty()) continue;
    const std::string folder = resolved;
    std::string real = joined(folder, part);
    // A real entry wins over an alias of the same spelling. For "pics/foto~1.bmp", "pics" exists
    // and is kept; the second part does not, so it is looked up in "pics" and becomes
    // "pics/фото.bmp".
    if (!exists(real)) {
      const std::optional<std::string> entry = entryOfAlias(folder, part);
      // One part that is neither an entry nor an alias voids the whole result, even if earlier
      // parts were replaced.
      if (!entry) return std::nullopt;
      real = joined(folder, *entry);
      changed = true;
    }
    resolved = real;
  }
  // Without a replacement the rebuilt path is withheld, even where it differs from the input in
  // its slashes.
  if (!changed) return std::nullopt;
  return resolved;
}

}  // namespace pc
