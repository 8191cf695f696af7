#pragma once

#include <QString>
#include <QWidget>

namespace fs::gui {

// The windows over the daily ranking archive and the scoring. Each opens
// as its own window (deleted when closed) and returns it.

// "-排名历史-": the fund's rank and composite over the archived days, a
// chart above and the archived rows beneath.
QWidget* ShowRankHistory(QWidget* parent, const QString& code, const QString& name);

// "-得分解释-": how each period makes up the fund's score and amplitude
// with the current weights, and its rank band under ±10% weights.
QWidget* ShowScoreExplanation(QWidget* parent, const QString& code, const QString& name);

// "排名变化" on 【得分排序】: funds that entered and left the top since the
// previous archived day, and the biggest risers and fallers.
QWidget* ShowRankMoves(QWidget* parent);

// The backtest of the weights over the archive, from the settings page.
QWidget* ShowBacktest(QWidget* parent);

} // namespace fs::gui
