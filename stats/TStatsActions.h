#pragma once

// Registers the statistics windows (loan rankings, category totals, the today lists) in the main
// window's table of actions.
void RegisterStatsActions();
