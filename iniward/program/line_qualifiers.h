// Whether the qualifier lists of a .DEF line hold for this workstation: each
// category given takes its list's test, the others their DIVUZEDA.INI
// default ([Zavel Menu System]), and the qualifier expression combines them.
#pragma once

#include <string_view>

#include "iniward/engine/models.h"
#include "profile/qualset/qualifier_settings.h"

namespace iniward {

inline constexpr const char* kSettingsSection = "Zavel Menu System";
inline constexpr size_t kSettingsExpressionMax = 511;

// The settings of DIVUZEDA.INI for INIWARD.
profile::QualifierSettings ReadIniwardSettings();

// 0 when the expression is valid, else the evaluator's error code; checked
// once before any file is touched, so that a broken expression never counts
// every qualified line as not holding.
int CheckQualifierExpression(const profile::QualifierSettings& settings);

bool EvalQualifierLists(const QualifierLists& lists, const profile::QualifierSettings& settings);

// INIWARD's own FILE= (mode 2) and DIR= (mode 1) list test: a '!' anywhere
// negates the whole answer; at most 38 items are tested; a list of 256
// characters or more gives 0. 1 or 0.
inline constexpr int kTestDirectories = 1;
inline constexpr int kTestFiles = 2;
int TestPathList(std::string_view list, int mode);

}  // namespace iniward
