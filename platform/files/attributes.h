// DOS attributes and time stamps of host entries. Read-only is the owner's
// missing write bit; a directory is a directory; a name starting with '.' is
// hidden; every file carries the archive bit. Hidden, system and archive
// cannot be set: the host has no place for them.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string_view>

#include "platform/dos.h"

namespace zdos::files {

uint8_t AttributesOf(std::string_view hostName, const struct stat& st);
dos::FileStamp StampOf(time_t when);

}  // namespace zdos::files
