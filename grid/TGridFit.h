#pragma once

#include <QObject>

class TGridView;

// Column widths from the content for a grid without a saved layout: each column as wide as its
// title and the texts of the first rows need (codes, dates and numbers are never cut); when
// that is wider than the grid, the long texts (names, titles) share what the other columns leave.
// The widths follow the rows as they arrive, until a saved layout is applied or the operator
// resizes a column by hand. Every grid has one, created with it.
class TGridFit : public QObject {
    Q_OBJECT
public:
    explicit TGridFit(TGridView* grid);
    static TGridFit* Of(const TGridView* grid);

    // A layout was applied: a saved one (not empty) keeps its widths; none lets the content decide.
    void LayoutApplied(bool saved);
    bool FollowsContent() const { return follow_; }
    // Fits the widths now (nothing happens without rows).
    void Fit();

private:
    void schedule();

    TGridView* grid_;
    bool follow_ = true;
    bool pending_ = false;
};
