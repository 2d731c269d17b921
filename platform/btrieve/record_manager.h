// The record manager: one call with an operation code, a 128-byte position
// block the caller owns, a data buffer with its length (in and out), a key
// buffer with its length and a key number; the answer is a status
// (platform/btrieve/status.h). Tables are files of platform/btrieve/table_file.h
// named by DOS paths of the session. Record and file locks hold between
// position blocks and between processes (docs/btrieve.md).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zbtrieve {

inline constexpr uint16_t kOpOpen = 0;
inline constexpr uint16_t kOpClose = 1;
inline constexpr uint16_t kOpInsert = 2;
inline constexpr uint16_t kOpUpdate = 3;
inline constexpr uint16_t kOpDelete = 4;
inline constexpr uint16_t kOpGetEqual = 5;
inline constexpr uint16_t kOpGetNext = 6;
inline constexpr uint16_t kOpGetPrevious = 7;
inline constexpr uint16_t kOpGetGreater = 8;
inline constexpr uint16_t kOpGetGreaterOrEqual = 9;
inline constexpr uint16_t kOpGetLess = 10;
inline constexpr uint16_t kOpGetLessOrEqual = 11;
inline constexpr uint16_t kOpGetFirst = 12;
inline constexpr uint16_t kOpGetLast = 13;
inline constexpr uint16_t kOpCreate = 14;
inline constexpr uint16_t kOpStat = 15;
inline constexpr uint16_t kOpGetPosition = 22;
inline constexpr uint16_t kOpGetDirect = 23;
inline constexpr uint16_t kOpStepNext = 24;
inline constexpr uint16_t kOpStop = 25;
inline constexpr uint16_t kOpVersion = 26;
inline constexpr uint16_t kOpUnlock = 27;
inline constexpr uint16_t kOpStepFirst = 33;
inline constexpr uint16_t kOpStepLast = 34;
inline constexpr uint16_t kOpStepPrevious = 35;
// Added to a get or step: lock the record read (a position block holds one
// record lock; its next locking read, an update or delete of the record, an
// unlock or the close releases it). 100 and 300 are taken as 200 and 400:
// the record manager never waits for a lock.
inline constexpr uint16_t kLockBias = 200;

// Open modes (the key number of an open).
inline constexpr int8_t kOpenNormal = 0;
inline constexpr int8_t kOpenReadOnly = -2;
inline constexpr int8_t kOpenExclusive = -4;

inline constexpr size_t kPositionBlockSize = 128;

int Call(uint16_t operation, void* positionBlock, void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength,
         int8_t keyNumber);

// Closes every table this process has open (the stop operation).
void CloseAll();

}  // namespace zbtrieve
