#include "hosts/common/dropped_file.h"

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

}  // namespace hosts
