#pragma once
// The look at a save database before the game plays on it: what state it is in, with the
// mends that lose nothing (SaveDataMend) made on the way.
#include <string>

namespace Qel {

// What a look at the save database found.
enum class SaveDataState {
    SOUND,       // it opens for writing, its integrity check is "ok" (after rebuilding its
                 // indexes), every table is there with every column and no schema object the
                 // shipped save lacks, every whole number fits what the game reads, the
                 // player row names a girl and a stage the game has, and every key names a
                 // content item (rows of no content removed, missing progress rows put back)
    DAMAGED,     // not a database, damaged pages or schema, tables, columns, rows or values
                 // the game cannot play from, a file that opens read-only though it may be
                 // written, or a folder in the file's place
    UNCHECKED,   // it could not be read for a passing reason (busy, locked, I/O, memory):
                 // left alone
    UNWRITABLE,  // this user may not read or write the file or its folder (or the disk is
                 // full): not damage, but the game cannot be played on it
};

namespace SaveDataCheck {

// Looks at the save database at `path` and mends it where nothing is lost by it; side files
// that are not files (a folder, FIFO, socket or dangling link) are moved aside first.
// `reason` receives what was found and mended: "ok" for nothing, "mended: ..." for a sound
// file that was mended, else the cause.
SaveDataState check(const std::string& path, std::string& reason);

}  // namespace SaveDataCheck
}  // namespace Qel
