// How much memory the program may still take: the system's available memory and, where the
// process sits in a memory cgroup with a limit, that limit less the cgroup's use (the tightest of
// its own and its ancestors'). A drawing whose backing image does not fit is refused before the
// image is made, so the kernel's out-of-memory killer never ends the program.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct MemoryRoom {
    std::optional<int64_t> system;   // MemAvailable; none when it cannot be read
    std::optional<int64_t> cgroup;   // limit less use; none without a limit or when unreadable
};

// A file's whole text, or none when it cannot be read.
using ReadTextFile = std::function<std::optional<std::string>(const std::string &path)>;

// Reads /proc/meminfo, /proc/self/cgroup and the cgroup's files (version 2, or version 1's memory
// controller) through readFile. Figures saturate instead of overflowing; a limit whose use cannot
// be read counts as room in full.
MemoryRoom readMemoryRoom(const ReadTextFile &readFile);

// The bytes a drawing of side pixels needs: its backing image, the rows the fast path counts
// ahead (rowsAhead rows of counts) and, with a palette, the part of the palette file's picture
// shown behind the image (kept at most as large as the image, in full colour).
int64_t drawingBytes(int32_t side, int32_t rowsAhead, bool backgroundPicture = false);

// True when needed bytes fit in the room with a margin left for everything else; with neither
// figure known the answer is yes, as before there was a check.
bool fitsInMemory(int64_t needed, const MemoryRoom &room);
