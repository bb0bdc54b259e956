#pragma once
// Draws a textbook-like page: a title band with the page number, paragraphs of text, a figure (a
// diagram, a chart or shapes), a table and margins. Deterministic: the same style draws the same page,
// and different seeds draw visibly different, well-textured pages (good image targets).

#include <opencv2/core.hpp>

#include "tools/pages/PageStyle.h"

namespace arbook {

// The page of `style`, BGR 8-bit, style.width x style.height. Throws std::invalid_argument for a
// size under 64 pixels a side.
cv::Mat drawTextbookPage(const PageStyle& style);

}  // namespace arbook
