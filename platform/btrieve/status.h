// The record manager's status codes: 0 success, the others what went wrong.
#pragma once

namespace zbtrieve {

// Gives the record manager and its table file code one set of plain int results. Zero is the only
// success value, so a function can test a helper's answer against kOk and pass anything else up
// unchanged, as ParseSpecification does.
inline constexpr int kOk = 0;
inline constexpr int kInvalidOperation = 1;
inline constexpr int kIoError = 2;
inline constexpr int kFileNotOpen = 3;
inline constexpr int kKeyNotFound = 4;
inline constexpr int kDuplicateKey = 5;
inline constexpr int kInvalidKeyNumber = 6;
inline constexpr int kDifferentKeyNumber = 7;
inline constexpr int kInvalidPositioning = 8;
inline constexpr int kEndOfFile = 9;
inline constexpr int kModifiableKey = 10;
inline constexpr int kInvalidFileName = 11;
inline constexpr int kFileNotFound = 12;
inline constexpr int kDiskFull = 18;
inline constexpr int kKeyBufferTooShort = 21;
inline constexpr int kDataBufferLength = 22;
inline constexpr int kPageSizeError = 24;
inline constexpr int kCreateIoError = 25;
inline constexpr int kInvalidKeyPosition = 27;
inline constexpr int kInvalidRecordLength = 28;
// Also the answer when a specification runs out of segment records or asks for more keys or
// segments than the limit.
inline constexpr int kInvalidKeyLength = 29;
inline constexpr int kNotATableFile = 30;
inline constexpr int kInvalidRecordAddress = 43;
inline constexpr int kAccessDenied = 46;
// Covers an autoincrement segment that shares its key or allows duplicates, too.
inline constexpr int kInvalidKeyType = 49;
inline constexpr int kFileExists = 59;
inline constexpr int kRecordChanged = 80;  // another opener deleted the current record
inline constexpr int kRecordLocked = 84;
inline constexpr int kFileLocked = 85;

}  // namespace zbtrieve
