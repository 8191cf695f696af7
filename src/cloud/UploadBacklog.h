#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// The rank records an upload could not deliver wait in the data folder until
// the next upload (window or command line) sends them first.
inline constexpr std::string_view kUploadBacklogFileName = "cloud-upload-backlog.txt";
std::string UploadBacklogPath();

// The kept records, oldest first. The file is executed on the server later,
// so only lines of exactly the shape the upload writes (a fund_list_verify
// call of plain values) are taken; anything else is dropped.
std::vector<std::string> LoadUploadBacklog(const std::string& path);
// Replaces the file; with no records it is removed. False when it could not
// be written.
bool SaveUploadBacklog(const std::string& path, const std::vector<std::string>& statements);

// True for a rank-record statement as FundListVerifyStatement writes it.
bool IsRankRecordStatement(std::string_view statement);

} // namespace fs
