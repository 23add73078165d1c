/*
 * Fills a text from its database row through a short-lived TextsDao.
 */
#include "Text.h"

#include "TextsDao.h"

Text::Text(const std::string& code) : _code(code) { load(code); }

void Text::load(const std::string& code) {
    TextsDao dao;
    dao.selectByCode(*this, code);
}
