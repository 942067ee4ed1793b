#include "core/version_order.h"

#include <cstddef>

namespace tessfold {
namespace {

bool isDigit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }

// The run that starts at `begin`: digits or non-digits, as the first unit is.
std::u16string_view runAt(std::u16string_view text, std::size_t begin) noexcept {
  const bool digits = isDigit(text[begin]);
  std::size_t end = begin + 1;
  while (end < text.size() && isDigit(text[end]) == digits) ++end;
  return text.substr(begin, end - begin);
}

// Digit runs of any length: without their leading zeros, the longer is the
// larger number, and equally long ones compare digit by digit.
int compareNumbers(std::u16string_view a, std::u16string_view b) noexcept {
  const std::size_t aZeros = a.find_first_not_of(u'0');
  const std::size_t bZeros = b.find_first_not_of(u'0');
  a.remove_prefix(aZeros == std::u16string_view::npos ? a.size() : aZeros);
  b.remove_prefix(bZeros == std::u16string_view::npos ? b.size() : bZeros);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

int compareVersions(std::u16string_view a, std::u16string_view b) noexcept {
  std::size_t aAt = 0;
  std::size_t bAt = 0;
  while (aAt < a.size() && bAt < b.size()) {
    const std::u16string_view aRun = runAt(a, aAt);
    const std::u16string_view bRun = runAt(b, bAt);
    int order;
    if (isDigit(aRun.front()) && isDigit(bRun.front())) {
      order = compareNumbers(aRun, bRun);
    } else {
      order = aRun.compare(bRun);  // std::char_traits<char16_t> compares code units
    }
    if (order != 0) return order < 0 ? -1 : 1;
    aAt += aRun.size();
    bAt += bRun.size();
  }
  if (aAt < a.size()) return 1;
  if (bAt < b.size()) return -1;
  return 0;
}

}  // namespace tessfold
