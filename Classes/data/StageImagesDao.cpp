/*
 * Fetches the pictures belonging to one stage and success number, mapping result columns to fields
 * by position.
 */
#include "StageImagesDao.h"

void StageImagesDao::setAllValue(StageImage& image, SQLite::Statement& statement) {
    image.set_stage_code(statement.getColumn(0).getString());
    image.set_success_number(statement.getColumn(1).getInt());
    image.set_sequence(statement.getColumn(2).getInt());
    image.set_file_name(statement.getColumn(3).getString());
    image.set_title(statement.getColumn(4).getString());
    image.set_description(statement.getColumn(5).getString());
}

std::vector<StageImage> StageImagesDao::selectByCodeAndNumber(const std::string& stage_code,
                                                              const int32_t& success_number) {
    // The two placeholders take the arguments in the order given, stage code first and number
    // second. Changing the column list means changing the indexes in setAllValue too.
    return selectAll(std::string("SELECT stage_code,success_number,sequence,file_name,title,description FROM "
                                 "stage_images") +
                         " WHERE stage_code = ? AND success_number = ?",
                     stage_code, success_number);
}
