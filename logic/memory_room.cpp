#include "memory_room.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace {

constexpr int64_t kMargin = int64_t(64) << 20;   // for the windows, the libraries and the rest

// Memory figures come from files anyone with the rights can write; sums and products of them
// stop at the largest figure instead of overflowing. Both arguments are at least 0.
int64_t saturatingAdd(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

std::optional<int64_t> wholeNumber(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || rest != end || text.empty() || value < 0)
        return std::nullopt;
    return value;
}

// The cgroup that holds the memory controller: version 1's "memory" line ("4:memory:/path") where
// there is one (also on hybrid systems, where "0::/path" names a version 2 group without it),
// otherwise version 2's ("0::/path"). The flag says version 2.
std::optional<std::pair<std::string, bool>> cgroupOf(const std::string &procSelfCgroup)
{
    std::istringstream lines(procSelfCgroup);
    std::optional<std::pair<std::string, bool>> unified;
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (path.empty() || path[0] != '/')
            continue;
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            unified = std::pair{path, true};
            continue;
        }
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');)
            if (name == "memory")
                return std::pair{path, false};
    }
    return unified;
}

// The page cache the kernel drops before it would kill anything: not counted as used.
int64_t reclaimable(const std::optional<std::string> &memoryStat, bool v2)
{
    if (!memoryStat)
        return 0;
    const std::string key = v2 ? "inactive_file " : "total_inactive_file ";
    std::istringstream lines(*memoryStat);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key, 0) == 0)
            return wholeNumber(line.substr(key.size())).value_or(0);
    return 0;
}

std::optional<int64_t> memAvailableBytes(const std::string &meminfo)
{
    std::istringstream lines(meminfo);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        std::istringstream fields(line.substr(13));
        std::string number, unit;
        fields >> number >> unit;
        const std::optional<int64_t> kb = wholeNumber(number);
        if (!kb || unit != "kB" || *kb > (INT64_MAX >> 10))
            return std::nullopt;
        return *kb << 10;
    }
    return std::nullopt;
}

std::optional<int64_t> cgroupRoomBytes(const std::string &limit, const std::optional<std::string> &usage)
{
    const std::optional<int64_t> max = wholeNumber(limit);   // "max" (no limit) reads as none
    // Version 1 writes a number near 2^63 for "no limit".
    if (!max || *max >= (int64_t(1) << 62))
        return std::nullopt;
    // A use that cannot be read still leaves the limit: the room is at most that.
    const std::optional<int64_t> used = usage ? wholeNumber(*usage) : std::nullopt;
    return std::max<int64_t>(0, *max - used.value_or(0));
}

}   // namespace

MemoryRoom readMemoryRoom(const ReadTextFile &readFile)
{
    MemoryRoom room;
    if (const auto meminfo = readFile("/proc/meminfo"))
        room.system = memAvailableBytes(*meminfo);

    const auto self = readFile("/proc/self/cgroup");
    const auto cgroup = self ? cgroupOf(*self) : std::nullopt;
    if (!cgroup)
        return room;
    const auto &[path, v2] = *cgroup;
    const std::string root = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
    const char *limitFile = v2 ? "/memory.max" : "/memory.limit_in_bytes";
    const char *usageFile = v2 ? "/memory.current" : "/memory.usage_in_bytes";
    // The process's own cgroup and every one above it: the tightest room counts.
    for (std::string dir = path;;) {
        const std::string base = root + (dir == "/" ? "" : dir);
        if (const auto limit = readFile(base + limitFile))
            if (const auto free = cgroupRoomBytes(*limit, readFile(base + usageFile))) {
                const int64_t withCache = saturatingAdd(*free, reclaimable(readFile(base + "/memory.stat"), v2));
                room.cgroup = room.cgroup ? std::min(*room.cgroup, withCache) : withCache;
            }
        if (dir == "/" || dir.empty())
            break;
        const size_t slash = dir.find_last_of('/');
        dir = slash == 0 ? "/" : dir.substr(0, slash);
    }
    return room;
}

int64_t drawingBytes(int32_t side, int32_t rowsAhead, bool backgroundPicture)
{
    // At most (2^31)^2 * 4 = 2^64 for each part: counted in unsigned, then capped.
    const auto bytes = [](int32_t rows, int32_t columns) {
        const uint64_t n = uint64_t(std::max(rows, 0)) * uint64_t(std::max(columns, 0));
        return n > uint64_t(INT64_MAX) / 4 ? INT64_MAX : int64_t(n * 4);
    };
    const int64_t image = bytes(side, side);
    return saturatingAdd(saturatingAdd(image, bytes(rowsAhead, side)), backgroundPicture ? image : 0);
}

bool fitsInMemory(int64_t needed, const MemoryRoom &room)
{
    const int64_t wanted = saturatingAdd(std::max<int64_t>(needed, 0), kMargin);
    if (room.system && *room.system < wanted)
        return false;
    if (room.cgroup && *room.cgroup < wanted)
        return false;
    return true;
}
