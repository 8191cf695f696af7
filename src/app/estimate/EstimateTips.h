#pragma once

#include <QString>

#include <map>
#include <mutex>
#include <string>

namespace fs {
class FundList;
}

namespace fs::gui {

// The tooltips of the estimate cells: for each list, the column that holds
// its estimates, the column of the fund code, and one text per fund (source,
// coverage, quote time, track record). Lists ask by row and column, so a
// tooltip follows its fund through sorts and refills. Window thread only.
class EstimateTips {
public:
    static EstimateTips& Instance();

    void setColumns(const FundList& list, int estimateColumn, int codeColumn);
    // Replaces the texts of a list.
    void setTips(const FundList& list, std::map<std::string, QString> tips);
    // The tooltip of a cell; empty for cells that are no estimate or have none.
    QString tip(const FundList& list, int row, int column) const;

private:
    struct ListTips {
        int estimateColumn = -1;
        int codeColumn = 1;
        std::map<std::string, QString> tips;
    };
    std::map<const FundList*, ListTips> lists_;
};

} // namespace fs::gui
