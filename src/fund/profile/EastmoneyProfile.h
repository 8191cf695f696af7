#pragma once

#include "fund/profile/ProfileStatements.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The Eastmoney profile script of a fund (/pingzhongdata/{code}.js) condensed
// into the 28 fields of the profile record the extended pass writes. Each
// part reads the statement that assigns its variable, wherever it stands:
//   0-1   position   (Data_fundSharesPositions): drift, current position
//   2-4   rank       (Data_rateInSimilarPersent): drift over 100 days,
//                     variation, current
//   5-6   size       (Data_fluctuationScale): change over the year, latest quarter
//   7-9   holders    (Data_holderStructure): individuals, institutions, insiders
//   10-15 evaluation (Data_performanceEvaluation): five ratings, their average
//   16-27 manager    (Data_currentFundManager): five abilities, average, name,
//         tenure, tenure return, peer return, CSI 300 return, number of managers
// A part whose statement is missing, unreadable or too short keeps its
// fields empty, so the record always has its 28 fields.
namespace fs {

class ServiceReader;

inline constexpr int kProfileFieldCount = 28;
// The statements of a well-formed script of a fund that is no money fund.
inline constexpr int kProfileStatementCount = 27;

using ProfileFields = std::array<std::string, kProfileFieldCount>;

// The notice of a script that does not hold the 27 statements.
inline constexpr std::string_view kProfileScriptErrorText =
    "错误存在于：程序集_功能_天天基金网_取天天基金信息";

namespace EastmoneyProfile {

// The variables the six parts read, in the record's order.
inline constexpr std::string_view kPositionVariable = "Data_fundSharesPositions";
inline constexpr std::string_view kRankVariable = "Data_rateInSimilarPersent";
inline constexpr std::string_view kSizeVariable = "Data_fluctuationScale";
inline constexpr std::string_view kHoldersVariable = "Data_holderStructure";
inline constexpr std::string_view kEvaluationVariable = "Data_performanceEvaluation";
inline constexpr std::string_view kManagerVariable = "Data_currentFundManager";

// The six part parsers, each on the JSON value of its statement (the text
// after the statement's last "="). Each gives exactly its part's fields.
// Position: the newest point, and its drift against the point 20 points
// earlier or, in a shorter series (real ones hold 18 to 20 points), against
// the oldest one; `pointsCompared`, when given, says over how many points
// the drift runs (0 without a drift).
std::vector<std::string> PositionPart(std::string_view json, int* pointsCompared = nullptr); // 2 fields
std::vector<std::string> RankPart(std::string_view json);       // 3 fields
std::vector<std::string> SizePart(std::string_view json);       // 2 fields
std::vector<std::string> HoldersPart(std::string_view json);    // 3 fields
std::vector<std::string> EvaluationPart(std::string_view json); // 6 fields
std::vector<std::string> ManagerPart(std::string_view json);    // 12 fields

// The record's fields from a script (program text). `missingStatements`,
// when given, receives the variables of the parts whose statement the
// script lacks; a money fund's script (ishb=true) never carries the
// position, rank and evaluation statements, so their absence is no fault.
ProfileFields FieldsOfScript(std::string_view script, std::vector<std::string>* missingStatements = nullptr);

// The fields joined by ",".
std::string RecordText(const ProfileFields& fields);

// The cache-busting "rt" value: Beijing time now minus three calendar
// months, as milliseconds since the epoch (13 digits, ending in "000").
std::string Timestamp();

// The address of a fund's script on the profile service at `baseUrl`.
std::string ScriptUrl(std::string_view baseUrl, std::string_view code);

// Downloads the fund's script and condenses it. An unreachable service or
// an error page gives 28 empty fields, every part's variable missing.
ProfileFields FetchFields(ServiceReader& reader, std::string_view baseUrl, std::string_view code,
                          std::vector<std::string>* missingStatements = nullptr);

// The profile record of the fund as text (FetchFields joined by ",").
std::string Fetch(ServiceReader& reader, std::string_view baseUrl, std::string_view code,
                  std::vector<std::string>* missingStatements = nullptr);

// The notice of a run in which scripts lacked statements, naming them.
std::string MissingStatementsNotice(const std::vector<std::string>& variables);

} // namespace EastmoneyProfile

} // namespace fs
