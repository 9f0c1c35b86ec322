#pragma once

#include <QValidator>

namespace vz {

// Codes and quick codes are kept in capitals, whatever is typed.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace vz
