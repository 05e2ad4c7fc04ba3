#pragma once

#include <vector>

class QPushButton;

namespace tavrin {

// The buttons carry the platform's font. Where a desktop font is larger than
// the design's buttons allow, a button's font is shrunk, in the platform's
// family and style and only as far as its caption needs, until the caption
// fits inside the button's frame with room on each side. A button whose
// caption fits keeps the platform's font as it is, and goes on following it.
void fitButtonCaptions(const std::vector<QPushButton*>& buttons);

} // namespace tavrin
