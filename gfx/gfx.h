#pragma once
// The graphics kit: 320x200 layers of one byte a pixel, layer 0 the screen of mode 13h and
// layers 1..n off-screen in expanded memory, with the drawing operations the program uses.
//
// Pixel (x, y) of a layer is its byte at (320*y + x) modulo 65,536, for any x and y, so reads
// wrap into the next row and past the image. Drawing is clipped to x 0..319, y 0..199;
// reading is not.

#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/layout.h"
#include "pc/machine.h"

// Start the kit with `layers` off-screen layers (and sound slots, which also take EMS
// pages). 0 on success; 4 already initialised, 1 processor below a 386, 2 no EMS driver,
// 3 not enough free EMS pages. A failure allocates nothing.
std::int16_t gfxInit(int layers, int sounds, int bufferKb);
// The text of the last failure, "Operation successful" before any.
std::string gfxErrorText();
void gfxInitVga();
void gfxClearLayer(int layer);
inline void gfxCopyLayer(int source, int destination);
void gfxPset(int layer, int x, int y, int colour);
// gfxPset along a row, x to x + count - 1, in one go.
void gfxPsetRow(int layer, int x, int y, const std::uint8_t* colours, int count);
inline int gfxPoint(int layer, int x, int y);
// A layer's bytes, for reading many pixels: gfxPoint(layer, x, y) is the byte at
// (320*y + x) modulo 65,536. Null for a layer that does not exist, where gfxPoint reads 0.
// Valid until the next call of the kit.
inline const std::uint8_t* gfxLayerPixels(int layer);
inline void gfxCopyBlock(int source, int x1, int y1, int x2, int y2, int destination, int x, int y);
void gfxPrint(int layer, std::string_view text, int x, int y, int colour);
void gfxClose();

// Whether the kit is between a successful gfxInit and gfxClose.
bool gfxIsInitialised();

// The operations the walk makes at every block are inline: their common case is a few
// comparisons and bytes, which a call would cost as much as.
#include "gfx/inline_ops.h"
