#pragma once

// The most each kind of download may bring. A reply that passes its limit is cut while it
// arrives and fails as a network error, so a server cannot fill the memory or the cache with
// one answer. Each limit is far above what its kind holds when the server is honest.
namespace CCDownloadLimits
{
// A host name the lobby answers, a country lookup.
constexpr int addressBytes = 4 * 1024;
// API replies (Graph profiles, friend lists) and anything not named below.
constexpr int replyBytes = 1024 * 1024;
// A profile picture: a small JPEG or PNG thumbnail.
constexpr int photoBytes = 512 * 1024;
// An OBJ model or its texture from the model server: the largest model the game packages is
// 0.3 MB, the largest texture 2.7 MB (a texture has at most 4096 pixels a side).
constexpr int modelBytes = 8 * 1024 * 1024;
} // namespace CCDownloadLimits
