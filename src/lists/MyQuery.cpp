/*
 * Fills, saves and merges the my-query list by passing code lines between the list and the
 * code-file text. Rows are added through the caller's AddFundsAtTop callback, which does nothing
 * when it is empty. Code-file lines are written with kLineBreak.
 */
#include "lists/MyQuery.h"

#include "lists/CodeLines.h"
#include "lists/Dedupe.h"

#include <vector>

namespace fs {

namespace {

// Columns of a list row: the fund code sits in column 1 and its net value in column 3.
constexpr int kCodeColumn = 1;
constexpr int kNetValueColumn = 3;

std::vector<std::string> CodesOf(const FundList& list) {
    std::vector<std::string> codes;
    codes.reserve(static_cast<std::size_t>(list.rowCount()));
    for (int row = 0; row < list.rowCount(); ++row) {
        codes.emplace_back(list.cell(row, kCodeColumn));
    }
    return codes;
}

} // namespace

void FillMyQuery(std::string_view boxText, FundList& myQuery, const AddFundsAtTop& add) {
    const BulkChange bulk(myQuery);
    // The old rows go before anything is added, so a fill never mixes old and new rows.
    myQuery.clear();
    std::vector<std::string> lines;
    // The lines are copied out of the views so that `add` gets owned strings.
    for (const std::string_view line : CodeLines(boxText)) {
        lines.emplace_back(line);
    }
    if (add) {
        add(myQuery, lines);
    }
}

std::string MyQueryCodeLines(const FundList& myQuery) {
    std::string text;
    for (int row = 0; row < myQuery.rowCount(); ++row) {
        text += myQuery.cell(row, kCodeColumn);
        // Every saved entry gets a fixed quantity of 100, e.g. "000001,100,1.2345".
        text += ",100,";
        text += myQuery.cell(row, kNetValueColumn);
        text += kLineBreak;
    }
    return text;
}

std::string MergeMyQueryIntoCodes(std::string_view codeFileText, const FundList& myQuery) {
    std::string text(codeFileText);
    // Appending straight after a last line without a break would glue the
    // first code onto that line's price.
    if (!text.empty() && !text.ends_with('\n')) {
        text += kLineBreak;
    }
    for (int row = 0; row < myQuery.rowCount(); ++row) {
        text += myQuery.cell(row, kCodeColumn);
        text += kLineBreak;
    }
    // DedupeLines keeps the first line of a repeated code, so an entry already in the file
    // outranks one appended from the list.
    return DedupeLines(text);
}

void PortfolioToMyQuery(const FundList& portfolio, FundList& myQuery, const AddFundsAtTop& add) {
    // The list is not added to itself, which would grow it while its own codes are read.
    if (add && &portfolio != &myQuery) {
        add(myQuery, CodesOf(portfolio));
    }
}

} // namespace fs
