#pragma once
// Inside tmux the start-up query is answered by tmux, not by the terminal the user attached
// from: tmux 3.4 and later say sixel whatever that terminal shows, and would turn the
// picture into placeholders there. tmux knows what its client's terminal can do, and says so
// in the format #{client_termfeatures}.

#include <string_view>

namespace hosts {

// Whether the terminal of tmux's client shows sixel images, as `tmux display-message -p`
// tells; false where tmux cannot be asked or does not answer in time.
bool tmuxClientShowsSixel();

// Whether a list of tmux's terminal features ("256,RGB,sixel,title") holds "sixel".
bool featuresHoldSixel(std::string_view features);

}  // namespace hosts
