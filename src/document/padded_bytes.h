#pragma once
// Bytes that the index reads in place: simdjson reads up to kPadding bytes
// past the end of a text, so a text shared with the index must have that many
// zero bytes after it inside its own allocation. A file's text read this way
// lives once, in the array that the source box and the index both share.
#include <QByteArray>
#include <string_view>

// A copy of bytes in an array whose allocation holds kPadding zero bytes
// after them (the copy a file's text needs anyway, out of the page cache).
QByteArray PaddedBytes(std::string_view bytes);

// An array of size bytes, not yet written, with the zero padding after them,
// for a reader that fills it in place.
QByteArray PaddedArray(qsizetype size);

// Whether the kPadding bytes after the array's size lie within its allocation
// and are zero. Only a reader that keeps a share of the array may rely on
// the answer: an array no one else shares may grow into that room.
bool HasZeroPadding(const QByteArray& bytes);
