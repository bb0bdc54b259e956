#include "platform/Suggest.h"

#include <algorithm>
#include <cctype>

namespace arbook {

namespace {

// Optimal string alignment distance in half steps: a letter that differs only in case costs 1, any
// other edit (insert, delete, replace, swap of neighbours) costs 2.
int distance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(2 * i);
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(2 * j);
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const int change = a[i - 1] == b[j - 1] ? 0 : lower(a[i - 1]) == lower(b[j - 1]) ? 1 : 2;
            d[i][j] = std::min({d[i - 1][j] + 2, d[i][j - 1] + 2, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 2);
        }
    }
    return d[n][m];
}

}  // namespace

std::string closestName(std::string_view given, const std::vector<std::string>& candidates) {
    if (given.empty()) return {};
    // Up to one edit in three letters (at least one edit), in half steps.
    const int limit = 2 * std::max<int>(1, static_cast<int>(given.size()) / 3);
    std::string best;
    int bestDistance = limit + 1;
    for (const auto& c : candidates) {
        if (c == given) continue;
        const int d = distance(given, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

std::string didYouMean(std::string_view given, const std::vector<std::string>& candidates) {
    const std::string best = closestName(given, candidates);
    return best.empty() ? std::string() : "; did you mean \"" + best + "\"?";
}

}  // namespace arbook
