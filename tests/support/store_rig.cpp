#include "support/store_rig.h"

#include <sqlite3.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <vector>

namespace qv::test {

void ScribbleOver(const std::string& path, long offset, long length, uint32_t seed) {
    std::mt19937 bytes(seed);
    std::vector<char> junk(static_cast<size_t>(length));
    for (char& b : junk) b = static_cast<char>(bytes() & 0xFF);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

void CountAWriteByAnotherProgram(const std::string& path) {
    // The counter: four bytes, big-endian, at offset 24 of the file's header.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char counter[4] = {};
    file.seekg(24);
    file.read(reinterpret_cast<char*>(counter), 4);
    uint32_t n = (uint32_t{counter[0]} << 24) | (uint32_t{counter[1]} << 16) | (uint32_t{counter[2]} << 8) | counter[3];
    ++n;
    for (int i = 0; i < 4; ++i) counter[i] = static_cast<unsigned char>(n >> (24 - 8 * i));
    file.seekp(24);
    file.write(reinterpret_cast<const char*>(counter), 4);
}

namespace {

__user_cap_header_struct Header() { return {.version = _LINUX_CAPABILITY_VERSION_3, .pid = 0}; }

}  // namespace

KeepToFileModes::KeepToFileModes() {
    __user_cap_header_struct header = Header();
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return;
    std::memcpy(saved_, data, sizeof data);
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
    syscall(SYS_capset, &header, data);
}

KeepToFileModes::~KeepToFileModes() {
    __user_cap_header_struct header = Header();
    __user_cap_data_struct data[2] = {};
    static_assert(sizeof data == sizeof saved_);
    std::memcpy(data, saved_, sizeof data);
    if (data[0].permitted != 0 || data[1].permitted != 0) syscall(SYS_capset, &header, data);
}

namespace {

// The system's own files and their methods, but for writes while the disk is
// "full"; the file structure stays the system's, so every other method works
// on it unchanged. A connection keeps the file system it was opened on, so
// this one stays registered, and only refuses while a FullDisk lives.
sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs fullVfs;
const sqlite3_io_methods* systemMethods = nullptr;
sqlite3_io_methods fullMethods;
bool full = false;

int WriteUnlessFull(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    return full ? SQLITE_FULL : systemMethods->xWrite(file, data, amount, offset);
}

int OpenFull(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods) return rc;
    if (!systemMethods) {
        systemMethods = file->pMethods;
        fullMethods = *systemMethods;
        fullMethods.xWrite = WriteUnlessFull;
    }
    if (file->pMethods == systemMethods) file->pMethods = &fullMethods;
    return rc;
}

}  // namespace

FullDisk::FullDisk() {
    if (!systemVfs) {
        systemVfs = sqlite3_vfs_find(nullptr);
        fullVfs = *systemVfs;
        fullVfs.zName = "qv-full-disk";
        fullVfs.xOpen = OpenFull;
        fullVfs.pNext = nullptr;
    }
    sqlite3_vfs_register(&fullVfs, 1);
    full = true;
}

FullDisk::~FullDisk() {
    full = false;
    sqlite3_vfs_register(systemVfs, 1);
}

}  // namespace qv::test
