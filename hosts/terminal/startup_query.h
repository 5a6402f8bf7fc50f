#pragma once
// The one query the terminal host sends at its start, and the reader of its replies. It
// asks, in this order, whether the terminal speaks kitty's graphics protocol, the cursor's
// style (DECRQSS for DECSCUSR), the largest sixel image it draws (XTSMGRAPHICS), the size
// of its text area and of a cell in pixels, and its primary device attributes (DA1). Every
// terminal answers DA1 and answers in order, so DA1's reply closes the others: what has not
// come by then is not coming. After a resize the limits are asked again the same way.

#include <optional>
#include <string>
#include <string_view>

namespace hosts {

// A graphics query for a 1x1 image that is never kept; kitty answers "OK" under this id.
inline constexpr std::string_view kittyGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view cursorStyleQuery = "\x1bP$q q\x1b\\";
inline constexpr std::string_view sixelGeometryQuery = "\x1b[?2;1;0S";
inline constexpr std::string_view textAreaQuery = "\x1b[14t";
inline constexpr std::string_view cellSizeQuery = "\x1b[16t";
inline constexpr std::string_view deviceAttributesQuery = "\x1b[c";

// tmux and screen take an application program command (ESC _ ... ESC \) as the window's
// title, so there the graphics query would rename the user's window; neither passes kitty's
// protocol on anyway. screen hands a device control string to the terminal outside, whose
// answer would come after screen's own. `term` and the two variables may be null.
bool insideMultiplexer(const char* term, const char* tmux, const char* sty);

// The whole query; inside a multiplexer without the graphics and cursor style queries.
std::string startupQuery(bool multiplexer);
// What a resize may change: the sixel limit and the sizes, closed by DA1.
std::string limitsQuery();

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct StartupReplies {
  bool deviceAttributes = false;  // DA1 came: the rest has come too, or never will
  bool sixel = false;             // DA1 lists 4
  bool kittyGraphics = false;     // the graphics query was answered OK
  std::optional<PixelSize> sixelLimit;
  std::optional<PixelSize> textArea;
  std::optional<PixelSize> cell;
  std::optional<int> cursorStyle;  // DECSCUSR's parameter for the cursor as it is
  bool operator==(const StartupReplies&) const = default;
};

// Takes every complete reply out of `input` into `replies`; what is left (keys typed
// meanwhile, a reply still arriving) stays in order. Sizes of 0 or past 65535 are no size.
void takeStartupReplies(std::string& input, StartupReplies& replies);

}  // namespace hosts
