#pragma once
// Placement of the two database files: the packaged copies among the resources and the
// copies in the writable directory that the game opens.
#include <string>

#include "SaveDataCheck.h"

namespace Qel {

class DatabaseUtils {
public:
    DatabaseUtils() = delete;

    static const std::string SAVE_DATA_FILENAME;    // "save_data.sqlite"
    static const std::string STATIC_DATA_FILENAME;  // "static_data.sqlite"

    static std::string getResourcesSaveDataPath();
    static std::string getResourcesStaticDataPath();
    static std::string getMovedSaveDataPath();
    static std::string getMovedStaticDataPath();

    // Whether the save database already lies in the writable directory (a returning player).
    static bool isExistMovedResourcesSaveData();

    // Copies the save database when it is missing in the writable directory and the content
    // database every time (a folder in the content database's place is moved aside first).
    // False when a copy failed: start-up must then stop before any database is opened.
    static bool initDatabases();

    // What a look at the save database in the writable directory found (SaveDataCheck.h).
    using SaveDataState = Qel::SaveDataState;
    // The tables a save database must hold.
    static const char* const SAVE_DATA_TABLES[7];

    // Checks the save database in the writable directory (Qel::SaveDataCheck), mending what
    // can be mended without loss in one transaction; `reason` (when given) receives what was
    // found and mended, "ok" for nothing.
    static SaveDataState checkMovedSaveData(std::string* reason = nullptr);

    // Moves the save database, and any side file beside it, to the first free name
    // "save_data.sqlite.damaged-N" (N from 1) in the same directory, so that nothing is lost
    // and a fresh copy can take its place. Returns the new path, or "" when it could not be
    // moved.
    static std::string setAsideMovedSaveData();

    // Whether the save database holds a player row.
    static bool isExistPlayerStateSaveData();

    // count question marks joined by commas: 0 "", 1 "?", 3 "?,?,?".
    static std::string generatePlaceHolder(const unsigned long& count);
};

}  // namespace Qel
