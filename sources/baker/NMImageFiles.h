// Loading and saving the baker's images as 8-bit RGB files through the host's bitmaps (TIF, TGA, BMP,
// chosen by the saver ID on saving and by the content on loading). Row 0 of an image is the first
// row of its file, without a flip.
//
// Encodings: a vector image is a tangent-space normal map (NMNormalCode.h, red, green and blue
// carrying x, y and z); a grey image has red = green = blue (NMGreyCode.h). choice: a coloured file
// loaded as grey gives the mean of its three channels.
//
// Runs on the baking worker's thread; the bitmaps are local to each call.
#pragma once
#include "ge_filename.h"
#include "ge_types.h"
#include "sources/baker/NMImage1.h"
#include "sources/baker/NMImage3.h"

class BaseThread;

// The image becomes the size of the file's bitmap and holds its decoded pixels. FALSE when no bitmap
// can be had, the host cannot read the file, the file has no texels, or the image cannot be
// initialised; the image is then empty.
Bool NMLoadImage(NMImage1& image, const Filename& name);
Bool NMLoadImage(NMImage3& image, const Filename& name);

// Writes the image as a 24-bit RGB file with the host saver saverId (1100 TIF, 1101 TGA, 1102 BMP).
// depth is the bits per channel and must be 8. bt (may be null) is asked before every row; a stop
// request writes no file. FALSE when the image is empty (a map that is switched on must be written),
// when no bitmap can be made, on a stop request, or when the host does not write the file.
Bool NMSaveImage(const NMImage1& image, const Filename& name, LONG saverId, LONG depth, BaseThread* bt);
Bool NMSaveImage(const NMImage3& image, const Filename& name, LONG saverId, LONG depth, BaseThread* bt);
