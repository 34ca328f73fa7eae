#pragma once

class QQuickItem;

// A view's layouts worked out now, not at the next frame.
namespace ContentHeight {

// Polishes every item under and including `view`, inner items first, so each
// layout sees its children's sizes and the view's implicit height is what its
// content asks for. A hidden window draws no frames, so its layouts would
// otherwise keep the sizes of what they last showed.
void polish(QQuickItem& view);

} // namespace ContentHeight
