// The library's shared state for item references: the validation callback
// that may veto a tagged item, and the menu data files that resolving read.
#pragma once

#include <cstddef>
#include <string>

namespace menudata {

class Item;

using ItemValidator = int (*)(Item* item);
// Sets the callback (null switches the check off).
void SETITEMVALIDATIONFUNCTION(ItemValidator validator);

// Files read to resolve references stay open for later references to the
// same file, until the file is written again, changes on disk, or the
// library ends; this frees them.
void FreeResolvedFiles();
size_t ResolvedFileCount();
// A file about to be replaced on disk: the next resolve reads it again.
void ForgetResolvedFile(const std::string& name);

}  // namespace menudata
