#pragma once

#include "lists/AddFunds.h"

class QTabWidget;

namespace fs::gui {

// Puts funds at the top of a list from the process-wide fund table and
// names the codes it could not find in one notice.
AddFundsAtTop FundTableAdder();

// Shows the funds of the batch-query box's lines in the 【我的查询】 list:
// the list is emptied, page 12 is selected and the list is filled from the
// local fund table in the order of the lines, numbered from 1.
void FillMyQuery(QTabWidget& pages);

} // namespace fs::gui
