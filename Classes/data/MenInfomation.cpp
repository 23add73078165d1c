/*
 * Defines the defaulted constructor and destructor of a pure data class.
 */
#include "MenInfomation.h"

MenInfomation::MenInfomation() = default;

MenInfomation::~MenInfomation() = default;
