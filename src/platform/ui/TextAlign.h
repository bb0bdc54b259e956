#pragma once
// How a block of text sits in its rectangle: each line across it, the block of lines up and down it.

namespace arbook {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

}  // namespace arbook
