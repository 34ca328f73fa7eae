#pragma once

// `tessilor --gallery`: one window showing every control of the design system
// in its states, for a person to look at.
namespace GalleryWindow {

// Shows the gallery and runs until its window closes.
int run();

} // namespace GalleryWindow
