/*
 * Builds the queries sent to the terminal and sorts the replies out of the bytes that come back,
 * which may be mixed with typed keys. At each ESC in the input, takeStartupReplies tries a
 * graphics reply, then a cursor style reply, then a control sequence; their introducers differ, so
 * at most one can match. A recognised reply is noted in StartupReplies and its bytes erased;
 * everything else stays where it was. No state is kept between calls, so a reply that arrives in
 * pieces is read again from its ESC once more input has been appended.
 */
#include "hosts/terminal/startup_query.h"

#include <vector>

namespace hosts {
namespace {

// Numbers stop growing here, which keeps the multiplication by ten inside an int. It lies above
// largestSize, so a capped number is still refused as a size: 999999 becomes 100000, and sizeOf
// gives nothing.
constexpr int largestNumber = 100000;
constexpr int largestSize = 65535;
constexpr std::size_t mostParameters = 64;
constexpr std::size_t longestGraphicsReply = 4096;
constexpr std::size_t longestStatusReply = 64;
constexpr int mostCursorStyle = 6;

// A control sequence reply: ESC [ (?) Pn ; Pn ... final.
struct ControlReply {
  std::size_t length = 0;
  bool privateMarker = false;
  std::vector<int> parameters;  // an empty parameter is 0
  char final = 0;
};

std::optional<ControlReply> readControlReply(std::string_view input) {
  if (input.size() < 3 || input[0] != '\x1b' || input[1] != '[') return std::nullopt;
  ControlReply reply;
  std::size_t i = 2;
  if (input[i] == '?') {
    reply.privateMarker = true;
    ++i;
  }
  int number = 0;
  for (; i < input.size(); ++i) {
    const char c = input[i];
    if (c >= '0' && c <= '9') {
      number = std::min(largestNumber, number * 10 + (c - '0'));
    } else if (c == ';') {
      // Parameters past the limit are dropped, but reading goes on to the final byte, so the
      // length still covers the whole sequence.
      if (reply.parameters.size() < mostParameters) reply.parameters.push_back(number);
      number = 0;
    } else if (c >= 0x40 && c <= 0x7E) {
      // The last number has no semicolon after it and is stored here. A sequence without digits,
      // such as ESC [ A, therefore has one parameter, 0.
      if (reply.parameters.size() < mostParameters) reply.parameters.push_back(number);
      reply.final = c;
      reply.length = i + 1;
      return reply;
    } else {
      return std::nullopt;
    }
  }
  // The input ended before a final byte: the sequence may still be arriving, so the caller leaves
  // it in place.
  return std::nullopt;
}

std::optional<PixelSize> sizeOf(int width, int height) {
  if (width <= 0 || height <= 0 || width > largestSize || height > largestSize) return std::nullopt;
  return PixelSize{width, height};
}

// Whether a control sequence is one of the replies, noting what it says.
bool takeControlReply(const ControlReply& reply, StartupReplies& replies) {
  const std::vector<int>& p = reply.parameters;
  if (reply.privateMarker && reply.final == 'c') {
    replies.deviceAttributes = true;
    for (const int attribute : p) {
      if (attribute == 4) replies.sixel = true;
    }
    return true;
  }
  if (reply.privateMarker && reply.final == 'S' && !p.empty() && p[0] == 2) {
    // 2 ; status ; width ; height, status 0 for success.
    if (p.size() == 4 && p[1] == 0) replies.sixelLimit = sizeOf(p[2], p[3]);
    // A refusal is consumed as well, leaving the limit unset.
    return true;
  }
  if (!reply.privateMarker && reply.final == 't' && p.size() == 3 && (p[0] == 4 || p[0] == 6)) {
    // 4 ; height ; width of the text area, 6 ; height ; width of a cell.
    (p[0] == 4 ? replies.textArea : replies.cell) = sizeOf(p[2], p[1]);
    return true;
  }
  return false;
}

// ESC _ G keys ; message ESC \, the length of the whole reply; nothing while incomplete.
std::optional<std::size_t> takeGraphicsReply(std::string_view input, StartupReplies& replies) {
  if (input.size() < 3 || input.substr(0, 3) != "\x1b_G") return std::nullopt;
  const std::size_t end = input.substr(0, longestGraphicsReply).find("\x1b\\");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view body = input.substr(3, end - 3);
  const std::size_t semicolon = body.find(';');
  const std::string_view keys = body.substr(0, semicolon);
  const std::string_view message = semicolon == std::string_view::npos ? "" : body.substr(semicolon + 1);
  bool ours = false;
  for (std::size_t from = 0; from <= keys.size();) {
    const std::size_t comma = std::min(keys.find(',', from), keys.size());
    // The whole key must match, so i=310 does not count as the query's id.
    if (keys.substr(from, comma - from) == "i=31") ours = true;
    from = comma + 1;
  }
  if (ours && message == "OK") replies.kittyGraphics = true;
  return end + 2;
}

// ESC P 1 $ r Ps SP q ESC \: the cursor's style; the length of the whole reply, nothing while
// incomplete or where it is some other device control string. 0 for "valid" as DEC
// documents it, 1 as xterm and its followers send it.
std::optional<std::size_t> takeStatusReply(std::string_view input, StartupReplies& replies) {
  if (input.size() < 2 || input.substr(0, 2) != "\x1bP") return std::nullopt;
  const std::size_t end = input.substr(0, longestStatusReply).find("\x1b\\");
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view body = input.substr(2, end - 2);
  if (!body.starts_with("1$r") && !body.starts_with("0$r")) return std::nullopt;
  body.remove_prefix(3);
  // A status reply about another setting is consumed without noting a style.
  if (!body.ends_with(" q")) return end + 2;
  body.remove_suffix(2);
  int style = 0;
  for (const char c : body) {
    if (c < '0' || c > '9') return end + 2;
    style = std::min(largestNumber, style * 10 + (c - '0'));
  }
  if (!body.empty() && style <= mostCursorStyle) replies.cursorStyle = style;
  return end + 2;
}

}  // namespace

bool insideMultiplexer(const char* term, const char* tmux, const char* sty) {
  // A variable that is set but empty counts as unset.
  if ((tmux && *tmux) || (sty && *sty)) return true;
  const std::string_view name = term ? term : "";
  return name.starts_with("screen") || name.starts_with("tmux");
}

std::string startupQuery(bool multiplexer) {
  std::string query;
  if (!multiplexer) {
    query += kittyGraphicsQuery;
    query += cursorStyleQuery;
  }
  // The limits go last because they end in the device attributes query, whose reply makes ask()
  // stop reading.
  return query + limitsQuery();
}

std::string limitsQuery() {
  std::string query;
  for (const std::string_view part :
       {sixelGeometryQuery, textAreaQuery, cellSizeQuery, deviceAttributesQuery}) {
    query += part;
  }
  return query;
}

void takeStartupReplies(std::string& input, StartupReplies& replies) {
  std::size_t at = 0;
  while ((at = input.find('\x1b', at)) != std::string::npos) {
    const std::string_view rest = std::string_view(input).substr(at);
    if (const std::optional<std::size_t> length = takeGraphicsReply(rest, replies)) {
      // The following bytes move down to `at`, so the search resumes there without advancing.
      // `rest` views the old contents and must be taken anew.
      input.erase(at, *length);
      continue;
    }
    if (const std::optional<std::size_t> length = takeStatusReply(rest, replies)) {
      input.erase(at, *length);
      continue;
    }
    if (const std::optional<ControlReply> reply = readControlReply(rest)) {
      if (takeControlReply(*reply, replies)) {
        input.erase(at, reply->length);
        continue;
      }
    }
    // Steps over this ESC only, so a key or an unfinished reply stays and later replies are still
    // found.
    ++at;
  }
}

}  // namespace hosts
