#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The Eastmoney profile script of a fund (/pingzhongdata/{code}.js) condensed
// into the 28 fields of the profile record the extended pass writes:
//   0-1   position   (statement 14): drift over 20 days, current position
//   2-4   rank       (statement 19): drift over 100 days, variation, current
//   5-6   size       (statement 20): change over the year, latest quarter
//   7-9   holders    (statement 21): individuals, institutions, insiders
//   10-15 evaluation (statement 23): five ratings and their average
//   16-27 manager    (statement 24): five abilities, average, name, tenure,
//         tenure return, peer return, CSI 300 return, number of managers
// A part whose statement is missing, unreadable or too short keeps its
// fields empty, so the record always has its 28 fields.
namespace fs {

class ServiceReader;

inline constexpr int kProfileFieldCount = 28;
// The statements of a well-formed script.
inline constexpr int kProfileStatementCount = 27;

using ProfileFields = std::array<std::string, kProfileFieldCount>;

// The notice of a script that does not hold the 27 statements.
inline constexpr std::string_view kProfileScriptErrorText =
    "错误存在于：程序集_功能_天天基金网_取天天基金信息";

namespace EastmoneyProfile {

// The script's statements: its pieces between ";". The script ends with
// ";", so a last piece that is empty or blank is no statement.
std::vector<std::string> Statements(std::string_view script);

// The six part parsers, each on the JSON value of its statement (the text
// after the statement's last "="). Each gives exactly its part's fields.
std::vector<std::string> PositionPart(std::string_view json);   // 2 fields
std::vector<std::string> RankPart(std::string_view json);       // 3 fields
std::vector<std::string> SizePart(std::string_view json);       // 2 fields
std::vector<std::string> HoldersPart(std::string_view json);    // 3 fields
std::vector<std::string> EvaluationPart(std::string_view json); // 6 fields
std::vector<std::string> ManagerPart(std::string_view json);    // 12 fields

// The record's fields from a script (program text). `wellFormed`, when
// given, tells whether the script held exactly the 27 statements.
ProfileFields FieldsOfScript(std::string_view script, bool* wellFormed = nullptr);

// The fields joined by ",".
std::string RecordText(const ProfileFields& fields);

// The cache-busting "rt" value: Beijing time now minus three calendar
// months, as milliseconds since the epoch (13 digits, ending in "000").
std::string Timestamp();

// The address of a fund's script on the profile service at `baseUrl`.
std::string ScriptUrl(std::string_view baseUrl, std::string_view code);

// Downloads the fund's script and condenses it. An unreachable service or
// an error page gives 28 empty fields and wellFormed false.
ProfileFields FetchFields(ServiceReader& reader, std::string_view baseUrl, std::string_view code,
                          bool* wellFormed = nullptr);

// The profile record of the fund as text (FetchFields joined by ",").
std::string Fetch(ServiceReader& reader, std::string_view baseUrl, std::string_view code,
                  bool* wellFormed = nullptr);

} // namespace EastmoneyProfile

} // namespace fs
