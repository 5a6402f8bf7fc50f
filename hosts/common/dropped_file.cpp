#include "hosts/common/dropped_file.h"

#include <sys/stat.h>

#include <system_error>

#include "pc/cp437.h"
#include "pc/short_names.h"

namespace hosts {
namespace {

// `path` below `folder`, as a relative name; nothing if it lies elsewhere.
std::optional<std::filesystem::path> inside(const std::filesystem::path& path,
                                            const std::filesystem::path& folder) {
  if (folder.empty()) return std::nullopt;
  const std::filesystem::path relative =
      path.lexically_normal().lexically_relative(folder.lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  return relative;
}

std::filesystem::path nameToType(const std::filesystem::path& path, const std::filesystem::path& currentDir) {
  if (const auto relative = inside(path, currentDir)) return *relative;
  // The same places reached through a symbolic link.
  std::error_code error;
  const std::filesystem::path realPath = std::filesystem::weakly_canonical(path, error);
  if (error) return path;
  const std::filesystem::path realDir = std::filesystem::weakly_canonical(currentDir, error);
  if (error) return path;
  if (const auto relative = inside(realPath, realDir)) return *relative;
  return path;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The name with each part that cannot be typed given as its short alias in the folder
// before it (below `currentDir` for a relative name); nothing where a part has none.
std::optional<std::string> aliased(const std::filesystem::path& name,
                                   const std::filesystem::path& currentDir) {
  std::filesystem::path folder = name.is_absolute() ? name.root_path() : currentDir;
  std::string typed = name.is_absolute() ? name.root_path().string() : std::string();
  bool first = true;
  for (const std::filesystem::path& part : name.relative_path()) {
    const std::string text = part.string();
    if (text.empty()) continue;
    std::string shown = text;
    if (!pc::fitsCodePage437(text)) {
      const std::optional<std::string> alias = pc::shortAliasOf(folder.string(), text);
      if (!alias) return std::nullopt;
      shown = *alias;
    }
    if (!first) typed += '/';
    typed += shown;
    first = false;
    folder /= part;
  }
  return typed;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path a file: URI names, its %XX escapes decoded; nothing for a malformed one.
std::optional<std::string> uriPath(std::string_view uri) {
  uri.remove_prefix(5);  // "file:"
  if (uri.starts_with("//")) {
    uri.remove_prefix(2);
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    uri.remove_prefix(slash);  // the host, "" or "localhost"
  }
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] != '%') {
      path += uri[i];
      continue;
    }
    if (i + 2 >= uri.size()) return std::nullopt;
    const int high = hexValue(uri[i + 1]), low = hexValue(uri[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return path;
}

// The text as a shell reads one word: quotes taken off, a backslash escaping the next byte
// (but inside single quotes).
std::string shellWord(std::string_view text) {
  std::string word;
  char quote = 0;  // the quote that is open, if any
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote == '\'') {
      if (c == '\'') {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\\' && i + 1 < text.size()) {
      word += text[++i];
    } else if (c == quote) {
      quote = 0;
    } else if (quote == 0 && (c == '\'' || c == '"')) {
      quote = c;
    } else {
      word += c;
    }
  }
  return word;
}

bool isRegularFile(const std::string& path) {
  struct stat info = {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<std::string> droppedFileReply(std::string_view path, const std::filesystem::path& currentDir,
                                            std::size_t room) {
  if (path.empty()) return std::nullopt;
  const std::filesystem::path whole = nameToType(std::filesystem::path(path), currentDir);
  std::string name = whole.string();
  if (!pc::fitsCodePage437(name)) {
    // A line break is never typed, not even through an alias.
    if (name.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    const std::optional<std::string> alias = aliased(whole, currentDir);
    if (!alias) return std::nullopt;
    name = *alias;
  }

  std::string cp437;
  std::string_view rest = name;
  while (!rest.empty()) {
    const std::optional<char32_t> character = pc::decodeUtf8(rest);
    if (!character || *character == U'\n' || *character == U'\r') return std::nullopt;
    const std::optional<std::uint8_t> code = pc::unicodeToCp437(*character);
    if (!code) return std::nullopt;
    cp437 += static_cast<char>(*code);
  }

  // The reply is read as a text item: blanks before it are skipped, spaces after it dropped,
  // and a comma ends it, unless the whole stands between double quotes.
  const bool needsQuotes = cp437.find(',') != std::string::npos || isBlank(cp437.front()) ||
                           cp437.back() == ' ' || cp437.front() == '"';
  if (needsQuotes) {
    if (cp437.find('"') != std::string::npos) return std::nullopt;
    cp437 = '"' + cp437 + '"';
  }
  if (cp437.size() > room) return std::nullopt;
  return cp437;
}

std::optional<std::string> pastedFileReply(std::string_view utf8, const std::filesystem::path& currentDir,
                                           std::size_t room) {
  std::string_view line = utf8.substr(0, utf8.find_first_of("\r\n"));
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  if (line.empty()) return std::nullopt;
  std::optional<std::string> path;
  if (line.starts_with("file:")) {
    path = uriPath(line);
  } else {
    path = shellWord(line);
  }
  if (!path || path->empty()) return std::nullopt;
  // A name that types itself is left to type as pasted.
  if (*path == line && pc::fitsCodePage437(*path)) return std::nullopt;
  const std::filesystem::path file =
      std::filesystem::path(*path).is_absolute() ? std::filesystem::path(*path) : currentDir / *path;
  if (!isRegularFile(file.string())) return std::nullopt;
  return droppedFileReply(file.string(), currentDir, room);
}

}  // namespace hosts
