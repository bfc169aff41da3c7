// The picture that fills both browse dialogs: a 600 x 400 pixel vertical
// gradient, pure blue over the top eighth, darkening evenly to black at three
// quarters of the height and black below, with a faint noise.
#pragma once

#include "platform/window/Window.h"

inline constexpr int kBrowsePictureWidthPixels = 600;
inline constexpr int kBrowsePictureHeightPixels = 400;

// The colour of the gradient, without noise, on pixel row `row`.
platform::Color BrowseGradientColor(int row);

// Draws the picture at its own size from the box's upper-left corner, cut off
// at the box's edges (nothing is stretched).
void PaintBrowsePicture(platform::PictureBox& box);
