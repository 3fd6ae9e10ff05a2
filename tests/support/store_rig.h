#pragma once
// Damage and refusals for tests of the store: bytes overwritten in its file
// the way a faulty disk or another program would, and files the test itself
// cannot write even when it runs as root.
#include <cstdint>
#include <string>

namespace qv::test {

// Overwrites `length` bytes from `offset` with bytes of a generator seeded
// with `seed`, so a damage repeats exactly.
void ScribbleOver(const std::string& path, long offset, long length, uint32_t seed);

// Moves the file's change counter on, as any other writer does, so an open
// connection reads the file again instead of what it holds in memory.
void CountAWriteByAnotherProgram(const std::string& path);

// Root writes read-only files anyway; while one of these lives, the calling
// thread keeps to the file modes like anyone else.
class KeepToFileModes {
public:
    KeepToFileModes();
    ~KeepToFileModes();
    KeepToFileModes(const KeepToFileModes&) = delete;
    KeepToFileModes& operator=(const KeepToFileModes&) = delete;

private:
    uint32_t saved_[6] = {};
};

// While one of these lives, the stores opened on this process (from its
// start on) take no more bytes: their writes fail as on a full disk.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

}  // namespace qv::test
