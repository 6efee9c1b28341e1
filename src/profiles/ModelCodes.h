// The model codes of the adapter family. Profiles carry them as "NICType".
#pragma once

inline constexpr int kModelUnsupported = 0;
// An adapter key that cannot be read as an adapter's: unsupported as well.
inline constexpr int kModelUnusable = 1;
inline constexpr int kModelSerialFamily = 2;
inline constexpr int kModelMx30B = 3;
inline constexpr int kModelMx40 = 4;
inline constexpr int kModelMx20 = 5;
inline constexpr int kModelMx10 = 6;
inline constexpr int kModelMx50 = 8;
