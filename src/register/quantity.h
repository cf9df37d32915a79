// A quantity of a declaration page (an area, a count, a value in lei): a
// decimal number kept exactly as a whole count of ten-thousandths.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class Quantity {
  public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Quantity() = default;

    static constexpr Quantity FromUnits(std::int64_t tenThousandths) {
        Quantity q;
        q.units_ = tenThousandths;
        return q;
    }
    static constexpr Quantity Whole(std::int64_t value) { return FromUnits(value * kScale); }
    // The nearest ten-thousandth to VALUE, exact halves to the even neighbour.
    static Quantity FromDouble(double value);
    // TEXT (blanks around it allowed, "." as decimal point) rounded to the
    // nearest ten-thousandth, exact halves to the even neighbour; 0 when TEXT
    // is not a number.
    static Quantity Parse(std::string_view text);

    constexpr std::int64_t units() const { return units_; }
    constexpr bool IsWhole() const { return units_ % kScale == 0; }
    // The whole part (towards zero).
    constexpr std::int64_t WholePart() const { return units_ / kScale; }
    double ToDouble() const { return static_cast<double>(units_) / kScale; }
    // Plain decimal text: "12", "0.5", "-3.0001" (no trailing zeros, no
    // thousands separator).
    std::string Text() const;

    constexpr auto operator<=>(const Quantity&) const = default;
    constexpr Quantity operator+(Quantity other) const { return FromUnits(units_ + other.units_); }

  private:
    std::int64_t units_ = 0;
};

}  // namespace velmora
