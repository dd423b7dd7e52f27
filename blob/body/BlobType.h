#pragma once

namespace wob {

// The six body parts of the blob. The numbers are saved in content.
enum class BlobType { Head = 0, Body = 1, ArmLeft = 2, ArmRight = 3, LegLeft = 4, LegRight = 5 };

inline constexpr int BLOB_TYPE_COUNT = 6;

// The part's name as it reads in messages ("Head", "ArmLeft", ...); "BlobType(n)" for other values.
const char* EnumName(BlobType type);

}  // namespace wob
