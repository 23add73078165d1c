/*
 * Queries one man's lines as soon as the list is constructed.
 */
#include "MenInfomationList.h"

#include "MensInfomationDao.h"

MenInfomationList::MenInfomationList(const std::string& code) : men_code(code) { init(); }

MenInfomationList::~MenInfomationList() = default;

void MenInfomationList::init() {
    men_infomations.clear();
    load();
}

// The assignment replaces the whole vector, so repeated loads do not pile up.
void MenInfomationList::load() {
    MensInfomationDao dao;
    men_infomations = dao.selectByMenCode(men_code);
}
