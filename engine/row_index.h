#pragma once

#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace tavrin {

// The battle table has a fixed number of rows; there is no list that grows.
inline constexpr int RowCount = 10;

class RowRange;

// A row number from 1 to RowCount. It addresses both the row's controls in the
// window and the row's values in the engine.
class RowIndex {
public:
    constexpr explicit RowIndex(int number) : number_(number)
    {
        if (number < 1 || number > RowCount)
            throw std::out_of_range("row number out of range");
    }

    // Every row, from 1 to RowCount: `for (const RowIndex row : RowIndex::all())`.
    [[nodiscard]] static constexpr RowRange all() noexcept;

    [[nodiscard]] constexpr int number() const noexcept { return number_; }
    // The row's place in anything that holds one element per row, from 0 to
    // RowCount - 1.
    [[nodiscard]] constexpr std::size_t slot() const noexcept { return static_cast<std::size_t>(number_ - 1); }

    friend constexpr bool operator==(RowIndex, RowIndex) = default;

private:
    int number_;
};

// The rows in order, as a range of RowIndex values.
class RowRange {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = RowIndex;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = RowIndex;

        constexpr iterator() = default;
        constexpr explicit iterator(int number) noexcept : number_(number) {}

        constexpr RowIndex operator*() const { return RowIndex{number_}; }
        constexpr iterator& operator++() noexcept
        {
            ++number_;
            return *this;
        }
        constexpr iterator operator++(int) noexcept
        {
            const iterator before = *this;
            ++number_;
            return before;
        }
        friend constexpr bool operator==(iterator, iterator) = default;

    private:
        int number_ = 1;
    };

    [[nodiscard]] constexpr iterator begin() const noexcept { return iterator{1}; }
    [[nodiscard]] constexpr iterator end() const noexcept { return iterator{RowCount + 1}; }
};

constexpr RowRange RowIndex::all() noexcept
{
    return {};
}

} // namespace tavrin
