/*
 * Prepares a stage picture's stored text and file name for display.
 */
#include "StageImage.h"

#include "StringUtils.h"
#include "engine/FileUtils.h"

const std::string StageImage::SINGLE_DIR = "img/success/";

StageImage::StageImage() = default;

StageImage::~StageImage() = default;

std::string StageImage::getDescription() const {
    // Converts a copy on each call, so _description keeps its stored form.
    return Qel::StringUtils::replaceByNewline(_description, Qel::StringUtils::NEW_LINE_STR);
}

std::string StageImage::getFileFullPath() const {
    return engine::FileUtils::getInstance()->fullPathForFilename(SINGLE_DIR + _file_name);
}
