#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QLineEdit;

namespace Ui {
class AlgorithmPage;
}

namespace fs::gui {

// Tab page 7 of the main window, "算法": the weights of the score formulas and
// the rating coefficients.
class AlgorithmPage : public QWidget {
    Q_OBJECT

public:
    explicit AlgorithmPage(QWidget* parent = nullptr);
    ~AlgorithmPage() override;

    // The eight boxes of each weight set, in weight order: week, month, quarter,
    // half year, year, three years, since launch, total scale.
    std::array<QLineEdit*, 8> scoreWeightEdits() const;
    std::array<QLineEdit*, 8> amplitudeWeightEdits() const;

private:
    std::unique_ptr<Ui::AlgorithmPage> ui_;
};

} // namespace fs::gui
