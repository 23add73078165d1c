/*
 * Fills a Text from the read-only content database, looked up by code.
 */
#pragma once
#include "StaticDataDaoBase.h"
#include "Text.h"

class TextsDao : public StaticDataDaoBase<Text> {
public:
    void setAllValue(Text& entity, SQLite::Statement& statement) override;
    void selectByCode(Text& entity, const std::string& code);
};
