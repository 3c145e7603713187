// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the full-disk test where it may not mount a file system of
// its own: the folder named by QUOTIDOR_SMALL_DISK behaves as a disk of
// QUOTIDOR_SMALL_DISK_BYTES bytes. write(2) into a file there takes what fits
// in the pages left (a short count, as a real file system gives) and then
// fails with ENOSPC. Space is counted as a tmpfs counts it: every file takes
// its size rounded up to whole 4096-byte pages.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr off_t PageSize = 4096;

off_t Pages(off_t bytes)
{
    return (bytes + PageSize - 1) / PageSize;
}

// The pages the files of the folder take.
off_t PagesUsed(const char* folder)
{
    DIR* dir = ::opendir(folder);
    if (!dir)
        return 0;
    off_t pages = 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info {
        };
        const std::string path = std::string(folder) + '/' + entry->d_name;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            pages += Pages(info.st_size);
    }
    ::closedir(dir);
    return pages;
}

// Whether fd is open on a file inside the folder.
bool InFolder(int fd, const char* folder)
{
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    const size_t folderLength = std::strlen(folder);
    return std::strncmp(path, folder, folderLength) == 0 && path[folderLength] == '/';
}

} // namespace

extern "C" {

// The test looks for this to know that the shim is in place.
int quotidor_small_disk_shim = 1;

ssize_t write(int fd, const void* buffer, size_t count)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto realWrite = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
    const char* folder = std::getenv("QUOTIDOR_SMALL_DISK");
    const char* capacity = std::getenv("QUOTIDOR_SMALL_DISK_BYTES");
    struct stat info {
    };
    if (!folder || !capacity || count == 0 || !InFolder(fd, folder) || ::fstat(fd, &info) != 0)
        return realWrite(fd, buffer, count);

    const off_t freePages = Pages(std::atoll(capacity)) - PagesUsed(folder);
    const off_t largest = (Pages(info.st_size) + (freePages > 0 ? freePages : 0)) * PageSize;
    const off_t room = largest - ::lseek(fd, 0, SEEK_CUR);
    if (room <= 0) {
        errno = ENOSPC;
        return -1;
    }
    return realWrite(fd, buffer, count < size_t(room) ? count : size_t(room));
}
}
