#pragma once

#include <stdexcept>

namespace tavrin {

// The battle table has a fixed number of rows; there is no list that grows.
inline constexpr int RowCount = 10;

// A row number from 1 to RowCount. It addresses both the row's controls in the
// window and the row's values in the engine.
class RowIndex {
public:
    constexpr explicit RowIndex(int number) : number_(number)
    {
        if (number < 1 || number > RowCount)
            throw std::out_of_range("row number out of range");
    }

    [[nodiscard]] constexpr int number() const noexcept { return number_; }

    friend constexpr bool operator==(RowIndex, RowIndex) = default;

private:
    int number_;
};

} // namespace tavrin
