#pragma once
// Addresses on the game server. SERVER_BASE is the compiled-in GAME_SERVER_BASE_DEFAULT, or
// the environment variable GAME_SERVER_BASE when it is set and ends with "/". The others are
// built from it. They are read at start; reload() reads the environment again.
#include <string>

namespace UrlParam {

extern const std::string& SERVER_BASE;
extern const std::string& SERVER_API_DIR;
extern const std::string& GET_GMT_DATE;
extern const std::string& CREATE_PLAYER;
extern const std::string& SUPPORT;
extern const std::string& CREDIT;
extern const std::string& POLICY;

void reload();

}  // namespace UrlParam
