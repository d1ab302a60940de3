// A rectangular two-dimensional array stored row by row, for message fields of two dimensions.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace NXBasic::Net {

template <typename T> class Array2D {
public:
    using value_type = T;

    Array2D() = default;
    Array2D(size_t rows, size_t columns) : rows_(rows), columns_(columns), data_(rows * columns) {}

    // The length of dimension 0 (rows) or 1 (columns).
    size_t GetLength(int dimension) const { return dimension == 0 ? rows_ : columns_; }
    size_t Rows() const { return rows_; }
    size_t Columns() const { return columns_; }

    T& operator()(size_t row, size_t column) { return data_[Index(row, column)]; }
    const T& operator()(size_t row, size_t column) const { return data_[Index(row, column)]; }
    std::vector<T>& Data() { return data_; }
    const std::vector<T>& Data() const { return data_; }

    friend bool operator==(const Array2D&, const Array2D&) = default;

private:
    size_t Index(size_t row, size_t column) const {
        if (row >= rows_ || column >= columns_) throw std::out_of_range("Array2D index");
        return row * columns_ + column;
    }

    size_t rows_ = 0;
    size_t columns_ = 0;
    std::vector<T> data_;
};

} // namespace NXBasic::Net
