// A square matrix of QR modules, each dark or light, as a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qr {

// Modules are addressed (x, y): x is the column from the left, y the row from the top. A fresh
// matrix is all light. The encoder also uses one to mark the modules of the function patterns.
// The modules are kept one bit each, column by column, so that the mask search can read whole
// columns as words.
class ModuleMatrix {
public:
    ModuleMatrix() = default;
    explicit ModuleMatrix(int size)
        : size_(size > 0 ? size : 0), words_((size_ + 63) / 64),
          bits_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(words_)) {}

    // Modules per side.
    int size() const { return size_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < size_ && y < size_; }
    // True for a dark module; modules outside the matrix are light.
    bool module(int x, int y) const { return contains(x, y) && ((word(x, y) >> (y & 63)) & 1) != 0; }
    // The setters take a module inside the matrix.
    void setModule(int x, int y, bool dark) {
        std::uint64_t &w = word(x, y);
        const std::uint64_t bit = std::uint64_t{1} << (y & 63);
        w = dark ? (w | bit) : (w & ~bit);
    }
    void flipModule(int x, int y) { word(x, y) ^= std::uint64_t{1} << (y & 63); }

    // Column x as wordsPerColumn() words: bit y % 64 of word y / 64 is module (x, y), 1 for dark;
    // the bits past the last row are 0.
    int wordsPerColumn() const { return words_; }
    const std::uint64_t *columnWords(int x) const { return bits_.data() + index(x, 0); }

    bool operator==(const ModuleMatrix &) const = default;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(words_) +
               static_cast<std::size_t>(y >> 6);
    }
    std::uint64_t &word(int x, int y) { return bits_[index(x, y)]; }
    const std::uint64_t &word(int x, int y) const { return bits_[index(x, y)]; }

    int size_ = 0;
    int words_ = 0;
    std::vector<std::uint64_t> bits_;
};

} // namespace qr
