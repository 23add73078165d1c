#pragma once
// Placement of the two database files: the packaged copies among the resources and the
// copies in the writable directory that the game opens.
#include <string>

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
    // database every time. False when a copy failed: start-up must then stop before any
    // database is opened.
    static bool initDatabases();

    // Whether the save database holds a player row.
    static bool isExistPlayerStateSaveData();

    // count question marks joined by commas: 0 "", 1 "?", 3 "?,?,?".
    static std::string generatePlaceHolder(const unsigned long& count);
};

}  // namespace Qel
